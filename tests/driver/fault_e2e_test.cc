// Real faults under the real program: a disk that fills, a read-only file
// system, files the sysop may not write, no free file handle. Whatever
// happens, kstn.cfg and the user file stay as they were (Board::run checks
// that after every run), files the run had not reached are untouched, and a
// listing being written keeps exactly the blocks it had handed over.
//
// Mounting and switching to another user need root; those cases skip
// without it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/stop.h"
#include "support/board.h"
#include "support/bytes.h"
#include "support/sanitizer.h"

namespace kstn::testing {
namespace {

using base::Step;
using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

constexpr std::size_t kBlock = 128;
// tmpfs hands out space in whole pages of memory.
const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
constexpr unsigned kNobody = 65534;

bool isRoot() { return ::geteuid() == 0; }

// Whether uid 65534 may run the program in `directory`: a build under a
// private home directory cannot be reached by other users.
bool nobodyCanRunIn(const std::string& program, const std::string& directory) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool can = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
                     ::setuid(kNobody) == 0 && ::access(program.c_str(), X_OK) == 0 &&
                     ::access(directory.c_str(), X_OK) == 0;
    ::_exit(can ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file system mounted on a directory for the length of one test. Declared
// after the Board it lives in, so it is unmounted before the board's
// directory is removed.
class Mounted {
 public:
  Mounted() = default;
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  ~Mounted() {
    if (!target_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
  }

  // An empty tmpfs of `pages` pages. Returns why it could not be mounted,
  // or "" once it is.
  std::string tmpfs(const std::string& target, std::size_t pages, bool readOnly) {
    std::filesystem::create_directories(target);
    const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0777";
    if (::mount("tmpfs", target.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) !=
        0) {
      return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    target_ = target;
    return "";
  }

  // The directory `target` and what it holds, bound onto itself read-only.
  std::string readOnlyBind(const std::string& target) {
    if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return std::string("cannot bind-mount: ") + std::strerror(errno);
    }
    target_ = target;
    if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
      return std::string("cannot remount read-only: ") + std::strerror(errno);
    }
    return "";
  }

 private:
  std::string target_;
};

// Accounts enough for listings of several pages, a few of them deleted.
std::vector<RecordSpec> manyUsers(int count) {
  std::vector<RecordSpec> users;
  for (int i = 1; i <= count; ++i) {
    if (i % 9 == 0) {
      users.push_back(purged("Gone " + std::to_string(i)));
      continue;
    }
    RecordSpec user = account("Caller " + std::to_string(i), "Town " + std::to_string(i * 7),
                              "0" + std::to_string(1 + i % 9) + "/15/6" + std::to_string(i % 10),
                              i % 3 == 0 ? 'F' : 'M');
    user.calls = static_cast<uint16_t>(i * 3);
    user.uploadK = i * 11;
    users.push_back(user);
  }
  return users;
}

std::size_t wholeBlocks(std::size_t bytes) { return bytes / kBlock * kBlock; }

// The length of the first `lines` lines of a listing, line ends included.
// The boards here have no CR LF inside their texts.
std::size_t lengthOfLines(const std::string& text, std::size_t lines) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return text.size();
    at = end + 2;
  }
  return at;
}

// The number of the line (from 0) that holds byte `at` of a listing.
std::size_t lineOfByte(const std::string& text, std::size_t at) {
  std::size_t line = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos && end + 1 < at;
       end = text.find("\r\n", end + 2)) {
    ++line;
  }
  return line;
}

struct Listings {
  std::string plain;
  std::string colour;
};

Listings fullListings(const std::vector<RecordSpec>& users, const std::string& listMode) {
  Board board(users, listMode);
  const ProgramResult result = board.run();
  EXPECT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  return {board.plain(), board.colour()};
}

TEST(FaultTest, ADiskThatFillsWhileTheListingsAreWritten) {
  if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  struct Case {
    bool plainOnSmallDisk;
    bool colourOnSmallDisk;
    std::size_t pages;
    bool plainFails;
    const char* why;
  };
  const Case cases[] = {
      {true, false, 1, true, "the plain listing alone on a disk of one page"},
      {false, true, 1, false, "the colour listing alone on a disk of one page"},
      {true, true, 2, false,
       "both on a disk of two pages, one for each: the colour listing, the longer one, runs out "
       "first"},
  };
  const std::vector<RecordSpec> users = manyUsers(120);
  const Listings full = fullListings(users, "0");
  ASSERT_GT(full.plain.size(), 2 * kPage) << "the board must outgrow the small disk";

  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    Board board(users, "0");
    Mounted disk;
    const std::string problem = disk.tmpfs(board.dir().file("disk"), row.pages, false);
    if (!problem.empty()) GTEST_SKIP() << problem;
    const std::string plainPath = row.plainOnSmallDisk ? "disk/LIST.TXT" : "LIST.TXT";
    const std::string colourPath = row.colourOnSmallDisk ? "disk/LIST.COL" : "LIST.COL";
    board.setConfig(configBytes("Test Board", "0", "USERS.DAT", plainPath, colourPath));
    ProgramRun options;
    options.withTerminal = true;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, 101);
    EXPECT_EQ(result.standardOutput,
              base::failureMessage(101, row.plainFails ? Step::plainWrite : Step::colourWrite));
    EXPECT_EQ(result.terminal.find("Wrote"), std::string::npos) << "no summary after a stop";

    const std::string plain = board.dir().read(plainPath);
    const std::string colour = board.dir().read(colourPath);
    const std::string& failed = row.plainFails ? plain : colour;
    const std::string& failedFull = row.plainFails ? full.plain : full.colour;
    const std::string& other = row.plainFails ? colour : plain;
    const std::string& otherFull = row.plainFails ? full.colour : full.plain;

    // Blocks never straddle a page, so the disk took none of the failing
    // block: the file is its page, full.
    EXPECT_EQ(failed.size(), kPage);
    EXPECT_TRUE(sameBytes(failed, failedFull.substr(0, failed.size())));

    // The other listing has its whole blocks of what it had been given, and
    // it had been given every line before the one that failed, but not the
    // line after it.
    EXPECT_EQ(other.size() % kBlock, 0u);
    EXPECT_TRUE(sameBytes(other, otherFull.substr(0, other.size())));
    const std::size_t failingLine = lineOfByte(failedFull, kPage + kBlock - 1);
    EXPECT_GE(other.size(), wholeBlocks(lengthOfLines(otherFull, failingLine)));
    EXPECT_LE(other.size(), wholeBlocks(lengthOfLines(otherFull, failingLine + 1)));
  }
}

// Accounts whose listing of the chosen kind is `pages` pages and 64 bytes
// long, so that all its whole blocks fill exactly `pages` pages and only the
// rest written at the close needs one more. The last-call dates, shown with
// no padding in list mode 1, take up the difference, up to 39 bytes each
// (the gap before the location field).
std::vector<RecordSpec> usersForLength(bool plain, std::size_t& pages) {
  std::vector<RecordSpec> users = manyUsers(130);
  const Listings probe = fullListings(users, "1");
  const std::size_t length = plain ? probe.plain.size() : probe.colour.size();
  pages = (length - 64 + kPage - 1) / kPage;
  std::size_t missing = pages * kPage + 64 - length;
  for (RecordSpec& user : users) {
    if ((user.statusByte & 0x02) != 0) continue;
    const std::size_t take = std::min<std::size_t>(missing, 39);
    user.lastCallDate = std::string(take, '7');
    missing -= take;
  }
  EXPECT_EQ(missing, 0u);
  return users;
}

TEST(FaultTest, ALastBlockThatDoesNotFitAtTheCloseComesAfterTheSummary) {
  if (!isRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  for (const bool plainOnSmallDisk : {true, false}) {
    SCOPED_TRACE(plainOnSmallDisk ? "the plain listing, closed first, does not fit"
                                  : "the colour listing, closed last, does not fit");
    std::size_t pages = 0;
    const std::vector<RecordSpec> users = usersForLength(plainOnSmallDisk, pages);
    const Listings full = fullListings(users, "1");
    const std::string& tooLong = plainOnSmallDisk ? full.plain : full.colour;
    ASSERT_EQ(tooLong.size(), pages * kPage + 64);

    Board board(users, "1");
    Mounted disk;
    const std::string problem = disk.tmpfs(board.dir().file("disk"), pages, false);
    if (!problem.empty()) GTEST_SKIP() << problem;
    const std::string plainPath = plainOnSmallDisk ? "disk/LIST.TXT" : "LIST.TXT";
    const std::string colourPath = plainOnSmallDisk ? "LIST.COL" : "disk/LIST.COL";
    board.setConfig(configBytes("Test Board", "1", "USERS.DAT", plainPath, colourPath));
    ProgramRun options;
    options.withTerminal = true;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, 101);
    EXPECT_EQ(result.standardOutput,
              base::failureMessage(101, plainOnSmallDisk ? Step::plainClose : Step::colourClose));
    EXPECT_NE(result.terminal.find("Wrote"), std::string::npos)
        << "the closes come after the summary";

    const std::string plain = board.dir().read(plainPath);
    const std::string colour = board.dir().read(colourPath);
    if (plainOnSmallDisk) {
      EXPECT_TRUE(sameBytes(plain, full.plain.substr(0, pages * kPage)));
      // Never closed: the colour listing keeps only its whole blocks.
      EXPECT_TRUE(sameBytes(colour, full.colour.substr(0, wholeBlocks(full.colour.size()))));
    } else {
      EXPECT_TRUE(sameBytes(plain, full.plain)) << "closed, and complete, before the failure";
      EXPECT_TRUE(sameBytes(colour, full.colour.substr(0, pages * kPage)));
    }
  }
}

// What the listings' paths held before a run, from an earlier one.
const std::string kOldPlain = "old plain";
const std::string kOldColour = "old colour";

std::vector<RecordSpec> twoUsers() {
  return {account("SYSOP", "Anytown", "03/15/66", 'M'),
          account("Jane", "Springfield", "12/01/70", 'F')};
}

// What a case needs set up before the run; returns why it cannot be, or "".
using Prepare = std::string (*)(Board& board, Mounted& mount);

std::string nothing(Board&, Mounted&) { return ""; }

std::string emptyReadOnlyDisk(Board& board, Mounted& mount) {
  return mount.tmpfs(board.dir().file("ro"), 1, true);
}

std::string readOnlyDirectoryWithOldPlain(Board& board, Mounted& mount) {
  std::filesystem::create_directory(board.dir().file("ro"));
  board.dir().write("ro/LIST.TXT", kOldPlain);
  return mount.readOnlyBind(board.dir().file("ro"));
}

// For a run as another user: a directory that user may enter but not
// write, kstn.cfg it may read, and a user file it may open for writing.
void openToOthers(Board& board) {
  ::chmod(board.dir().path().c_str(), 0755);
  ::chmod(board.dir().file("kstn.cfg").c_str(), 0644);
  ::chmod(board.dir().file("USERS.DAT").c_str(), 0666);
}

std::string othersMayNotWritePlain(Board& board, Mounted&) {
  openToOthers(board);
  ::chmod(board.dir().file("LIST.TXT").c_str(), 0644);
  return "";
}

std::string othersMayNotWriteColour(Board& board, Mounted&) {
  openToOthers(board);
  ::chmod(board.dir().file("LIST.TXT").c_str(), 0666);
  ::chmod(board.dir().file("LIST.COL").c_str(), 0644);
  return "";
}

std::string readOnlyUserFile(Board& board, Mounted&) {
  openToOthers(board);
  ::chmod(board.dir().file("USERS.DAT").c_str(), 0444);
  return "";
}

// A run that stops opening or creating a file: the step it names, and what
// each listing's path holds afterwards.
struct OpenCase {
  std::string userPath;
  std::string plainPath;
  std::string colourPath;
  Prepare prepare;
  std::optional<long> openFileLimit;
  bool asNobody;  // as an ordinary user, for whom permissions count
  int status;
  Step step;
  std::string plainAfter;
  std::string colourAfter;
  const char* why;
};

// Runs the cases; returns why one could not be set up, or "".
std::string expectEachStopsThere(const std::vector<OpenCase>& cases) {
  for (const OpenCase& row : cases) {
    SCOPED_TRACE(row.why);
    Board board(twoUsers());
    board.setConfig(configBytes("Test Board", "0", row.userPath, row.plainPath, row.colourPath));
    board.dir().write("LIST.TXT", kOldPlain);
    board.dir().write("LIST.COL", kOldColour);
    Mounted mount;
    const std::string problem = row.prepare(board, mount);
    if (!problem.empty()) return problem;
    ProgramRun options;
    if (row.asNobody) {
      // A build under a private home directory is out of that user's reach,
      // so the user runs a copy of the program inside the board.
      options.program = board.dir().file("kstnlist");
      std::filesystem::copy_file(programPath(), options.program);
      ::chmod(options.program.c_str(), 0755);
      if (!nobodyCanRunIn(options.program, board.dir().path())) {
        return "uid " + std::to_string(kNobody) + " cannot reach " + board.dir().path();
      }
    }
    options.openFileLimit = row.openFileLimit;
    // faketime keeps descriptors of its own; the real clock does not matter
    // to a run that stops before its first user line.
    if (row.openFileLimit) options.fakeTime = "";
    if (row.asNobody) options.asUser = kNobody;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardOutput,
              base::failureMessage(static_cast<uint16_t>(row.status), row.step));
    EXPECT_EQ(contentOrMissing(board.dir().file(row.plainPath)), row.plainAfter);
    EXPECT_EQ(contentOrMissing(board.dir().file(row.colourPath)), row.colourAfter);
  }
  return "";
}

TEST(FaultTest, AUserFilePathThroughAMissingDirectory) {
  // Stopped before any listing is reached: both keep the previous run's text.
  const std::vector<OpenCase> cases = {
      {"nodir/USERS.DAT", "LIST.TXT", "LIST.COL", nothing, {}, false, 3, Step::userOpen,
       kOldPlain, kOldColour, "a directory of the path does not exist"},
      {"USERS.DAT/USERS.DAT", "LIST.TXT", "LIST.COL", nothing, {}, false, 3, Step::userOpen,
       kOldPlain, kOldColour, "a file stands where the path needs a directory"},
  };
  EXPECT_EQ(expectEachStopsThere(cases), "");
}

TEST(FaultTest, NoFileHandleLeft) {
  if (kSanitizedBuild) {
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own (UBSan's type check "
                    "opens a pipe) and reports false errors without them";
  }
  // Descriptors 0 to 2 are standard input, output and error; kstn.cfg, the
  // user file and the two listings take the next four. (A limit of 3, no
  // handle for kstn.cfg, cannot be tried: the loader needs that handle to
  // bring in the C++ runtime before the program starts.)
  const std::vector<OpenCase> cases = {
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 4, false, 4, Step::userOpen, kOldPlain,
       kOldColour, "none for the user file"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 5, false, 4, Step::plainCreate, kOldPlain,
       kOldColour, "none for the plain listing"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 6, false, 4, Step::colourCreate, "",
       kOldColour, "none for the colour listing: the plain one is already emptied"},
  };
  EXPECT_EQ(expectEachStopsThere(cases), "");

  // One more and the run has all it needs.
  Board board(twoUsers());
  ProgramRun options;
  options.openFileLimit = 7;
  options.fakeTime = "";
  const ProgramResult result = board.run(options);
  EXPECT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
  EXPECT_EQ(board.plain().substr(board.plain().size() - 4), "@9\r\n");
  EXPECT_EQ(board.colour().substr(board.colour().size() - 4), "@9\r\n");
}

TEST(FaultTest, AReadOnlyDiskOrAFileTheSysopMayNotWrite) {
  if (!isRoot()) GTEST_SKIP() << "needs root to mount read-only file systems and to run as uid "
                              << kNobody;
  const std::vector<OpenCase> cases = {
      {"USERS.DAT", "ro/LIST.TXT", "LIST.COL", emptyReadOnlyDisk, {}, false, 150,
       Step::plainCreate, "<missing>", kOldColour, "the plain listing on a read-only disk"},
      {"USERS.DAT", "LIST.TXT", "ro/LIST.COL", emptyReadOnlyDisk, {}, false, 150,
       Step::colourCreate, "", "<missing>", "the colour listing on a read-only disk"},
      {"USERS.DAT", "ro/LIST.TXT", "LIST.COL", readOnlyDirectoryWithOldPlain, {}, false, 150,
       Step::plainCreate, kOldPlain, kOldColour,
       "an earlier plain listing on a disk now read-only is not emptied"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", readOnlyUserFile, {}, true, 5, Step::userOpen,
       kOldPlain, kOldColour, "a user file the sysop may not open for writing"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", othersMayNotWritePlain, {}, true, 5,
       Step::plainCreate, kOldPlain, kOldColour,
       "an earlier plain listing the sysop may not write"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", othersMayNotWriteColour, {}, true, 5,
       Step::colourCreate, "", kOldColour, "an earlier colour listing the sysop may not write"},
  };
  const std::string problem = expectEachStopsThere(cases);
  if (!problem.empty()) GTEST_SKIP() << problem;
}

}  // namespace
}  // namespace kstn::testing
