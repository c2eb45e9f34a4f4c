# wubrix-guardian: the small program that holds run mode's lock on X (the
# cover, the grabs, the watch on other clients, the exit code) and starts
# the saver proper as its child. XCB and libc only, installed beside the
# modules, where `wubrix /s` finds it.
pkg_check_modules(GUARDIAN_XCB REQUIRED xcb xcb-composite xcb-shape xcb-xfixes xcb-randr)
# What the guardian and the saver's X11 backend both read: the records
# they exchange, and the count of repeated errors.
add_library(guardian_shared INTERFACE)
target_include_directories(guardian_shared INTERFACE guardian/include)
# Its decisions, apart from its loop, for the tests and the fuzz target.
add_library(guardian_core STATIC guardian/judge.cpp guardian/raise_pace.cpp guardian/supervisor.cpp)
target_include_directories(guardian_core PUBLIC guardian ${GUARDIAN_XCB_INCLUDE_DIRS})
set_target_properties(guardian_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(guardian_core PUBLIC guardian_shared)
# With the two files of backend/ that stand on the C++ library alone: what
# a message quotes of the environment is escaped as the saver's are, and
# the pages of the start are given back as the saver's are.
add_executable(wubrix_guardian guardian/main.cpp guardian/cover.cpp guardian/sleep_lock.cpp
  platform/backend/printable.cpp platform/backend/start_pages.cpp)
target_include_directories(wubrix_guardian PRIVATE platform/backend/include)
set_target_properties(wubrix_guardian PROPERTIES OUTPUT_NAME wubrix-guardian
  RUNTIME_OUTPUT_DIRECTORY ${MODULE_BUILD_DIR} SKIP_BUILD_RPATH ON POSITION_INDEPENDENT_CODE ON)
target_compile_options(wubrix_guardian PRIVATE -fno-exceptions -fno-rtti)
# Linked statically: it then maps only the code it runs, and its memory is
# half that of the same program on the shared libraries (libc alone
# brings a megabyte of pages). The sanitizers' builds cannot link so.
if(WUBRIX_SANITIZE OR WUBRIX_FUZZ)
  target_link_libraries(wubrix_guardian PRIVATE guardian_core ${GUARDIAN_XCB_LINK_LIBRARIES})
else()
  target_link_libraries(wubrix_guardian PRIVATE guardian_core ${GUARDIAN_XCB_STATIC_LIBRARIES})
  target_link_options(wubrix_guardian PRIVATE -static-pie)
endif()
