// The same-file rule on the names each platform takes for one file, the
// folder a message names, and a read-only OUT, in-process: these run under
// Wine too, where Windows spells one file in more ways than POSIX does.
#include "viewer/platform/view_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "platform/file_system_core.h"
#include "platform/system_kind.h"
#include "support/temp_dir.h"
#include "viewer/platform/view_files_core.h"

#ifdef _WIN32
#include "platform/windows_preamble.h"
#endif
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace kstn::platform {
namespace {

std::string backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(SameFileSpellings, EveryNameOfTheInputIsTheInput) {
  test::TempDir dir;
  dir.write("L.COL", "|14Hello\r\n");
  dir.write("OTHER.COL", "|14Hello\r\n");
  std::filesystem::create_directory(dir.file("sub"));
  Result<File> input = openForReading(dir.file("L.COL"));
  ASSERT_TRUE(input.ok());
  struct Row {
    std::string path;
    bool same;
    bool windowsOnly;
  };
  const std::string base = dir.path();
  const std::vector<Row> rows = {
      {base + "/L.COL", true, false},
      {base + "/./L.COL", true, false},
      {base + "/sub/../L.COL", true, false},
      {base + "/OTHER.COL", false, false},
      {base + "/NONE.COL", false, false},
      {base + "/sub", false, false},
      // Windows takes a name in any case, without its trailing dots and
      // blanks, with either separator, and whole behind \\?\.
      {base + "/l.col", true, true},
      {base + "/L.COL.", true, true},
      {base + "/L.COL ", true, true},
      {backslashed(base + "/L.COL"), true, true},
      {backslashed(base + "/sub/../L.COL"), true, true},
      {"\\\\?\\" + backslashed(base + "/L.COL"), true, true},
      {"\\\\?\\" + backslashed(base + "/OTHER.COL"), false, true},
  };
  for (const Row& row : rows) {
    if (row.windowsOnly && !kWindows) continue;
    SCOPED_TRACE(row.path);
    const Result<File> named = openToIdentify(row.path);
    EXPECT_EQ(named.ok() && isSameFile(named.value(), input.value(), SameFileRule::anyFile),
              row.same);
    EXPECT_EQ(named.ok() && isSameFile(named.value(), input.value(), SameFileRule::diskFilesOnly),
              row.same)
        << "a disk file counts under both rules";
  }
  Result<File> again = openForReading(base + "/sub/../L.COL");
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(isSameFile(input.value(), again.value(), SameFileRule::diskFilesOnly));
  Result<File> other = openForReading(base + "/OTHER.COL");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(isSameFile(input.value(), other.value(), SameFileRule::anyFile));
}

TEST(FolderShown, IsTheFolderWithoutItsClosingSeparator) {
  struct Row {
    std::string path;
    const char* separators;
    std::string shown;
  };
  const Row rows[] = {
      {"page.html", "/", "."},
      {"ro/page.html", "/", "ro"},
      {"/srv/bbs/ro/page.html", "/", "/srv/bbs/ro"},
      {"/page.html", "/", "/"},
      {"a:/page.html", "/", "a:"},  // no drives on POSIX
      {"ro\\page.html", "\\/:", "ro"},
      {"C:\\page.html", "\\/:", "C:\\"},
      {"C:page.html", "\\/:", "C:"},
      {"C:\\bbs\\ro/page.html", "\\/:", "C:\\bbs\\ro"},
      {"\\page.html", "\\/:", "\\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(folderShown(row.path, row.separators), row.shown);
  }
}

// The replacement as an ordinary user would have it: as uid 65534 in a
// child process when the tests run as root, for whom permissions do not
// count; else here.
ViewError replaceAsOrdinaryUser(const std::string& path, std::string_view bytes) {
#ifndef _WIN32
  if (::geteuid() == 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(3);
      }
      const ViewError failure = replaceFile(path, bytes, File());
      ::_exit(!failure.failed() ? 0 : failure.folder.empty() ? 1 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    ViewError told;
    if (code == 0) return told;
    told = ViewError(Failure{1, 0});
    told.folder = code == 1 ? "" : code == 2 ? "a folder" : "(could not become uid 65534)";
    return told;
  }
#endif
  return replaceFile(path, bytes, File());
}

#ifdef _WIN32
constexpr uint32_t kDenied = ERROR_ACCESS_DENIED;
constexpr uint32_t kFull = ERROR_DISK_FULL;
constexpr uint32_t kIo = ERROR_GEN_FAILURE;
constexpr uint32_t kExists = ERROR_FILE_EXISTS;
const std::string kNullDevice = "NUL";
#else
constexpr uint32_t kDenied = EACCES;
constexpr uint32_t kFull = ENOSPC;
constexpr uint32_t kIo = EIO;
constexpr uint32_t kExists = EEXIST;
const std::string kNullDevice = "/dev/null";
#endif

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What the replacement of OUT does when one of its calls fails: the failure
// it tells (the first, when a close fails after a write), and the name it
// is told of; OUT as it was and nothing left beside it.
TEST(ReplaceFileFaults, EachFailureIsToldAndLeavesOutAsItWas) {
  struct Row {
    PlannedFault first;
    std::optional<PlannedFault> second;
    std::string out;  // "@" stands for the null device
    uint32_t told;    // the code of the reason told; 0: written
    bool folderNamed;
    bool posixOnly;
    const char* why;
  };
  const Row rows[] = {
      {{FileOperation::write, 1, false, kFull},
       PlannedFault{FileOperation::close, 1, false, kIo},
       "@",
       kFull,
       false,
       false,
       "a device: the write's failure, not the close's after it"},
      {{FileOperation::close, 1, false, kIo},
       std::nullopt,
       "@",
       kIo,
       false,
       false,
       "a device whose close fails"},
      {{FileOperation::open, 1, true, kDenied},
       std::nullopt,
       "page.txt",
       kDenied,
       true,
       false,
       "no temporary can be made: the folder is named"},
      {{FileOperation::write, 1, false, kFull},
       std::nullopt,
       "page.txt",
       kFull,
       false,
       false,
       "the temporary's write fails"},
      {{FileOperation::rename, 1, false, kDenied},
       std::nullopt,
       "page.txt",
       kDenied,
       !kWindows,
       false,
       "the rename is refused: on POSIX the folder's, on Windows the file's (in use)"},
#ifndef _WIN32
      {{FileOperation::open, 1, false, EOPNOTSUPP},
       PlannedFault{FileOperation::rename, 1, false, kDenied},
       "page.txt",
       kDenied,
       true,
       true,
       "no unnamed files: the named temporary's rename is refused, the folder named"},
#endif
      {{FileOperation::sync, 1, false, kIo},
       std::nullopt,
       "page.txt",
       kIo,
       false,
       false,
       "the temporary's bytes cannot reach the disk (fsync, FlushFileBuffers)"},
#ifndef _WIN32
      {{FileOperation::chmod, 1, false, EPERM},
       std::nullopt,
       "page.txt",
       EPERM,
       false,
       true,
       "the temporary cannot be given the old file's permission bits"},
#endif
      {{FileOperation::link, 1, false, kExists},
       std::nullopt,
       "page.txt",
       0,
       false,
       false,
       "a temporary's name taken: another name is tried"},
  };
  for (const Row& row : rows) {
    if (row.posixOnly && kWindows) continue;
    SCOPED_TRACE(row.why);
    test::TempDir dir;
    dir.write("page.txt", "the old page");
    const std::string out = row.out == "@" ? kNullDevice : dir.file(row.out);
    if (row.second) {
      planFaults({row.first, *row.second});
    } else {
      planFaults({row.first});
    }
    const ViewError failure = replaceFile(out, "the new page", File());
    clearFaults();
    if (row.told == 0) {
      EXPECT_FALSE(failure.failed()) << reasonText(failure.failure.system);
      EXPECT_EQ(dir.read("page.txt"), "the new page");
    } else {
      EXPECT_EQ(failure.failure.system, row.told) << reasonText(failure.failure.system);
      EXPECT_EQ(dir.read("page.txt"), "the old page");
    }
    EXPECT_EQ(failure.folder.empty(), !row.folderNamed) << failure.folder;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"page.txt"}) << "nothing left";
  }
}

TEST(ReplaceFile, AReadOnlyFileIsRefusedAndKept) {
  test::TempDir dir;
  namespace fs = std::filesystem;
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::replace);
  dir.write("page.txt", "the old page");
  // On Windows this sets the read-only attribute.
  fs::permissions(dir.file("page.txt"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  const ViewError failure = replaceAsOrdinaryUser(dir.file("page.txt"), "the new page");
  fs::permissions(dir.file("page.txt"), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(failure.folder, "") << "the file's own failure";
  EXPECT_EQ(dir.read("page.txt"), "the old page");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"page.txt"}) << "no temporary left";
}

// What the planned moment does to OUT, right before a rename reaches the
// system: it becomes a hard link of the input, or the input itself is
// renamed to its name. Plain functions for the plan: the names are kept here.
std::string momentInput;
std::string momentOut;
bool momentMade = false;

void outBecomesALinkOfTheInput() {
  std::error_code error;
  std::filesystem::remove(momentOut, error);
  if (!error) std::filesystem::create_hard_link(momentInput, momentOut, error);
  momentMade = !error;
}

void outBecomesADirectory() {
  std::error_code error;
  std::filesystem::remove(momentOut, error);
  if (!error) std::filesystem::create_directory(momentOut, error);
  momentMade = !error;
}

void theInputIsRenamedToOut() {
  std::error_code error;
  std::filesystem::rename(momentInput, momentOut, error);
  momentMade = !error;
}

#ifdef _WIN32
constexpr uint32_t kNoExchange = ERROR_INVALID_PARAMETER;
#else
constexpr uint32_t kNoExchange = EINVAL;  // as a FUSE file system refuses an exchange
#endif

// Whatever OUT is or becomes, the file the new one displaces is judged as
// opened: the input is never what is replaced, or (where names cannot be
// exchanged, and the input itself is renamed in the instant before the
// rename) that is found out and told.
TEST(ReplaceFile, TheInputIsNeverWhatIsReplaced) {
  using Moment = void (*)();
  struct Row {
    const char* out;  // "hard": a hard link of the input, "link": a symbolic link, "page"
    bool exchange;    // the file system exchanges names (POSIX)
    Moment moment;    // made right before the last rename
    ViewErrorKind told;
    bool posixOnly;
    const char* why;
  };
  const Row rows[] = {
      {"hard", true, nullptr, ViewErrorKind::isInput, false, "a hard link of the input"},
      {"link", true, nullptr, ViewErrorKind::isInput, true, "a symbolic link to the input"},
      {"hard", false, nullptr, ViewErrorKind::isInput, true, "a hard link, no exchange of names"},
      {"link", false, nullptr, ViewErrorKind::isInput, true, "a symbolic link, no exchange"},
      {"page", true, outBecomesALinkOfTheInput, ViewErrorKind::isInput, false,
       "OUT becomes a link of the input the instant before it is replaced"},
      {"page", true, theInputIsRenamedToOut, ViewErrorKind::isInput, true,
       "the input is renamed to OUT the instant before it is replaced"},
      {"page", false, theInputIsRenamedToOut, ViewErrorKind::inputRenamedHere, true,
       "the same without an exchange of names: replaced, and told"},
      {"page", true, outBecomesADirectory, ViewErrorKind::isDirectory, true,
       "OUT becomes a directory, which is not replaced"},
  };
  for (const Row& row : rows) {
    if (row.posixOnly && kWindows) continue;
    SCOPED_TRACE(row.why);
    test::TempDir dir;
    dir.write("L.COL", "|14Hello\r\n");
    const std::string out = dir.file("OUT");
    if (std::string(row.out) == "hard") std::filesystem::create_hard_link(dir.file("L.COL"), out);
    if (std::string(row.out) == "link") std::filesystem::create_symlink("L.COL", out);
    if (std::string(row.out) == "page") dir.write("OUT", "the old page");
    const ViewInput input = openInput(dir.file("L.COL"));
    ASSERT_FALSE(input.error.failed());
    momentInput = dir.file("L.COL");
    momentOut = out;
    momentMade = false;
    // The moment comes at the rename that puts OUT in place: the exchange,
    // or after one refused, the rename that follows it.
    const uint32_t last = row.exchange || kWindows ? 1 : 2;
    if (!row.exchange && !kWindows) {
      planFaults({{FileOperation::rename, 1, false, kNoExchange},
                  {FileOperation::rename, last, false, 0, 0, row.moment}});
    } else {
      planFaults({{FileOperation::rename, last, false, 0, 0, row.moment}});
    }
    const ViewError failure = replaceFile(out, "the new page", input.file);
    clearFaults();
    if (row.moment != nullptr && !momentMade) {
      // Windows renames no file held open without delete sharing, nor links
      // one: the moment could not be made.
      EXPECT_TRUE(kWindows) << "the moment could not be made";
      continue;
    }
    EXPECT_TRUE(failure.failed());
    EXPECT_EQ(failure.kind, row.told) << reasonText(failure.failure.system);
    const std::string inputNow = row.moment == theInputIsRenamedToOut ? out : dir.file("L.COL");
    if (row.told != ViewErrorKind::inputRenamedHere) {
      EXPECT_EQ(test::readFile(inputNow), "|14Hello\r\n") << "the input as it was";
    }
    if (row.moment == outBecomesADirectory) {
      EXPECT_TRUE(std::filesystem::is_directory(out)) << "the directory stays";
    }
    if (std::string(row.out) == "link") {
      EXPECT_TRUE(std::filesystem::is_symlink(out)) << "the link stays";
    }
    const std::vector<std::string> left = namesIn(dir.path());
    EXPECT_EQ(left.size(), row.moment == theInputIsRenamedToOut ? 1U : 2U) << "nothing left";
  }
}

#ifndef _WIN32
// The named way, on a file system that makes no unnamed file (a planned
// EOPNOTSUPP on the unnamed temporary), with and without an exchange of
// names (a planned EINVAL on it, as FUSE refuses one): the cases the real
// program meets only on such a file system.
struct NamedWay {
  bool exchange;
  const char* why;
};
constexpr NamedWay kNamedWays[] = {{true, "no unnamed files"}, {false, "neither"}};

// The plan of a named way, `then` after its refusals.
void planNamedWay(const NamedWay& way, std::optional<PlannedFault> then = std::nullopt) {
  const PlannedFault noUnnamed{FileOperation::open, 1, false, EOPNOTSUPP};
  const PlannedFault noExchange{FileOperation::rename, 1, false, EINVAL};
  const PlannedFault none{FileOperation::truncate, 1000};  // never reached
  planFaults({then.value_or(none), noUnnamed, way.exchange ? none : noExchange});
}

// The names in the folder at each rename, for the plan's `before`.
std::string seenFolder;
std::vector<std::string> namesSeen;

void noteNames() {
  for (std::string& name : namesIn(seenFolder)) namesSeen.push_back(std::move(name));
}

TEST(TheNamedWay, TheTemporaryIsNeverLongerThanTheName) {
  for (const NamedWay& way : kNamedWays) {
    // Each name's length, and its temporary's: "." and the name, cut to
    // leave room for "." and six random characters within the name's
    // length, or within 16 bytes where the name is shorter.
    const std::pair<std::size_t, std::size_t> lengths[] = {
        {1, 9}, {8, 16}, {15, 16}, {16, 16}, {17, 17}, {100, 100}, {248, 248}, {255, 255}};
    for (const auto& [length, temporaryLength] : lengths) {
      SCOPED_TRACE(std::string(way.why) + ", a name of " + std::to_string(length) + " bytes");
      test::TempDir dir;
      const std::string name = std::string(length - 1, 'n') + "l";
      if (length == 255) dir.write(name, "the old page");  // replaced, not only created
      seenFolder = dir.path();
      namesSeen.clear();
      planNamedWay(way, PlannedFault{FileOperation::rename, 1, true, 0, 0, noteNames});
      const ViewError failure = replaceFile(dir.file(name), "the new page", File());
      clearFaults();
      EXPECT_FALSE(failure.failed()) << reasonText(failure.failure.system);
      EXPECT_EQ(dir.read(name), "the new page");
      EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name}) << "nothing left";
      std::sort(namesSeen.begin(), namesSeen.end());
      namesSeen.erase(std::unique(namesSeen.begin(), namesSeen.end()), namesSeen.end());
      namesSeen.erase(std::remove(namesSeen.begin(), namesSeen.end(), name), namesSeen.end());
      ASSERT_EQ(namesSeen.size(), 1U) << "one temporary, beside OUT";
      EXPECT_EQ(namesSeen[0].size(), temporaryLength) << namesSeen[0];
    }
  }
}

// The signal raised by the plan's `before`.
int raisedSignal = 0;
void raiseSignal() { ::raise(raisedSignal); }

// replaceFile in a child process, with `setUp` run there first: the
// child's end, its exit status the code of the failure told (0: written).
template <typename SetUp>
int replacedInChild(const std::string& out, const std::string& bytes, const SetUp& setUp) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    setUp();
    const ViewError failure = replaceFile(out, bytes, File());
    ::_exit(static_cast<int>(failure.failure.system & 0x7F));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// An ending signal while the named temporary is complete but not in place
// (its fsync), or while it is put there (its rename): the program ends by
// the signal, OUT is as it was or whole, and no temporary is left; one the
// caller ignores (nohup's SIGHUP) changes nothing.
TEST(TheNamedWay, AnEndingSignalLeavesNothingAndOutAsItWas) {
  const std::string newPage(4096, 'n');
  for (const NamedWay& way : kNamedWays) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE}) {
      for (const bool ignored : {false, true}) {
        if (ignored && signal != SIGHUP) continue;
        for (const bool existing : {true, false}) {
          for (const FileOperation place : {FileOperation::sync, FileOperation::rename}) {
            const bool atSync = place == FileOperation::sync;
            SCOPED_TRACE(std::string(way.why) + ", signal " + std::to_string(signal) +
                         (ignored ? " ignored" : "") + (atSync ? " at fsync" : " at rename") +
                         (existing ? ", OUT existing" : ", OUT new"));
            test::TempDir dir;
            if (existing) dir.write("page.html", "the old page");
            const int status = replacedInChild(dir.file("page.html"), newPage, [&] {
              for (const int each : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE}) {
                ::signal(each, SIG_DFL);
              }
              if (ignored) ::signal(signal, SIG_IGN);
              raisedSignal = signal;
              planNamedWay(way, PlannedFault{place, 1, false, 0, 0, raiseSignal});
            });
            const std::string old = existing ? "the old page" : "<missing>";
            const std::string page = std::filesystem::exists(dir.file("page.html"))
                                         ? dir.read("page.html")
                                         : std::string("<missing>");
            if (ignored) {
              EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
              EXPECT_EQ(page, newPage);
            } else {
              EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
              // Complete but not in place yet; or being put in place: it
              // is, whole, or it is not.
              if (atSync) {
                EXPECT_EQ(page, old);
              } else {
                EXPECT_TRUE(page == newPage || page == old) << page.substr(0, 40);
              }
            }
            const std::vector<std::string> left = namesIn(dir.path());
            EXPECT_EQ(left.size(), page == "<missing>" ? 0U : 1U) << "no temporary left";
          }
        }
      }
    }
  }
}

// A shell's `ulimit -f`, the signal it sends ignored as kstnview ignores it:
// the write fails (EFBIG), OUT is as it was and nothing is left.
TEST(TheNamedWay, AWritePastTheFileSizeLimitFailsAndLeavesNothing) {
  for (const NamedWay& way : kNamedWays) {
    SCOPED_TRACE(way.why);
    test::TempDir dir;
    dir.write("page.html", "the old page");
    const int status = replacedInChild(dir.file("page.html"), std::string(4096, 'n'), [&] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{200, 200};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      planNamedWay(way);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EFBIG) << status;
    EXPECT_EQ(dir.read("page.html"), "the old page");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"page.html"}) << "nothing left";
  }
}

// OUT, a plain file when kstnview looked at the command line, has become a
// link to the input by the time it is replaced: the input is never what is
// replaced, and the link stays as it was made.
TEST(TheNamedWay, AnOutThatBecameALinkToTheInputIsRefused) {
  for (const NamedWay& way : kNamedWays) {
    SCOPED_TRACE(way.why);
    test::TempDir dir;
    dir.write("L.COL", "|14Hello\r\n");
    const ViewInput input = openInput(dir.file("L.COL"));
    ASSERT_FALSE(input.error.failed());
    std::filesystem::create_symlink("L.COL", dir.file("A"));
    planNamedWay(way);
    const ViewError failure = replaceFile(dir.file("A"), "the new page", input.file);
    clearFaults();
    EXPECT_EQ(failure.kind, ViewErrorKind::isInput) << reasonText(failure.failure.system);
    EXPECT_EQ(dir.read("L.COL"), "|14Hello\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("A"))) << "the link as it was made";
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"A", "L.COL"})) << "nothing left";
  }
}
#endif

// The plan itself: the call it starts at, once or onward, and a short read.
TEST(FaultPlan, DisturbsTheCallsItNames) {
  test::TempDir dir;
  dir.write("data", "0123456789");
  Result<File> file = openForReading(dir.file("data"));
  ASSERT_TRUE(file.ok());
  struct Row {
    PlannedFault fault;
    std::vector<bool> failed;  // of four size lookups
    const char* why;
  };
  const Row rows[] = {
      {{FileOperation::size, 2, false, kIo}, {false, true, false, false}, "the second call alone"},
      {{FileOperation::size, 2, true, kIo}, {false, true, true, true}, "the second and on"},
      {{FileOperation::read, 1, false, kIo}, {false, false, false, false}, "another operation"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    planFaults({row.fault});
    std::vector<bool> failed;
    for (int call = 0; call < 4; ++call) failed.push_back(!sizeOf(file.value()).ok());
    EXPECT_EQ(failed, row.failed);
    EXPECT_EQ(callsCounted(FileOperation::size), 4U);
    clearFaults();
  }
  planFaults({{FileOperation::read, 1, false, 0, 3}});
  uint8_t buffer[10];
  const Result<std::size_t> shortRead = readSome(file.value(), buffer, sizeof buffer);
  clearFaults();
  ASSERT_TRUE(shortRead.ok());
  EXPECT_EQ(shortRead.value(), 3U) << "a read planned short moves only that many bytes";
}

}  // namespace
}  // namespace kstn::platform
