// The kinds of display file kstnview reads, one reader each, and how the
// kind of an input is chosen: the one table behind --from, --help and the
// choice by name and content. A new kind is a new row.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "viewer/display_file.h"

namespace kstn::view {

struct InputKind {
  std::string_view name;     // what --from takes
  std::string_view reads;    // for --help: what the kind is
  std::string_view suffix;   // a file name ending so (any case) is of this kind; "" none
  std::string_view opening;  // a text that begins so is of this kind; "" none
  ReadResult (*read)(std::string_view bytes);
};

// Every kind, the pipe codes first.
std::span<const InputKind> inputKinds();

// The kind --from names, or none.
const InputKind* inputKindNamed(std::string_view name);

// "pipe or ansi": the names --from takes, for its refusal.
std::string inputKindNames();

// The kind to read an input as: `from` when given; else the kind whose
// suffix ends `fileName` ("" for standard input), any case; else the first
// whose opening begins `bytes`; else pipe codes. Examples: "MENU.ANS" is
// ANSI art whatever it holds, "USERLIST.COL" pipe codes; standard input
// that begins with ESC "[" is ANSI art, any other pipe codes.
const InputKind& chooseInputKind(const InputKind* from, std::string_view fileName,
                                 std::string_view bytes);

}  // namespace kstn::view
