// The Win32 API as every Windows file of the platform layer takes it: the
// lean windows.h (no sockets, no OLE, no shell), and the console's SGR
// handling flag that older toolchain headers lack.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
