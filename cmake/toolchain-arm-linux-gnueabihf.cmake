# Cross-builds 32-bit ARM Linux programs (armhf, ARMv7 and later: a
# Raspberry Pi 2, 3, 4 or Zero 2 with a 32-bit system) with Debian's
# g++-arm-linux-gnueabihf. Tests run under qemu-user (package qemu-user),
# with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(kstn_cross_prefix arm-linux-gnueabihf)
set(kstn_qemu qemu-arm)

# A 32-bit C library has 32-bit off_t and time_t unless asked for 64 bits:
# a user file over 2 GiB, or a date after 2038, would then be cut. Asked for
# here, for every file of the build, the tests' own included.
set(kstn_wide_types "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64")
# -Wno-psabi: g++ notes on every std::vector iterator passed by value that
# GCC 7.1 changed how such arguments are passed; a fact about old
# compilers' objects, which this build never links with.
set(CMAKE_C_FLAGS_INIT "${kstn_wide_types}")
set(CMAKE_CXX_FLAGS_INIT "${kstn_wide_types} -Wno-psabi")

include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
