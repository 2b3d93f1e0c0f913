// A board of two accounts in a folder of its own, run in-process there
// with a plan of faults (platform/fault_injection.h): the stop it came to,
// if any. Shared by the tests that plan faults of the lister's files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>

#include "caught_stop/caught_stop.h"
#include "fixture/user_file_builder.h"
#include "lister/driver/run.h"
#include "lister/failure/stop.h"
#include "lister/platform/terminal.h"
#include "platform/fault_injection.h"
#include "support/temp_dir.h"

namespace kstn::driver::testing_board {

using failure::Step;
using platform::FileOperation;
using platform::PlannedFault;

using test::Stopped;
using test::throwStop;

// A board of two accounts in its own folder, run in-process there with the
// faults planned; the stop it came to, if any. Nothing reaches the screen.
class FaultedBoard {
 public:
  FaultedBoard() {
    dir_.write("kstn.cfg", "Fault Board\r\n0\r\nUSERS.DAT\r\nLIST.TXT\r\nLIST.COL\r\n");
    dir_.write("USERS.DAT",
               fixture::buildUserFile({fixture::account("SYSOP", "Anytown", "03/15/66", 'M'),
                                       fixture::account("Jane", "Springfield", "12/01/70", 'F')}));
  }

  std::optional<Stopped> run(std::initializer_list<PlannedFault> faults) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    platform::Terminal::instance().turnOff();
    failure::setStopHandler(throwStop);
    platform::planFaults(faults);
    std::optional<Stopped> stopped;
    try {
      EXPECT_EQ(runLister(), 0);
    } catch (const Stopped& stop) {
      stopped = stop;
    }
    lastWrites_ = platform::callsCounted(FileOperation::write);
    platform::clearFaults();
    failure::setStopHandler(nullptr);
    std::filesystem::current_path(previous);
    return stopped;
  }

  // The writes the last run made (counted only while a fault is planned).
  uint32_t lastWrites() const { return lastWrites_; }

  // The board's folder: kstn.cfg, USERS.DAT, and the listings LIST.TXT and
  // LIST.COL once run.
  const test::TempDir& dir() const { return dir_; }

 private:
  test::TempDir dir_;
  uint32_t lastWrites_ = 0;
};

}  // namespace kstn::driver::testing_board
