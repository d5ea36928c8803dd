# The window: Qt 6 Widgets over the core. Included from the top CMakeLists when QUILLMARK_GUI is on.
find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets)

add_library(quillmark_window STATIC
  main/Application.cpp
  main/Form1.cpp
  main/Memo.cpp
  main/MemoLines.cpp
)
target_link_libraries(quillmark_window PUBLIC quillmark::core Qt6::Widgets)
add_library(quillmark::window ALIAS quillmark_window)

set(QUILLMARK_ICON_SIZES 16 32 48 64 256)
set(quillmark_icons)
foreach(size IN LISTS QUILLMARK_ICON_SIZES)
  list(APPEND quillmark_icons resources/icons/quillmark-${size}.png)
endforeach()
qt_add_resources(quillmark_window "icons" PREFIX "/icons" BASE resources/icons FILES ${quillmark_icons})

add_executable(quillmark WIN32 quillmark.cpp)
target_link_libraries(quillmark PRIVATE quillmark::window)

# A click on a generated unit against one setPlainText of its output; shares the unit generator.
if(QUILLMARK_BENCH AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/bench/SampleUnit.h)
  add_executable(window_bench bench/WindowBench.cpp)
  target_link_libraries(window_bench PRIVATE quillmark::window)
endif()
