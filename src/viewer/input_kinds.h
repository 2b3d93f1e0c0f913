// The kinds of display file kstnview reads and writes, one reader each, and
// how the kind of an input is chosen: the one table behind --from, --to,
// --help and the choice by name and content. A new kind is a new row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

// The codes a kind carries its colours in: the board's own, or ANSI's.
enum class Dialect : uint8_t { pipe, ansi, ctrlA, pcboard, wildcat };

struct InputKind {
  std::string_view name;   // what --from and --to take
  std::string_view reads;  // for --help: what the kind is
  // A file name ending so (any case) is of this kind; "" none.
  std::array<std::string_view, 2> suffixes;
  // A text that begins with a code of the kind is of this kind (none: no
  // test), and how --help says so.
  bool (*begins)(std::string_view bytes);
  std::string_view beginning;
  ReadResult (*read)(std::string_view bytes);
  Dialect dialect;
};

// Every kind, the pipe codes first.
std::span<const InputKind> inputKinds();

// The kind --from or --to names, or none.
const InputKind* inputKindNamed(std::string_view name);

// "pipe, ansi, ... or wildcat": the names --from and --to take, for their
// refusal.
std::string inputKindNames();

// The kind to read an input as: `from` when given; else the kind with a
// suffix that ends `fileName` ("" for standard input), any case; else the
// first whose codes begin `bytes`; else pipe codes. Examples: "MENU.ANS" is
// ANSI art whatever it holds, "USERLIST.COL" pipe codes, "LOGON.MSG"
// Ctrl-A codes; standard input that begins with ESC "[" is ANSI art, with
// "@X1F" PCBoard's codes, any other that begins with no code pipe codes.
const InputKind& chooseInputKind(const InputKind* from, std::string_view fileName,
                                 std::string_view bytes);

}  // namespace kstn::view
