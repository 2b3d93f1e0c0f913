#include "viewer/input_kinds.h"

#include <array>

#include "viewer/ansi_reader.h"
#include "viewer/pipe_reader.h"

namespace kstn::view {

namespace {

ReadResult readPipeCodes(std::string_view bytes) { return ReadResult{readDisplayFile(bytes), {}}; }

// clang-format off
constexpr std::array<InputKind, 2> kInputKinds = {{
    {"pipe", "pipe codes (|00-|31), such as kstnlist's colour listing", ".col", "", readPipeCodes},
    {"ansi", "ANSI art as DOS's ANSI.SYS drew it", ".ans", "\x1b[", readAnsiFile},
}};
// clang-format on

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithAnyCase(std::string_view text, std::string_view suffix) {
  if (suffix.empty() || text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lowerCase(end[i]) != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::span<const InputKind> inputKinds() { return kInputKinds; }

const InputKind* inputKindNamed(std::string_view name) {
  for (const InputKind& kind : kInputKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

std::string inputKindNames() {
  std::string names;
  for (std::size_t i = 0; i < kInputKinds.size(); ++i) {
    if (i > 0) names += i + 1 == kInputKinds.size() ? " or " : ", ";
    names += kInputKinds[i].name;
  }
  return names;
}

const InputKind& chooseInputKind(const InputKind* from, std::string_view fileName,
                                 std::string_view bytes) {
  if (from != nullptr) return *from;
  for (const InputKind& kind : kInputKinds) {
    if (endsWithAnyCase(fileName, kind.suffix)) return kind;
  }
  for (const InputKind& kind : kInputKinds) {
    if (!kind.opening.empty() && bytes.starts_with(kind.opening)) return kind;
  }
  return kInputKinds.front();
}

}  // namespace kstn::view
