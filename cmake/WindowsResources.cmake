# Icon, version record and manifest for the Windows programs.
# resources/windows/quillmark.ico holds the window's icons, all sizes in one file; after they are redrawn:
#   convert resources/icons/quillmark-{16,32,48,64,256}.png resources/windows/quillmark.ico
set(quillmark_rc ${CMAKE_CURRENT_SOURCE_DIR}/resources/windows/quillmark.rc)
set(quillmark_rc_include ${CMAKE_CURRENT_BINARY_DIR}/generated/windows)
file(CONFIGURE OUTPUT ${quillmark_rc_include}/quillmark_version.h CONTENT [[
#define QUILLMARK_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define QUILLMARK_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define QUILLMARK_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define QUILLMARK_VERSION_TEXT "@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@.@PROJECT_VERSION_PATCH@.0"
]] @ONLY)

foreach(program quillmark quillmark-cli)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${quillmark_rc})
    target_include_directories(${program} PRIVATE ${quillmark_rc_include})
    if(MSVC)
      # The manifest comes from the .rc; a second one from the linker would clash with it.
      target_link_options(${program} PRIVATE /MANIFEST:NO)
    endif()
  endif()
endforeach()
