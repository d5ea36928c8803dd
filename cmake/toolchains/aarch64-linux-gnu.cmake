# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu, its programs run under
# qemu-user (package qemu-user). Its char is unsigned and it has no SSE2: the portable code alone.
#   cmake -B build/arm64 -G Ninja --toolchain cmake/toolchains/aarch64-linux-gnu.cmake -DQUILLMARK_GUI=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets CTest and test discovery run the programs here; -L finds the target's shared libraries.
find_program(QUILLMARK_QEMU_AARCH64 qemu-aarch64)
if(QUILLMARK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMARK_QEMU_AARCH64} -L /usr/${triple})
endif()
