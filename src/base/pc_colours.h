// The 16 PC text colours that both programs speak in: the lister's screen
// summary and the pipe codes of its colour listing, kstnview's reader and
// every form it writes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kstn::base {

// By PC colour number: the eight colours 0-7, then their bright forms 8-15.
enum class PcColour : uint8_t {
  black,
  blue,
  green,
  cyan,
  red,
  magenta,
  brown,
  lightGrey,
  darkGrey,
  lightBlue,
  lightGreen,
  lightCyan,
  lightRed,
  lightMagenta,
  yellow,
  white,
};

inline constexpr uint8_t kPcColourCount = 16;

// The PC colour number, 0-15.
constexpr uint8_t number(PcColour colour) { return static_cast<uint8_t>(colour); }

// Light grey on black: a screen's colours before any is set and after the
// program is done with it, and where a display file starts.
inline constexpr PcColour kDefaultForeground = PcColour::lightGrey;
inline constexpr PcColour kDefaultBackground = PcColour::black;

// True for the bright forms, 8-15.
constexpr bool isBright(uint8_t pcNumber) { return (pcNumber & 8) != 0; }

// ANSI numbers its colours with blue and red the other way round from the
// PC (PC 1 blue is ANSI 4): the ANSI number 0-7 of PC colour `pcNumber`, of
// its low three bits (the bright form has the same number).
constexpr uint8_t ansiNumber(uint8_t pcNumber) {
  constexpr std::array<uint8_t, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pcNumber & 7u];
}

// The SGR parameter that selects PC colour `pcNumber` as the foreground
// (30-37, the bright forms 90-97) or as the background (40-47, bright
// 100-107): the one mapping every SGR writer uses.
constexpr uint8_t sgrForeground(uint8_t pcNumber) {
  return static_cast<uint8_t>((isBright(pcNumber) ? 90 : 30) + ansiNumber(pcNumber));
}
constexpr uint8_t sgrBackground(uint8_t pcNumber) {
  return static_cast<uint8_t>((isBright(pcNumber) ? 100 : 40) + ansiNumber(pcNumber));
}

// The pipe code that shows the following text in `colour`: "|00" to "|15".
// (The backgrounds follow as |16-|31.)
constexpr std::string_view pipeCode(PcColour colour) {
  constexpr std::array<std::string_view, kPcColourCount> kCodes = {
      "|00", "|01", "|02", "|03", "|04", "|05", "|06", "|07",
      "|08", "|09", "|10", "|11", "|12", "|13", "|14", "|15",
  };
  return kCodes[number(colour)];
}

}  // namespace kstn::base
