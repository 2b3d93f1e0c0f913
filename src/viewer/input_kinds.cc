/*
 * Keeps one table of kinds and answers from it: a lookup by exact name, the names joined for a
 * refusal, and the choice of a kind for an input. The order of the rows matters: the choice takes
 * the first row that matches, and the front row is the fallback. What callers get points into this
 * constant table, so it stays valid for the whole run and two kinds can be compared by address.
 */
#include "viewer/input_kinds.h"

#include "viewer/ansi_reader.h"
#include "viewer/board_readers.h"
#include "viewer/pipe_reader.h"

namespace kstn::view {

namespace {

ReadResult readPipeCodes(std::string_view bytes) { return ReadResult{readDisplayFile(bytes), {}}; }

bool beginsWithEscape(std::string_view bytes) { return bytes.starts_with("\x1b["); }

// clang-format off
constexpr std::array<InputKind, 5> kInputKinds = {{
    {"pipe", "pipe codes (|00-|31), as in kstnlist's colour listing", {".col", ""},
     nullptr, "", readPipeCodes, Dialect::pipe},
    {"ansi", "ANSI art as DOS's ANSI.SYS drew it", {".ans", ""},
     beginsWithEscape, "ESC [", readAnsiFile, Dialect::ansi},
    {"ctrl-a", "Synchronet's Ctrl-A codes", {".msg", ".asc"},
     beginsWithCtrlA, "Ctrl-A", readCtrlAFile, Dialect::ctrlA},
    {"pcboard", "PCBoard's @X codes", {".pcb", ""},
     beginsWithPcboardColour, "@X and two hex digits", readPcboardFile, Dialect::pcboard},
    {"wildcat", "Wildcat's @XY@ codes", {"", ""},
     beginsWithWildcatColour, "@, two hex digits and @", readWildcatFile, Dialect::wildcat},
}};
// clang-format on

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so a suffix in the table must be in small letters. An empty suffix fills
// an unused place and must match nothing.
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
    for (const std::string_view suffix : kind.suffixes) {
      if (endsWithAnyCase(fileName, suffix)) return kind;
    }
  }
  // A second pass, so that a later row's suffix beats an earlier row's code: "A.PCB" beginning
  // with ESC "[" is still read as PCBoard's.
  for (const InputKind& kind : kInputKinds) {
    if (kind.begins != nullptr && kind.begins(bytes)) return kind;
  }
  return kInputKinds.front();
}

}  // namespace kstn::view
