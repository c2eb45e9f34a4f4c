# Installation (cmake --install, make install) and the Debian package
# (cpack -G DEB from the build folder).
include(GNUInstallDirs)
include(cmake/package_files.cmake)

# The programs are linked again with their installed RUNPATH (the build
# tree's make install and cpack do it first; cmake --install alone does not).
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target preinstall
                              OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS wubrix wubrix-hack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The private modules, where the programs' RUNPATH names them.
install(TARGETS wubrix_sdl wubrix_truetype LIBRARY DESTINATION ${MODULE_INSTALL_DIR})
install(TARGETS wubrix_guardian RUNTIME DESTINATION ${MODULE_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides RENAME wubrix
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
set_target_properties(wubrix wubrix-hack PROPERTIES INSTALL_RPATH "${MODULE_INSTALL_RPATH}")

# The help file goes to share/wubrix/ (saver/resources/resources.cmake), where the
# help engine looks: <bindir>/../share/wubrix/.

# The settings in the desktop's menu and in software centres, with the icon
# at every size of the icon theme, drawn from the art at build time.
install(FILES ${DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ART_ICON_SIZES})
  install(FILES ${ART_ICON_THEME}/${size}x${size}/apps/wubrix.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${WUBRIX_APPSTREAM_ID}.png)
endforeach()
add_dependencies(wubrix-hack art)

install(FILES ${MAN_PAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${COPYRIGHT_FILE} ${CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The saver hosts' files. XScreenSaver's settings dialog finds a hack's
# description by the program's name.
install(FILES ${CMAKE_SOURCE_DIR}/hack/wubrix.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
        RENAME wubrix-hack.xml)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/hack/saver_wubrix
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock)
# mate-screensaver lists the entries of share/applications/screensavers/
# (the theme "screensavers-wubrix-hack") and runs the hack they name.
install(FILES ${CMAKE_SOURCE_DIR}/hack/wubrix-hack.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES ${HACK_LINK} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The package installs under /usr, where xsecurelock and XScreenSaver look.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wubrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Wubrix developers <dev@wubrix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver with a bouncing band")
set(CPACK_PACKAGE_DESCRIPTION
  "A small band bounces about the black screen, one figure at a time. An idle\n\
daemon (xss-lock, xautolock) runs wubrix /s; XScreenSaver and xsecurelock run\n\
wubrix-hack. The settings (figures, speed, password) are wubrix /c.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# Folders and control files with the modes Debian requires, whatever the
# umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs and their modules link (SDL2, FreeType,
# fontconfig, Xlib) come from dpkg-shlibdeps; the dialog's font is a package of its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xss-lock | xautolock, xsecurelock | xscreensaver, swayidle")
include(CPack)
