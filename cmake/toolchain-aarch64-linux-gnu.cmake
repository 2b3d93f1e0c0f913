# Cross-builds 64-bit ARM Linux programs (a Raspberry Pi with a 64-bit
# system) with Debian's g++-aarch64-linux-gnu. Tests run under qemu-user
# (package qemu-user), with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(kstn_cross_prefix aarch64-linux-gnu)
set(kstn_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
