# Cross-builds 64-bit ARM Linux programs (a Raspberry Pi with a 64-bit
# system) with Debian's g++-aarch64-linux-gnu. Tests run under qemu-user
# (package qemu-user), with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(kstn_cross_prefix aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${kstn_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kstn_cross_prefix}-g++)

# The cross toolchain's own tree, then the system's, for libraries installed
# as arm64 packages through Debian multiarch (dpkg --add-architecture arm64;
# e.g. libansilove-dev:arm64 for kstnview's --png): their libraries are in
# /usr/lib/aarch64-linux-gnu, which the aarch64 library architecture makes
# the only multiarch directory searched, and their headers in /usr/include,
# the same for every architecture.
set(CMAKE_FIND_ROOT_PATH /usr/${kstn_cross_prefix} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -U LD_PRELOAD: a library preloaded into qemu (faketime, for the tests) is
# the host's; the guest's loader must not try to load it as well.
# -E LD_LIBRARY_PATH=/lib: the C and C++ runtimes come from the cross
# toolchain's tree (qemu looks for /lib under -L first), the ones the
# programs were linked with and that match its loader. Without it, once
# arm64 packages are installed through multiarch (libc6:arm64 comes with
# libansilove-dev:arm64), the loader's cache names the multiarch libc, a
# build other than the loader's, and forked children hang. Libraries the
# toolchain lacks (libansilove and the libraries it draws with) are still
# found in /usr/lib/aarch64-linux-gnu through the cache.
find_program(KSTN_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(KSTN_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${KSTN_QEMU_AARCH64} -L /usr/${kstn_cross_prefix} -U LD_PRELOAD -E LD_LIBRARY_PATH=/lib)
endif()
