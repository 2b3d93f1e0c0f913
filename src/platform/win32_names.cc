/*
 * Converts names between the process's bytes and UTF-16, and rewrites paths too long for the
 * ordinary limit. Both directions go through one shared code page, so switching it changes how
 * later calls read and write bytes, not names already converted.
 */
#include "platform/win32_names.h"

#include "platform/windows_preamble.h"

namespace kstn::platform {

namespace {

UINT namesCodePage = CP_ACP;

std::wstring widened(std::string_view bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(namesCodePage, 0, bytes.data(), size, nullptr, 0);
  // One mark per byte keeps a failed conversion from looking like an empty name.
  if (length <= 0) return std::wstring(bytes.size(), L'\uFFFD');
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(namesCodePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

// The long form of a whole path: "C:\x" as "\\?\C:\x", "\\server\share\x"
// as "\\?\UNC\server\share\x".
std::wstring longForm(const std::wstring& whole) {
  if (whole.starts_with(L"\\\\?\\") || whole.starts_with(L"\\\\.\\")) return whole;
  if (whole.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + whole.substr(2);
  return L"\\\\?\\" + whole;
}

}  // namespace

void useUtf8Names() { namesCodePage = CP_UTF8; }

std::wstring wideName(std::string_view name) {
  std::wstring wide = widened(name);
  // "\\?\" and "\\.\" names are the system's own, taken as they are.
  if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  // CreateDirectory's limit, the lowest of the functions': MAX_PATH less
  // room for an 8.3 name.
  constexpr DWORD kShortEnough = MAX_PATH - 12;
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // The size query counts the closing null: 248 means 247 characters, and such a name goes on
  // unchanged, relative or not.
  if (needed == 0 || needed <= kShortEnough) return wide;
  std::wstring whole(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, whole.data(), nullptr);
  // Success returns the length without the null, so below needed; a larger value means the full
  // path grew between the calls.
  if (length == 0 || length >= needed) return wide;
  whole.resize(length);
  // The prefix turns off the system's own path parsing, so "..", forward slashes and relative
  // parts must be resolved before it is added.
  return longForm(whole);
}

std::string narrowName(std::wstring_view name) {
  if (name.empty()) return std::string();
  const int size = static_cast<int>(name.size());
  const int length =
      ::WideCharToMultiByte(namesCodePage, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string(name.size(), '?');
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(namesCodePage, 0, name.data(), size, narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

}  // namespace kstn::platform
