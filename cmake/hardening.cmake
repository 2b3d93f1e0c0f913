# The protections Debian's own packages are built with, for every program of
# the project on Linux: position-independent executables, the relocations
# read-only and bound at start (full RELRO), buffer checks of the C library
# (_FORTIFY_SOURCE=2, which needs optimising and is left to the sanitizers
# where they run) and canaries on the stack of functions with arrays.
# Build paths are mapped to relative ones in the debug information and in
# __FILE__, so that two checkouts in different directories give the same
# programs (on Windows too); mingw's linker is also told to leave out the
# time stamp it would otherwise write into each program's PE header.
include(CheckPIESupported)

option(KSTN_HARDENING "Build with PIE, full RELRO, _FORTIFY_SOURCE=2 and stack protection" ON)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(kstn_options INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
if(MINGW)
  target_link_options(kstn_options INTERFACE -Wl,--no-insert-timestamp)
endif()

if(KSTN_HARDENING AND NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # A plain static executable (where the C library has no static PIE, see
  # static.cmake) cannot be position-independent; the rest still applies.
  if(KSTN_STATIC)
    # -static-pie links the position-independent code itself; CMake's own
    # -pie after it would make the programs dynamic again.
    if(kstn_static_pie)
      target_compile_options(kstn_options INTERFACE -fPIE)
    endif()
  else()
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
  target_compile_options(kstn_options INTERFACE -fstack-protector-strong)
  target_link_options(kstn_options INTERFACE -Wl,-z,relro -Wl,-z,now)
  if(NOT KSTN_SANITIZER)
    # -U first: some compilers define a level of their own.
    target_compile_options(kstn_options INTERFACE
      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  endif()
endif()

# The compiler's version note (.comment) comes with the start-up objects and
# the static runtime as well as with our own objects, and strip keeps it:
# it is removed from the programs once they are linked.
function(kstn_remove_comment_section target)
  if(NOT WIN32 AND CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section .comment $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
