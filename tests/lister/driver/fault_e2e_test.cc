// Real faults under the real program: a disk that fills, a read-only file
// system, files the sysop may not write, no free file handle. Whatever
// happens, kstn.cfg and the user file stay as they were (Board::run checks
// that after every run), files the run had not reached are untouched, and a
// listing being written keeps exactly the blocks it had handed over.
//
// The small disks are mounted in a mount namespace of the test's own, which
// an ordinary user gets inside a user namespace; a file the sysop may not
// write is tried as an ordinary user: uid 65534 when the tests run as root,
// else the user running them.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lister/failure/stop.h"
#include "support/board.h"
#include "support/bytes.h"
#include "support/listing_blocks.h"
#include "support/other_user.h"
#include "support/sanitizer.h"

namespace kstn::test {
namespace {

using failure::Step;
using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

// tmpfs hands out space in whole pages of memory.
const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

bool isRoot() { return ::geteuid() == 0; }

// Writes one line to a file of /proc/self, for a new user namespace.
bool writeProcFile(const char* name, const std::string& line) {
  std::ofstream file(std::string("/proc/self/") + name);
  file << line;
  file.flush();
  return static_cast<bool>(file);
}

// Makes this process the only one in a mount namespace of its own, where
// it may mount; as an ordinary user, inside a user namespace in which it is
// root (and so are the programs it starts). Returns why not, or "".
std::string enterPrivateMounts() {
  if (!isRoot()) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("cannot make a user namespace to mount in: ") + std::strerror(errno);
    }
    if (!writeProcFile("setgroups", "deny") ||
        !writeProcFile("uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("gid_map", "0 " + std::to_string(gid) + " 1")) {
      return "cannot map the user into a user namespace";
    }
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("cannot make a mount namespace: ") + std::strerror(errno);
  }
  // Nothing mounted here reaches the rest of the system.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  }
  return "";
}

// Runs `body` in a child process in a mount namespace of its own, so that
// what it mounts is seen by it and the programs it starts alone, and goes
// with it. The body's failures are reported as they happen (the child
// shares the test's output) and fail the test; the body sets `whyNot` when
// it cannot be set up. Returns why it could not run, or "".
std::string inPrivateMounts(const std::function<void(std::string& whyNot)>& body) {
  int report[2];
  if (::pipe(report) != 0) return "pipe";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) return "fork";
  if (pid == 0) {
    ::close(report[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string whyNot = enterPrivateMounts();
    if (whyNot.empty()) {
      try {
        body(whyNot);
      } catch (const std::exception& error) {
        ADD_FAILURE() << "exception: " << error.what();
      }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (!whyNot.empty()) {
      (void)!::write(report[1], whyNot.data(), whyNot.size());
      ::_exit(77);
    }
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ::close(report[1]);
  std::string whyNot;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(report[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) whyNot.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return whyNot;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part in its own mount namespace failed (above), status " << status;
  return "";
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
    if (::mount("tmpfs", target.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0) {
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
    if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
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

// Run in a mount namespace of its own (inPrivateMounts).
void aDiskThatFillsWhileTheListingsAreWritten(std::string& whyNot) {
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
    whyNot = disk.tmpfs(board.dir().file("disk"), row.pages, false);
    if (!whyNot.empty()) return;
    const std::string plainPath = row.plainOnSmallDisk ? "disk/LIST.TXT" : "LIST.TXT";
    const std::string colourPath = row.colourOnSmallDisk ? "disk/LIST.COL" : "LIST.COL";
    board.setConfig(configBytes("Test Board", "0", "USERS.DAT", plainPath, colourPath));
    ProgramRun options;
    options.withTerminal = true;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, 101);
    EXPECT_EQ(result.standardOutput,
              failure::failureMessage(101, row.plainFails ? Step::plainWrite : Step::colourWrite));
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

TEST(FaultTest, ADiskThatFillsWhileTheListingsAreWritten) {
  const std::string problem = inPrivateMounts(aDiskThatFillsWhileTheListingsAreWritten);
  if (!problem.empty()) GTEST_SKIP() << problem;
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

// Run in a mount namespace of its own (inPrivateMounts).
void aLastBlockThatDoesNotFitAtTheClose(std::string& whyNot) {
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
    whyNot = disk.tmpfs(board.dir().file("disk"), pages, false);
    if (!whyNot.empty()) return;
    const std::string plainPath = plainOnSmallDisk ? "disk/LIST.TXT" : "LIST.TXT";
    const std::string colourPath = plainOnSmallDisk ? "LIST.COL" : "disk/LIST.COL";
    board.setConfig(configBytes("Test Board", "1", "USERS.DAT", plainPath, colourPath));
    ProgramRun options;
    options.withTerminal = true;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, 101);
    EXPECT_EQ(
        result.standardOutput,
        failure::failureMessage(101, plainOnSmallDisk ? Step::plainClose : Step::colourClose));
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

TEST(FaultTest, ALastBlockThatDoesNotFitAtTheCloseComesAfterTheSummary) {
  const std::string problem = inPrivateMounts(aLastBlockThatDoesNotFitAtTheClose);
  if (!problem.empty()) GTEST_SKIP() << problem;
}

// What the listings' paths held before a run, from an earlier one.
const std::string kOldPlain = "old plain";
const std::string kOldColour = "old colour";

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
  ::chmod(board.dir().file("LIST.TXT").c_str(), 0444);
  return "";
}

std::string othersMayNotWriteColour(Board& board, Mounted&) {
  openToOthers(board);
  ::chmod(board.dir().file("LIST.TXT").c_str(), 0666);
  ::chmod(board.dir().file("LIST.COL").c_str(), 0444);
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
  bool asNobody;  // as an ordinary user, for whom permissions count: uid
                  // 65534 when the tests run as root, else their own user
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
    const bool switchUser = row.asNobody && isRoot();
    if (switchUser) {
      // A build under a private home directory is out of that user's reach,
      // so the user runs a copy of the program inside the board.
      options.program = board.dir().file("kstnlist");
      std::filesystem::copy_file(programPath(), options.program);
      ::chmod(options.program.c_str(), 0755);
      if (!userCanReach(kNobody, {options.program, board.dir().path()})) {
        return "uid " + std::to_string(kNobody) + " cannot reach " + board.dir().path();
      }
    }
    options.openFileLimit = row.openFileLimit;
    // faketime keeps descriptors of its own; the real clock does not matter
    // to a run that stops before its first user line.
    if (row.openFileLimit) options.fakeTime = "";
    if (switchUser) options.asUser = kNobody;
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardOutput,
              failure::failureMessage(static_cast<uint16_t>(row.status), row.step));
    EXPECT_EQ(contentOrMissing(board.dir().file(row.plainPath)), row.plainAfter);
    EXPECT_EQ(contentOrMissing(board.dir().file(row.colourPath)), row.colourAfter);
  }
  return "";
}

TEST(FaultTest, AUserFilePathThroughAMissingDirectory) {
  // Stopped before any listing is reached: both keep the previous run's text.
  const std::vector<OpenCase> cases = {
      // clang-format off
      {"nodir/USERS.DAT", "LIST.TXT", "LIST.COL", nothing, {}, false, 3, Step::userOpen,
       kOldPlain, kOldColour, "a directory of the path does not exist"},
      {"USERS.DAT/USERS.DAT", "LIST.TXT", "LIST.COL", nothing, {}, false, 3, Step::userOpen,
       kOldPlain, kOldColour, "a file stands where the path needs a directory"},
      // clang-format on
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
      // clang-format off
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 4, false, 4, Step::userOpen, kOldPlain,
       kOldColour, "none for the user file"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 5, false, 4, Step::plainCreate, kOldPlain,
       kOldColour, "none for the plain listing"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", nothing, 6, false, 4, Step::colourCreate, "",
       kOldColour, "none for the colour listing: the plain one is already emptied"},
      // clang-format on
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
  const std::vector<OpenCase> readOnly = {
      // clang-format off
      {"USERS.DAT", "ro/LIST.TXT", "LIST.COL", emptyReadOnlyDisk, {}, false, 150,
       Step::plainCreate, "<missing>", kOldColour, "the plain listing on a read-only disk"},
      {"USERS.DAT", "LIST.TXT", "ro/LIST.COL", emptyReadOnlyDisk, {}, false, 150,
       Step::colourCreate, "", "<missing>", "the colour listing on a read-only disk"},
      {"USERS.DAT", "ro/LIST.TXT", "LIST.COL", readOnlyDirectoryWithOldPlain, {}, false, 150,
       Step::plainCreate, kOldPlain, kOldColour,
       "an earlier plain listing on a disk now read-only is not emptied"},
      // clang-format on
  };
  const std::string mountProblem =
      inPrivateMounts([&](std::string& whyNot) { whyNot = expectEachStopsThere(readOnly); });
  // Not in the namespace: there its root may write any file.
  const std::vector<OpenCase> notWritable = {
      // clang-format off
      {"USERS.DAT", "LIST.TXT", "LIST.COL", readOnlyUserFile, {}, true, 5, Step::userOpen,
       kOldPlain, kOldColour, "a user file the sysop may not open for writing"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", othersMayNotWritePlain, {}, true, 5,
       Step::plainCreate, kOldPlain, kOldColour,
       "an earlier plain listing the sysop may not write"},
      {"USERS.DAT", "LIST.TXT", "LIST.COL", othersMayNotWriteColour, {}, true, 5,
       Step::colourCreate, "", kOldColour, "an earlier colour listing the sysop may not write"},
      // clang-format on
  };
  const std::string userProblem = expectEachStopsThere(notWritable);
  if (!mountProblem.empty() || !userProblem.empty()) {
    GTEST_SKIP() << mountProblem << (mountProblem.empty() || userProblem.empty() ? "" : "; ")
                 << userProblem;
  }
}

}  // namespace
}  // namespace kstn::test
