// The five settings of a run, read from kstn.cfg in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_length.h"
#include "lister/failure/stop.h"
#include "platform/file_system.h"

namespace kstn::driver {

struct ListerConfig {
  std::string bbsName;        // line 1
  int16_t listMode = 0;       // line 2: 0 Sex and Age columns, else Last Call Date
  std::string userFilePath;   // line 3
  std::string plainListPath;  // line 4
  std::string colorListPath;  // line 5
};

inline constexpr const char* kConfigFileName = "kstn.cfg";
inline constexpr std::size_t kMaxTextValue = base::kLongestText;

// Where the configuration bytes come from: the open file in a run, a string
// in the tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual platform::Result<std::size_t> read(uint8_t* buffer, std::size_t size) = 0;
};

// What reading the five values gave: the values read until the first
// failure, and that failure (its number and step; 0 when there was none: a
// read that failed, or a bad number with 106). `loneCr` tells that a line
// was ended by a CR with no LF after it, as an editor that ends lines in CR
// alone, or a file given CR LF line ends twice (CR CR LF: each such line is
// followed by an empty one), leaves it.
struct ConfigReading {
  ListerConfig values;
  uint16_t error = 0;
  failure::Step step = failure::Step::configRead;
  bool loneCr = false;
};

// Reads the five values in order by the rules of parseConfig, and never
// stops the run: a failure is handed back, and nothing is read after it.
ConfigReading readConfigValues(ByteSource& source);

// Reads the five values in order. A line ends at CR, and one LF right after
// the CR belongs to it (an LF elsewhere is an ordinary byte, so an LF-only
// file is one line). 0x1A ends the data. A text value keeps up to 255 bytes
// of its line, blanks and control bytes included; a missing line is empty.
// The number skips every byte up to 0x20 across lines, then reads one token
// of at most 32 counted bytes; no token means 0; a token that is not a
// number stops the run with error 106; its low 16 bits are the list mode.
// A read failure stops the run with the system's error number.
ListerConfig parseConfig(ByteSource& source);

// The settings and the open kstn.cfg, kept open until the end of the run.
struct OpenConfig {
  ListerConfig values;
  platform::File file;
};

// kstn.cfg opened and read as a run does, without stopping: the open file
// (not open when the open failed, with the failure at Step::configOpen) and
// what reading it gave. Standard output is taken out of use when it is
// kstn.cfg itself.
struct OpenedConfig {
  platform::File file;
  ConfigReading reading;
};
OpenedConfig openConfig();

// Opens kstn.cfg for reading and parses it; stops the run when it cannot be
// opened or read.
OpenConfig readConfig();

}  // namespace kstn::driver
