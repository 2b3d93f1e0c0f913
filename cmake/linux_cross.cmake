# What both Linux cross toolchains share (toolchain-aarch64-linux-gnu.cmake,
# toolchain-arm-linux-gnueabihf.cmake), given kstn_cross_prefix (the GNU
# triplet of Debian's cross compiler) and kstn_qemu (the qemu-user program
# that runs the target's programs): the compilers, where libraries are
# found, and the emulator command of the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${kstn_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kstn_cross_prefix}-g++)

# The cross toolchain's own tree, then the system's, for libraries installed
# as packages of the target's architecture through Debian multiarch (dpkg
# --add-architecture; e.g. libansilove-dev:arm64 for kstnview's --png):
# their libraries are in /usr/lib/<triplet>, which the target's library
# architecture makes the only multiarch directory searched, and their
# headers in /usr/include, the same for every architecture.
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
# the target's packages are installed through multiarch (libc6:arm64 comes
# with libansilove-dev:arm64), the loader's cache names the multiarch libc,
# a build other than the loader's, and forked children hang. Libraries the
# toolchain lacks (libansilove and the libraries it draws with) are still
# found in /usr/lib/<triplet> through the cache.
find_program(KSTN_QEMU NAMES ${kstn_qemu} ${kstn_qemu}-static)
if(KSTN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${KSTN_QEMU} -L /usr/${kstn_cross_prefix} -U LD_PRELOAD -E LD_LIBRARY_PATH=/lib)
endif()
