# Writes OUTPUT, a header that defines WUBRIX_BUILD_ID: the version and a
# digest of the platform's sources (listed one a line in SOURCES_LIST), so
# that a program and a module of one build carry the same id and builds of
# other code do not, whatever their version. Rewritten only when it changes.
file(STRINGS ${SOURCES_LIST} sources)
set(digest "")
foreach(source ${sources})
  file(SHA256 ${source} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 digest)
set(text "// Made by cmake/build_id.cmake.\n#pragma once\n#define WUBRIX_BUILD_ID \"${VERSION}-${digest}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
