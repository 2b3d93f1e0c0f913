# Cross-builds 32-bit ARM Linux programs (armhf: a Raspberry Pi Zero, 1 or 2,
# or any Pi with a 32-bit system) with Debian's g++-arm-linux-gnueabihf.
# Tests run under qemu-user (package qemu-user), with the target's libraries
# from the cross toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(kstn_cross_prefix arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${kstn_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kstn_cross_prefix}-g++)

# A 32-bit C library has 32-bit off_t and time_t unless asked for 64 bits:
# a user file over 2 GiB, or a date after 2038, would then be cut. Asked for
# here, for every file of the build, the tests' own included.
set(kstn_wide_types "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
# -Wno-psabi: g++ notes on every std::vector iterator passed by value that
# GCC 7.1 changed how such arguments are passed; a fact about old
# compilers' objects, which this build never links with.
set(CMAKE_C_FLAGS_INIT "${kstn_wide_types}")
set(CMAKE_CXX_FLAGS_INIT "${kstn_wide_types} -Wno-psabi")

# The cross toolchain's own tree, then the system's, for libraries installed
# as armhf packages through Debian multiarch (dpkg --add-architecture armhf;
# e.g. libansilove-dev:armhf for kstnview's --png): their libraries are in
# /usr/lib/arm-linux-gnueabihf, their headers in /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/${kstn_cross_prefix} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The same emulator command as for arm64 (cmake/toolchain-aarch64-linux-gnu.cmake
# says why each option is there): the host's faketime stays out of the
# guest, and the C and C++ runtimes come from the cross toolchain's tree.
find_program(KSTN_QEMU_ARM NAMES qemu-arm qemu-arm-static)
if(KSTN_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${KSTN_QEMU_ARM} -L /usr/${kstn_cross_prefix} -U LD_PRELOAD -E LD_LIBRARY_PATH=/lib)
endif()
