# What the Linux cross toolchains share (toolchain-aarch64-linux-gnu.cmake,
# toolchain-arm-linux-gnueabihf.cmake, toolchain-arm-linux-gnueabi-armv6.cmake),
# given kstn_cross_prefix (the GNU triplet of Debian's cross compiler) and
# kstn_qemu (the qemu-user program that runs the target's programs), and
# where set kstn_cross_flags (the compiler's options for the processor),
# kstn_qemu_options (qemu's, for the same) and kstn_cross_32bit (a 32-bit
# target): the compilers and their flags, where libraries are found, and
# the emulator command of the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${kstn_cross_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${kstn_cross_prefix}-g++)

set(kstn_cross_c_flags ${kstn_cross_flags})
set(kstn_cross_cxx_flags ${kstn_cross_flags})
if(kstn_cross_32bit)
  # A 32-bit C library has 32-bit off_t and time_t unless asked for 64 bits:
  # a user file over 2 GiB, or a date after 2038, would then be cut. Asked
  # for here, for every file of the build, the tests' own included.
  # -Wno-psabi: g++ notes on every std::vector iterator passed by value that
  # GCC 7.1 changed how such arguments are passed; a fact about old
  # compilers' objects, which this build never links with.
  list(APPEND kstn_cross_c_flags -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
  list(APPEND kstn_cross_cxx_flags -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 -Wno-psabi)
endif()
list(JOIN kstn_cross_c_flags " " CMAKE_C_FLAGS_INIT)
list(JOIN kstn_cross_cxx_flags " " CMAKE_CXX_FLAGS_INIT)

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
      ${KSTN_QEMU} ${kstn_qemu_options} -L /usr/${kstn_cross_prefix}
      -U LD_PRELOAD -E LD_LIBRARY_PATH=/lib)
endif()
