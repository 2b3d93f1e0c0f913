# The portable executables: both programs linked statically, so that one
# file runs on any Linux of its architecture, whatever C library that has
# (an older distribution, a 32-bit Pi OS). A position-independent static
# executable (-static-pie) where the C library has one, as on x86-64 and
# arm64; a plain static one where it has none (Debian's armhf and armel).
# There is no static build of the picture library, so kstnview draws no
# picture there.
# Included before the hardening rules, which take kstn_static_pie.
option(KSTN_STATIC "Link kstnlist and kstnview statically (the portable tarballs)" OFF)
set(kstn_static_pie ON)
if(KSTN_STATIC)
  if(WIN32 OR KSTN_SANITIZER)
    message(FATAL_ERROR "KSTN_STATIC is for the Linux builds without sanitizers")
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" KSTN_HAVE_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(KSTN_HAVE_STATIC_PIE)
    target_link_options(kstn_options INTERFACE -static-pie)
  else()
    set(kstn_static_pie OFF)
    target_link_options(kstn_options INTERFACE -static)
  endif()
  set(KSTN_VIEW_PNG OFF CACHE BOOL "No static picture library: no --png" FORCE)
endif()
