# Cross-builds 32-bit ARM Linux programs (armhf, ARMv7 and later: a
# Raspberry Pi 2, 3, 4 or Zero 2 with a 32-bit system) with Debian's
# g++-arm-linux-gnueabihf. Tests run under qemu-user (package qemu-user),
# with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(kstn_cross_prefix arm-linux-gnueabihf)
set(kstn_qemu qemu-arm)
set(kstn_cross_32bit ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
