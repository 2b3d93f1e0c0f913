// Runs in the surroundings that cron jobs, board event runners and service
// managers create: standard descriptors left closed, a FIFO or a device as
// the user file, a user file that changes while it is read. Whatever
// happens, kstn.cfg and the user file stay byte-identical (Board::run checks
// that after every run) and no run goes on for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::purged;
using fixture::RecordSpec;

std::vector<RecordSpec> numberedBoard(int count) {
  std::vector<RecordSpec> users;
  for (int i = 1; i <= count; ++i) {
    users.push_back(account("Caller " + std::to_string(i), "Town " + std::to_string(i), "05/05/70",
                            i % 2 == 0 ? 'F' : 'M'));
  }
  return users;
}

// Starts the program through a shell that applies `redirections` first.
ProgramRun throughShell(const std::string& redirections) {
  ProgramRun options;
  // "$@": a cross build's emulator comes first, the program after it.
  options.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections};
  return options;
}

TEST(SurroundingsTest, ClosedStandardDescriptorsNeverLetAFileOfTheRunTakeTheirPlace) {
  const Listings normal = fullListings(smallBoard());
  struct Row {
    const char* why;
    const char* redirections;
    const char* userFile;
    const char* plainList;
    const char* colourList;
    int status;
    const char* standardOutput;
  };
  const Row rows[] = {
      {"the plain listing on a closed standard output fails at its first write; the message "
       "is lost",
       "<&- >&-", "USERS.DAT", "", "LIST.COL", 9, ""},
      {"the colour listing likewise", ">&-", "USERS.DAT", "LIST.TXT", "", 9, ""},
      {"a failure message to a closed standard output is lost, not written into the user file",
       "<&- >&-", "USERS.DAT", "nodir/LIST.TXT", "LIST.COL", 3, ""},
      {"the user file from a closed standard input fails at its first read; kstn.cfg is not "
       "read in its place",
       "<&-", "", "LIST.TXT", "LIST.COL", 9, "Runtime error 009 at 0002:0106.\r\n"},
      {"all three closed, nothing on them: a complete run", "<&- >&- 2>&-", "USERS.DAT", "LIST.TXT",
       "LIST.COL", 0, ""},
      {"standard input closed, not used", "<&-", "USERS.DAT", "LIST.TXT", "LIST.COL", 0, ""},
      {"standard output and error closed, not used", ">&- 2>&-", "USERS.DAT", "LIST.TXT",
       "LIST.COL", 0, ""},
      {"standard error closed", "2>&-", "USERS.DAT", "LIST.TXT", "LIST.COL", 0, ""},
      // What holds a closed stream's place is no file the sysop named: a
      // listing sent there by name would go nowhere.
      {"the plain listing named /dev/stdout on a closed standard output", ">&-", "USERS.DAT",
       "/dev/stdout", "LIST.COL", 9, ""},
      {"the colour listing named /dev/fd/1 likewise", ">&-", "USERS.DAT", "LIST.TXT", "/dev/fd/1",
       9, ""},
      {"the colour listing named /dev/stderr on a closed standard error", "2>&-", "USERS.DAT",
       "LIST.TXT", "/dev/stderr", 9, "Runtime error 009 at 0003:0079.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(smallBoard());
    board.setConfig(configBytes("Test Board", "0", row.userFile, row.plainList, row.colourList));
    ProgramRun options = throughShell(row.redirections);
    if (std::string(row.userFile).empty()) options.stdinFile = board.dir().file("USERS.DAT");
    const ProgramResult result = board.run(options);
    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardOutput, row.standardOutput);
    if (row.status == 0) {
      EXPECT_SAME_BYTES(board.plain(), normal.plain);
      EXPECT_SAME_BYTES(board.colour(), normal.colour);
    }
  }
}

TEST(SurroundingsTest, AStandardOutputOpenedOnTheUserFileOrKstnCfgIsNeverWritten) {
  struct Row {
    const char* why;
    const char* redirections;
    const char* plainList;
    int status;
  };
  const Row rows[] = {
      {"the plain listing to a standard output that is the user file is refused", "1<>USERS.DAT",
       "", 5},
      {"the plain listing to a standard output appending to kstn.cfg is refused", ">>kstn.cfg", "",
       5},
      {"a failure message is not written over the user file", "1<>USERS.DAT", "nodir/LIST.TXT", 3},
      {"nor appended to kstn.cfg", ">>kstn.cfg", "nodir/LIST.TXT", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(smallBoard());
    board.setConfig(configBytes("Test Board", "0", "USERS.DAT", row.plainList, "LIST.COL"));
    const ProgramResult result = board.run(throughShell(row.redirections));
    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_FALSE(board.dir().exists("LIST.COL")) << "refused before the colour listing";
  }
}

// Reads what the run writes into the FIFO at `path`, from another thread,
// until every writer has closed it.
class FifoReader {
 public:
  explicit FifoReader(std::string path)
      : path_(std::move(path)), thread_([this] {
          const int fd = ::open(path_.c_str(), O_RDONLY);  // waits for a writer
          if (fd < 0) {
            done_ = true;
            return;
          }
          char buffer[4096];
          ssize_t got;
          while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            bytes_.append(buffer, static_cast<std::size_t>(got));
          }
          ::close(fd);
          done_ = true;
        }) {}
  // What was read. A run that never opened the FIFO is stood in for by a
  // writer of our own, so that the reader's open returns. That writer's
  // open fails while the reader has not reached its own open yet (a
  // loaded machine), so it is tried until the reader is done.
  std::string finish() {
    while (!done_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
    return bytes_;
  }

 private:
  std::string path_;
  std::string bytes_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(SurroundingsTest, TwoListingsOnOneDiskFileAreRefusedAtTheColourListing) {
  // Both would write their blocks over each other into one file. Refused as
  // the colour listing is created: the plain one is then created and empty,
  // as after any stop there.
  const std::string refused = "Runtime error 005 at 0003:0079.\r\n";
  struct Row {
    const char* why;
    const char* plainList;
    const char* colourList;
    const char* redirections;
    std::string outAfter;  // what OUT.TXT holds afterwards
  };
  const Row rows[] = {
      {"one name twice", "OUT.TXT", "OUT.TXT", "", ""},
      {"with ./ in front", "OUT.TXT", "./OUT.TXT", "", ""},
      {"through ..", "OUT.TXT", "sub/../OUT.TXT", "", ""},
      {"a link to it", "OUT.TXT", "out.link", "", ""},
      {"the link named first", "out.link", "OUT.TXT", "", ""},
      {"a hard link to it", "OUT.TXT", "out.hard", "", ""},
      {"standard output on the file the colour listing names", "", "OUT.TXT", ">OUT.TXT", refused},
      {"the plain listing on the file standard output is on", "OUT.TXT", "", ">OUT.TXT", refused},
      {"/dev/stdout on the file of the plain listing", "", "/dev/stdout", ">OUT.TXT", refused},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(smallBoard());
    board.setConfig(configBytes("Test Board", "0", "USERS.DAT", row.plainList, row.colourList));
    board.dir().write("OUT.TXT", "an earlier listing");
    ::mkdir(board.dir().file("sub").c_str(), 0755);
    ASSERT_EQ(::symlink("OUT.TXT", board.dir().file("out.link").c_str()), 0);
    ASSERT_EQ(::link(board.dir().file("OUT.TXT").c_str(), board.dir().file("out.hard").c_str()), 0);
    const ProgramResult result = board.run(throughShell(row.redirections));
    EXPECT_EQ(result.exitStatus, 5);
    if (std::string(row.redirections).empty()) {
      EXPECT_EQ(result.standardOutput, refused);
    }
    EXPECT_SAME_BYTES(board.dir().read("OUT.TXT"), row.outAfter);
    EXPECT_FALSE(board.dir().exists("LIST.TXT"));
    EXPECT_FALSE(board.dir().exists("LIST.COL"));
  }
}

TEST(SurroundingsTest, TwoListingsMayShareStandardOutputADeviceOrAPipe) {
  // Meant: both listings go, block by block as each fills, to the one
  // place; every byte of both arrives.
  const Listings normal = fullListings(smallBoard());
  const std::size_t both = normal.plain.size() + normal.colour.size();
  struct Row {
    const char* why;
    const char* plainList;
    const char* colourList;
    const char* redirections;
    bool toStandardOutput;  // both arrive on the runner's pipe
  };
  const Row rows[] = {
      {"both lines empty, standard output a pipe", "", "", "", true},
      {"both lines empty, standard output a file", "", "", ">OUT.TXT", false},
      {"standard output a pipe, and /dev/stdout", "", "/dev/stdout", "", true},
      {"the null device twice", "/dev/null", "/dev/null", "", false},
      {"one FIFO twice", "out.fifo", "out.fifo", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(smallBoard());
    board.setConfig(configBytes("Test Board", "0", "USERS.DAT", row.plainList, row.colourList));
    ASSERT_EQ(::mkfifo(board.dir().file("out.fifo").c_str(), 0644), 0);
    FifoReader reader(board.dir().file("out.fifo"));
    ProgramRun options = throughShell(row.redirections);
    options.timeoutSeconds = 30;
    const ProgramResult result = board.run(options);
    const std::string fromFifo = reader.finish();
    EXPECT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    if (row.toStandardOutput) {
      EXPECT_EQ(result.standardOutput.size(), both);
    } else if (std::string(row.plainList) == "out.fifo") {
      EXPECT_EQ(fromFifo.size(), both);
    } else if (std::string(row.redirections) == ">OUT.TXT") {
      EXPECT_EQ(board.dir().read("OUT.TXT").size(), both);
    }
  }
}

TEST(SurroundingsTest, KstnCfgAsStandardOutputIsKeptFromItsFirstByte) {
  // A stop while kstn.cfg is still being read, before the user file is
  // known: kstn.cfg is guarded from the moment it is open.
  struct Row {
    const char* why;
    const char* config;
    const char* redirections;
    int status;
  };
  const Row rows[] = {
      {"line 2 not a number, standard output on kstn.cfg", "X\r\nbad\r\nUSERS.DAT\r\nP\r\nC\r\n",
       "1<>kstn.cfg", 106},
      {"line 2 not a number, standard output appending to kstn.cfg",
       "X\r\nbad\r\nUSERS.DAT\r\nP\r\nC\r\n", ">>kstn.cfg", 106},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board(smallBoard());
    board.setConfig(row.config);
    const ProgramResult result = board.run(throughShell(row.redirections));
    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_FALSE(board.dir().exists("P"));
  }
}

TEST(SurroundingsTest, AStopBeforeTheUserPathIsReadWritesItsMessageToStandardOutput) {
  // Until line 3 is read the run cannot know which file is the user file:
  // a standard output opened on it gets the message like any other file.
  const std::string users = fixture::buildUserFile(smallBoard());
  struct Row {
    const char* why;
    const char* config;  // nullptr: no kstn.cfg
    const char* message;
  };
  const Row rows[] = {
      {"line 2 not a number", "X\r\nbad\r\nUSERS.DAT\r\nP\r\nC\r\n",
       "Runtime error 106 at 0001:0097.\r\n"},
      {"no kstn.cfg", nullptr, "Runtime error 002 at 0001:0024.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    dir.write("USERS.DAT", users);
    if (row.config != nullptr) dir.write("kstn.cfg", row.config);
    ProgramRun options = throughShell("1<>USERS.DAT");
    options.directory = dir.path();
    const ProgramResult result = runProgram(options);
    const std::string message = row.message;
    EXPECT_EQ(result.exitStatus, row.config != nullptr ? 106 : 2);
    EXPECT_SAME_BYTES(dir.read("USERS.DAT"), message + users.substr(message.size()));
  }
}

// Feeds `bytes` into the FIFO at `path` from another thread, as a board's
// export job would, and closes it. Gives up when no reader appears.
std::thread feedFifo(const std::string& path, std::string bytes) {
  ::signal(SIGPIPE, SIG_IGN);  // a run that stops early closes its end
  return std::thread([path, bytes = std::move(bytes)] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int fd;
    while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  });
}

TEST(SurroundingsTest, AFifoAsTheUserFileIsReadToItsWritersEnd) {
  const std::string users = fixture::buildUserFile(numberedBoard(120));
  const Listings normal = fullListings(numberedBoard(120));
  struct Row {
    const char* why;
    std::string bytes;
    const char* plainList;
    int status;
    const char* standardOutput;
  };
  const Row rows[] = {
      {"the listings of the same board in a file", users, "LIST.TXT", 0, ""},
      {"ending inside a record still stops with 100", users + "fragment", "LIST.TXT", 100,
       "Runtime error 100 at 0002:0106.\r\n"},
      {"a listing path naming the FIFO is refused: the run would read its own output", users,
       "users.fifo", 5, "Runtime error 005 at 0003:0042.\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board({});
    board.setConfig(configBytes("Test Board", "0", "users.fifo", row.plainList, "LIST.COL"));
    ASSERT_EQ(::mkfifo(board.dir().file("users.fifo").c_str(), 0644), 0);
    std::thread writer = feedFifo(board.dir().file("users.fifo"), row.bytes);
    ProgramRun options;
    options.timeoutSeconds = 30;
    const ProgramResult result = board.run(options);
    writer.join();
    ASSERT_FALSE(result.timedOut) << "the run did not see the end of the FIFO";
    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardOutput, row.standardOutput);
    if (row.status == 0) {
      EXPECT_SAME_BYTES(board.plain(), normal.plain);
      EXPECT_SAME_BYTES(board.colour(), normal.colour);
    }
  }
}

TEST(SurroundingsTest, ACharacterDeviceAsTheUserFileEndsAfterTheBoardsRecord) {
  // The zero device never ends; its size, 0, ends the pass after record 0.
  // An empty board lists nobody: the listings of a one-record user file.
  const Listings boardRecordOnly = fullListings({});
  struct Row {
    const char* why;
    const char* userFile;
    bool fromStandardInput;
  };
  const Row rows[] = {
      {"named on line 3", "/dev/zero", false},
      {"standard input", "", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Board board({});
    board.setConfig(configBytes("Test Board", "0", row.userFile, "LIST.TXT", "LIST.COL"));
    ProgramRun options;
    options.timeoutSeconds = 30;
    options.fileSizeLimit = 1 << 20;  // a run that never ends must not fill the disk
    if (row.fromStandardInput) options.stdinFile = "/dev/zero";
    const ProgramResult result = board.run(options);
    ASSERT_FALSE(result.timedOut) << "the run did not end";
    EXPECT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    EXPECT_SAME_BYTES(board.plain(), boardRecordOnly.plain);
    EXPECT_SAME_BYTES(board.colour(), boardRecordOnly.colour);
  }
}

TEST(SurroundingsTest, AKstnCfgThatIsTheZeroDeviceHoldsNoSettings) {
  // Read as its size says: no data, so the user file comes from standard
  // input (here /dev/null, which is empty: error 100) instead of the reader
  // looking for the end of line 1 for ever.
  Board board({});
  ::unlink(board.dir().file("kstn.cfg").c_str());
  ASSERT_EQ(::symlink("/dev/zero", board.dir().file("kstn.cfg").c_str()), 0);
  ProgramRun options;
  options.timeoutSeconds = 30;
  options.stdoutFile = board.dir().file("stdout.txt");
  const ProgramResult result = board.run(options);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 100);
}

// Bytes waiting in the pipe behind the read end `fd`.
int queuedBytes(int fd) {
  int queued = 0;
  ::ioctl(fd, FIONREAD, &queued);
  return queued;
}

// Runs the program with the plain listing going into a FIFO that the test
// holds open without reading, so the run blocks on a full pipe in the middle
// of its pass; then `change` is applied to the user file and the FIFO is
// drained. Returns the run's result and the plain listing read.
struct BlockedRun {
  ProgramResult result;
  std::string plain;
};

BlockedRun runBlockedOnAFullPipe(Board& board, const std::function<void()>& change) {
  const std::string fifo = board.dir().file("plain.fifo");
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  board.setConfig(configBytes("Test Board", "0", "USERS.DAT", "plain.fifo", "LIST.COL"));
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(reader, 0);
  // The smallest pipe: the run blocks after a few dozen lines.
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  EXPECT_GT(capacity, 0);

  BlockedRun blocked;
  std::thread runner([&] {
    ProgramRun options;
    options.timeoutSeconds = 60;
    options.directory = board.dir().path();
    blocked.result = runProgram(options);
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (queuedBytes(reader) < capacity && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  change();
  ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(reader, buffer, sizeof buffer)) > 0) {
    blocked.plain.append(buffer, static_cast<std::size_t>(got));
  }
  runner.join();
  ::close(reader);
  return blocked;
}

// The user lines ("    #" and the number) of a plain listing, in order.
std::vector<std::string> userLines(const std::string& plain) {
  std::vector<std::string> lines;
  for (std::string_view line : splitLines(plain)) {
    if (line.starts_with("    #")) lines.emplace_back(line);
  }
  return lines;
}

TEST(SurroundingsTest, AUserFileCutShortDuringThePassEndsItNormally) {
  const int accounts = 2000;
  const int kept = 20;
  Board board(numberedBoard(accounts));
  const BlockedRun blocked = runBlockedOnAFullPipe(board, [&] {
    ASSERT_EQ(::truncate(board.dir().file("USERS.DAT").c_str(),
                         static_cast<off_t>((kept + 1) * fixture::kRecordBytes)),
              0);
  });
  ASSERT_FALSE(blocked.result.timedOut);
  EXPECT_EQ(blocked.result.exitStatus, 0) << escapeBytes(blocked.result.standardOutput);
  EXPECT_EQ(blocked.result.standardOutput, "");

  // Every record listed was in the file when it was read: the listing is
  // the full board's, cut after some user, and then the closing block.
  const std::vector<std::string> listed = userLines(blocked.plain);
  const std::vector<std::string> all = userLines(fullListings(numberedBoard(accounts)).plain);
  ASSERT_GT(listed.size(), static_cast<std::size_t>(kept)) << "cut before the pass got there";
  ASSERT_LT(listed.size(), all.size());
  EXPECT_TRUE(std::equal(listed.begin(), listed.end(), all.begin()));
  EXPECT_NE(blocked.plain.find(std::to_string(listed.size()) + " Validated Users,"),
            std::string::npos);
  EXPECT_TRUE(blocked.plain.ends_with("@9\r\n"));
}

TEST(SurroundingsTest, AUserFileThatGrowsDuringThePassIsReadOn) {
  Board board(numberedBoard(200));
  const std::string grown = fixture::buildUserFile(numberedBoard(300));
  const BlockedRun blocked = runBlockedOnAFullPipe(board, [&] {
    const std::string path = board.dir().file("USERS.DAT");
    const std::string extra = grown.substr(readFile(path).size());
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, extra.data(), extra.size()), static_cast<ssize_t>(extra.size()));
    ::close(fd);
  });
  ASSERT_FALSE(blocked.result.timedOut);
  EXPECT_EQ(blocked.result.exitStatus, 0) << escapeBytes(blocked.result.standardOutput);
  EXPECT_SAME_BYTES(blocked.plain, fullListings(numberedBoard(300)).plain);
}

}  // namespace
}  // namespace kstn::test
