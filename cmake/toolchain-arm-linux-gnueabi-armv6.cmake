# Cross-builds 32-bit ARM Linux programs for ARMv6 (a Raspberry Pi 1, Zero
# or Zero W) with Debian's armel compiler, g++-arm-linux-gnueabi: soft-float
# calls, and a C and C++ runtime built for ARMv5TE, which an ARMv6 processor
# runs. Linked statically (the static-armv6 preset), the programs run on a
# hard-float 32-bit Pi OS as well as on a soft-float one: the calling
# convention only matters between a program and shared libraries, and there
# are none. Debian's armhf is ARMv7 and later, and so is its runtime.
# Programs run under qemu-user as the Pi 1's processor, the ARM1176.
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(kstn_cross_prefix arm-linux-gnueabi)
set(kstn_cross_flags -march=armv6)
set(kstn_qemu qemu-arm)
set(kstn_qemu_options -cpu arm1176)
set(kstn_cross_32bit ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
