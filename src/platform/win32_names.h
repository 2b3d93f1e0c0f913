// How a name the programs hold as bytes reaches Windows' wide (UTF-16)
// file functions, and back. The bytes of a kstn.cfg path are in the ANSI
// code page, as the ANSI functions took them, so an existing kstn.cfg names
// the same file as ever; kstnview's names come from the wide command line
// as UTF-8, so any name a Windows user types works there. A whole path of
// MAX_PATH or more goes as "\\?\" and its full form, which the wide
// functions take up to 32,767 characters.
#pragma once

#include <string>
#include <string_view>

namespace kstn::platform {

// From now on the process's names are UTF-8 (kstnview, once it has its
// arguments); before, they are in the ANSI code page.
void useUtf8Names();

// The name as the wide functions take it: converted from the process's
// names, and made "\\?\C:\..." (or "\\?\UNC\server\...") when its full
// form is too long for MAX_PATH. A name given as "\\?\..." already is
// passed on as it is. Bytes that are no character of the encoding become
// U+FFFD, which names no file. "USERS.DAT" gives L"USERS.DAT".
std::wstring wideName(std::string_view name);

// A wide name (from the system) as the process's names hold it; a
// character the ANSI code page lacks becomes '?'.
std::string narrowName(std::wstring_view name);

}  // namespace kstn::platform
