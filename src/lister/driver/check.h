// kstnlist --check: will tonight's run work? kstn.cfg is read as the run
// reads it, the user file opened as the run opens it (for reading and
// writing, nothing written), and each listing judged by its name, its
// folder and what is there now; nothing is created, emptied or written, and
// a FIFO, a device or standard output is named, not opened. It is no run:
// it never stops through the stop rule, and says what it found in a report
// of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lister/userfile/user_format.h"

namespace kstn::driver {

// One thing the check found, in the order the run would meet it.
struct CheckFinding {
  enum class Kind : uint8_t {
    stop,        // the run would stop here, with `status`
    notAsMeant,  // the run would go on, but not as the sysop can have meant
    note,        // what the run would do that is worth knowing (a device, a FIFO)
  };
  Kind kind;
  uint16_t status = 0;  // for a stop
  std::string text;     // what is wrong and what to do, one line, no line end
};

// Looks at kstn.cfg in the current directory and what it names, the user
// file read as `format` (and, when it looks like another format, which
// --format fits it). Every name in a finding is shown with its control
// bytes as "?".
std::vector<CheckFinding> checkSetUp(userfile::Format format = userfile::Format::board);

// The status of the findings: the first stop's, else kCheckNotAsMeant
// when anything is not as meant, else 0.
uint16_t checkStatus(const std::vector<CheckFinding>& findings);

// The report: one line per finding ("Stop 005: ...", "Not as meant: ...",
// "Note: ..."), then a line saying whether tonight's run would complete.
// Lines end in LF.
std::string checkReport(const std::vector<CheckFinding>& findings);

// The program's --check: the report on standard output (unless standard
// output is kstn.cfg or the user file), and the status of checkStatus.
int runCheck(userfile::Format format = userfile::Format::board);

}  // namespace kstn::driver
