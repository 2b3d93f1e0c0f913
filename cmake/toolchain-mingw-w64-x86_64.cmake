# Cross-builds 64-bit Windows programs with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64). Every program is linked statically, so each .exe
# needs only the DLLs of Windows itself. Tests run under Wine (packages wine,
# wine64) when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The POSIX threads variant: GoogleTest needs std::mutex, which the win32
# threads variant of mingw-w64's libstdc++ lacks. Linked statically, its
# threads library adds no DLL.
set(kstn_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kstn_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kstn_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${kstn_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kstn_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The emulator the tests start the programs with: a wrapper the build writes
# into its own tree (cmake/cross_emulator.cmake), with a Wine prefix there.
find_program(KSTN_WINE NAMES wine64 wine wine-stable)
