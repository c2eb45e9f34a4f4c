# The files a distribution ships beside the programs, made at configure and
# build time from the tree: the man pages and the changelog gzipped as
# Debian does (-9n: smallest, no name or time stamp inside), the licence as
# a machine-readable copyright file, and the AppStream metadata.
find_program(GZIP gzip REQUIRED)
set(PACKAGE_FILES_DIR ${CMAKE_BINARY_DIR}/package)

# The web address of the project, for the metadata's screenshot, and the
# AppStream id in reverse-DNS form of that address, lowercase as AppStream
# asks: the settings' desktop entry and its icon are named after it.
set(WUBRIX_WEB_URL "https://wubrix.invalid")
set(WUBRIX_APPSTREAM_ID invalid.wubrix.wubrix)

# The release records name the release at their top: it must be this one.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/wubrix.metainfo.xml.in metainfo_release
     REGEX "<release " LIMIT_COUNT 1)
foreach(record "${changelog_top}" "${metainfo_release}")
  if(NOT record MATCHES "[(\"]${PROJECT_VERSION}[)\"]")
    message(FATAL_ERROR "The top release in packaging/ is not ${PROJECT_VERSION}: ${record}")
  endif()
endforeach()

# Gzips each file into PACKAGE_FILES_DIR; the names of the results in OUT.
function(gzip_files out)
  set(results "")
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set(result ${PACKAGE_FILES_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${result}
      COMMAND ${GZIP} -9n -c ${file} > ${result}
      DEPENDS ${file}
      COMMENT "Compressing ${name}")
    list(APPEND results ${result})
  endforeach()
  set(${out} ${results} PARENT_SCOPE)
endfunction()

set(man_pages "")
foreach(page wubrix.1 wubrix-hack.1)
  configure_file(${CMAKE_SOURCE_DIR}/docs/${page} ${PACKAGE_FILES_DIR}/${page} @ONLY)
  list(APPEND man_pages ${PACKAGE_FILES_DIR}/${page})
endforeach()
gzip_files(MAN_PAGES_GZ ${man_pages})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${PACKAGE_FILES_DIR}/changelog COPYONLY)
gzip_files(CHANGELOG_GZ ${PACKAGE_FILES_DIR}/changelog)
add_custom_target(package_files ALL DEPENDS ${MAN_PAGES_GZ} ${CHANGELOG_GZ})

# Debian's copyright format around LICENSE: its copyright line, and its
# terms as the licence text (blank lines as " .", every line indented).
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]*)\n(.*)$")
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(license_holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license_terms)
string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REPLACE "\n" "\n " license_terms "${license_terms}")
set(COPYRIGHT_FILE ${PACKAGE_FILES_DIR}/copyright)
file(CONFIGURE OUTPUT ${COPYRIGHT_FILE} @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Wubrix

Files: *
Copyright: @license_holder@
License: Expat
 @license_terms@
")

set(METAINFO_FILE ${PACKAGE_FILES_DIR}/${WUBRIX_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/wubrix.metainfo.xml.in ${METAINFO_FILE} @ONLY)
set(DESKTOP_FILE ${PACKAGE_FILES_DIR}/${WUBRIX_APPSTREAM_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/wubrix.desktop.in ${DESKTOP_FILE} @ONLY)

# Debian keeps saver hosts' hacks in libexec/xscreensaver/, where
# mate-screensaver runs them from: a link there to the hack in bin/.
file(RELATIVE_PATH HACK_LINK_TARGET /${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver /${CMAKE_INSTALL_BINDIR}/wubrix-hack)
set(HACK_LINK ${PACKAGE_FILES_DIR}/wubrix-hack)
file(CREATE_LINK ${HACK_LINK_TARGET} ${HACK_LINK} SYMBOLIC)
