// A listing's name that leads to another file from one moment to the next
// (another program renaming files while the run starts) never has the user
// file, kstn.cfg or the other listing emptied: a listing is judged as it
// was opened, and only then emptied. Made to happen at exactly the wrong
// moment through the fault plan, and (POSIX) by another process exchanging
// two names as fast as it can against a few hundred runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "lister/driver/faulted_board.h"
#include "lister/failure/stop.h"
#include "platform/fault_injection.h"
#include "platform/system_kind.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kstn::driver {
namespace {

namespace fs = std::filesystem;
using failure::Step;
using platform::FileOperation;
using testing_board::FaultedBoard;
using testing_board::Stopped;

// What the planned moment does: the two names change places, as another
// program's renames would have them. A plain function for the plan, so the
// names are kept here.
std::string swapFirst;
std::string swapSecond;
std::string linkedFrom;  // made a hard link of at `swapSecond` first, if set
bool swapMade = false;

void swapNames() {
  std::error_code error;
  if (!linkedFrom.empty()) fs::create_hard_link(linkedFrom, swapSecond, error);
  const std::string aside = swapFirst + ".aside";
  if (!error) fs::rename(swapFirst, aside, error);
  if (!error) fs::rename(swapSecond, swapFirst, error);
  if (!error) fs::rename(aside, swapSecond, error);
  swapMade = !error;
}

TEST(SwappedNames, AListingIsJudgedAsOpenedAndOnlyThenEmptied) {
  struct Row {
    const char* listing;   // the name that is swapped
    const char* victim;    // what it comes to lead to, by a hard link
    FileOperation moment;  // just before the call of this operation ...
    uint32_t call;         // ... this one
    std::optional<Step> stop;
    bool victimEmptied;  // the plain listing, emptied by the run itself before the stop
    const char* why;
  };
  const Row rows[] = {
      {"LIST.TXT", "USERS.DAT", FileOperation::open, 3, Step::plainCreate, false,
       "the plain listing becomes the user file just before it is opened"},
      {"LIST.TXT", "kstn.cfg", FileOperation::open, 3, Step::plainCreate, false,
       "the plain listing becomes kstn.cfg just before it is opened"},
      {"LIST.COL", "LIST.TXT", FileOperation::open, 4, Step::colourCreate, true,
       "the colour listing becomes the plain listing just before it is opened"},
      {"LIST.TXT", "USERS.DAT", FileOperation::truncate, 1, std::nullopt, false,
       "the name leads to the user file once the listing is open: the listing is emptied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    FaultedBoard board;
    const test::TempDir& dir = board.dir();
    dir.write("LIST.TXT", "an earlier listing");
    dir.write("LIST.COL", "an earlier listing");
    const std::string victimBefore = dir.read(row.victim);
    swapFirst = dir.file(row.listing);
    swapSecond = dir.file("LINK");
    linkedFrom = dir.file(row.victim);
    swapMade = false;
    const std::optional<Stopped> stopped =
        board.run({{row.moment, row.call, false, 0, 0, swapNames}});
    linkedFrom.clear();
    if (!swapMade) {
      // Windows renames no file that the run holds open without delete
      // sharing (the user file, kstn.cfg, the plain listing): nothing could
      // be swapped, and the run went on as usual.
      EXPECT_TRUE(platform::kWindows) << "the names could not be swapped";
      if (!row.victimEmptied) {
        EXPECT_EQ(dir.read(row.victim), victimBefore);
      }
      continue;
    }
    EXPECT_EQ(dir.read(row.victim), row.victimEmptied ? "" : victimBefore)
        << "never emptied by the other's open";
    ASSERT_EQ(stopped.has_value(), row.stop.has_value());
    if (row.stop) {
      EXPECT_EQ(failure::failureMessage(stopped->error, stopped->step),
                failure::failureMessage(5, *row.stop));
    }
  }
}

#ifndef _WIN32

// Another process exchanging two names in `folder` without pause, until it
// is ended.
class Swapper {
 public:
  Swapper(const std::string& first, const std::string& second) {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
    }
  }
  ~Swapper() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Swapper(const Swapper&) = delete;
  Swapper& operator=(const Swapper&) = delete;

 private:
  pid_t pid_;
};

TEST(SwappedNames, ANameFlippingBetweenALinkAndAFileDestroysNothing) {
  struct Row {
    const char* listing;
    const char* victim;
    const char* why;
  };
  const Row rows[] = {
      {"LIST.TXT", "USERS.DAT", "the plain listing flips to the user file"},
      {"LIST.TXT", "kstn.cfg", "the plain listing flips to kstn.cfg"},
      {"LIST.COL", "LIST.TXT", "the colour listing flips to the plain listing: none is torn"},
  };
  constexpr int kRuns = 300;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    FaultedBoard board;
    const test::TempDir& dir = board.dir();
    ASSERT_FALSE(board.run({}).has_value());
    const std::string victimBefore = dir.read(row.victim);
    fs::create_hard_link(dir.file(row.victim), dir.file("LINK"));
    const Swapper swapper(dir.file(row.listing), dir.file("LINK"));
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
      const std::optional<Stopped> stopped = board.run({});
      if (stopped) {
        ASSERT_EQ(stopped->error, 5) << "run " << run;
        ++refused;
      }
      // A refused colour listing leaves the plain one created and empty.
      const bool emptiedByTheRun = stopped && std::string(row.victim) == "LIST.TXT";
      ASSERT_EQ(dir.read(row.victim), emptiedByTheRun ? "" : victimBefore)
          << "run " << run << " destroyed it";
    }
    // Both ways were met, or the race was never run at all.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kRuns);
  }
}

#endif

}  // namespace
}  // namespace kstn::driver
