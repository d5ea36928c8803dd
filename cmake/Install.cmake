# Installation into the GNU directories, and the Debian package that CPack makes of it.
include(GNUInstallDirs)

set(QUILLMARK_APP_ID org.quillmark.Quillmark)

# Everything that belongs in the package goes into this component, so that nothing else the tree
# installs (a test framework built from source, say) ends up in it.
set(runtime COMPONENT Runtime)

foreach(program quillmark quillmark-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${runtime})
  endif()
endforeach()

if(UNIX AND NOT APPLE)
  # The licence, where Debian looks for it, in its machine-readable form.
  install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmark ${runtime})
else()
  install(FILES LICENSE DESTINATION . ${runtime})
endif()

# The page (QUILLMARK_WEB_SITE), installed where a build finds it at install
# time, for any web server to serve.
if(NOT EMSCRIPTEN)
  install(DIRECTORY ${QUILLMARK_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmark/web OPTIONAL
          FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${runtime})
endif()

if(UNIX AND NOT APPLE)
  # The desktop integration describes the window; without it there is nothing to launch.
  if(TARGET quillmark)
    install(FILES packaging/${QUILLMARK_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${runtime})
    install(FILES packaging/${QUILLMARK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${runtime})
    # The window's own icons, at the sizes the window's build lists.
    foreach(size IN LISTS QUILLMARK_ICON_SIZES)
      install(FILES resources/icons/quillmark-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME ${QUILLMARK_APP_ID}.png ${runtime})
    endforeach()
  endif()

  # A manual page for each program, compressed as Debian's are (-n keeps the package reproducible).
  find_program(QUILLMARK_GZIP gzip)
  foreach(program quillmark quillmark-cli)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(man_page ${CMAKE_CURRENT_SOURCE_DIR}/docs/${program}.1)
    if(QUILLMARK_GZIP)
      set(man_page_gz ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz)
      add_custom_command(OUTPUT ${man_page_gz}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
                         COMMAND ${QUILLMARK_GZIP} -9n -c ${man_page} > ${man_page_gz}
                         DEPENDS ${man_page} VERBATIM)
      add_custom_target(${program}_man_page ALL DEPENDS ${man_page_gz})
      set(man_page ${man_page_gz})
    endif()
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${runtime})
  endforeach()
endif()

# The Debian package: cpack -G DEB in the build directory (a ZIP archive on Windows).
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "The Quillmark developers")
set(CPACK_PACKAGE_CONTACT "The Quillmark developers <devel@quillmark.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quillmark)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies are read off the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET quillmark)
  # Qt loads its platform plugins at run time, out of sight of dpkg-shlibdeps; without one the
  # window cannot open.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
# The summary above is the synopsis line; this is the text beneath it.
set(CPACK_PACKAGE_DESCRIPTION "Quillmark turns the procedure and function headers of Pascal source into
C function prototypes, line by line, and copies every other line as it is.
It maps the parameter and result types, carries the comments that begin
with // across and makes var, pointer, array and string parameters pointers.
.
The package holds the window, quillmark, and the command-line front end,
quillmark-cli, which translates files and pipes.")

include(CPack)
