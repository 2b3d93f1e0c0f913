# Cross-builds 64-bit ARM Linux programs (a Raspberry Pi with a 64-bit
# system) with Debian's g++-aarch64-linux-gnu. Tests run under qemu-user
# (package qemu-user), with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(kstn_cross_prefix aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${kstn_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kstn_cross_prefix}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${kstn_cross_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -U LD_PRELOAD: a library preloaded into qemu (faketime, for the tests) is
# the host's; the guest's loader must not try to load it as well.
find_program(KSTN_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(KSTN_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${KSTN_QEMU_AARCH64} -L /usr/${kstn_cross_prefix} -U LD_PRELOAD)
endif()
