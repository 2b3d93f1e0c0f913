// Every step at which a run can stop, each reached by a real run of the
// program: the exact message a sysop would quote (location included), the
// exit status, and what each listing's path holds afterwards.
//
// Steps no real run here can reach, and why (run_faults_test.cc reaches
// each of them in-process, through the file layer's dispatch point):
// - closing kstn.cfg, closing the user file, and the close itself of a
//   listing once its last bytes are written: close() of a file on a local
//   disk does not fail on Linux. It reports only a descriptor that is not
//   open (the program's own descriptors always are), an interrupt, or an
//   I/O error of a network file system's deferred write. The last block of
//   a listing, written at its close, is reached below (the file-size limit);
//   user_file_close_test.cc fails the user file's close in-process, by
//   taking its descriptor away under it.
// - the end test of a user file on disk: it asks the file's size (fstat of
//   an open descriptor does not fail) and reads ahead, which on a local disk
//   fails only with an I/O error. Its read fails below on a socket instead.
// - too many open files in the whole system (ENFILE), a full quota (EDQUOT:
//   there are no quotas here) and an I/O error of a disk (EIO) cannot be
//   caused from a test; their numbers come from the same table as those of
//   the rows below (4, 101, 162).
// - no handle left for kstn.cfg: the loader needs that descriptor to bring
//   in the C++ runtime before the program starts. The other opens and
//   creates with no handle left are run in fault_e2e_test.cc, with the
//   read-only disks and the full disk (those need root to mount).
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"
#include "support/listing_blocks.h"
#include "support/other_user.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::RecordSpec;

constexpr std::size_t kRecord = 1567;
const std::string kOldPlain = "old plain";
const std::string kOldColour = "old colour";

std::vector<RecordSpec> threeUsers() {
  return {account("SYSOP", "Anytown", "03/15/66", 'M'),
          account("Jane", "Springfield", "12/01/70", 'F'),
          account("Bob", "Shelbyville", "01/01/80", 'M')};
}

// The offset of the start of the first line of `text` holding `needle`.
std::size_t lineHolding(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  const std::size_t end = text.rfind("\r\n", at);
  return end == std::string::npos ? 0 : end + 2;
}

// What a listing's path holds after the stop.
struct Left {
  enum Kind {
    old,           // the earlier run's text, untouched
    missing,       // nothing of that name
    empty,         // created, nothing handed over
    first,         // the first `bytes` bytes of the complete listing
    blocksBefore,  // the whole blocks of the text before the line holding `line`
    someBlocks,    // some whole blocks of the complete listing, at least one
    whole,         // the complete listing
    notAFile,      // a device or standard output
  };
  Kind kind;
  std::size_t bytes = 0;
  std::string line = "";
};

// The complete listings of the board, from a run that does not stop.
struct Complete {
  std::string plain;
  std::string colour;
};

// A case: the board is made with three users and the earlier run's
// listings at LIST.TXT and LIST.COL, then `prepare` changes it for the
// case and sets the run's options.
struct Case {
  const char* why;
  std::function<void(Board&, ProgramRun&, const Complete&)> prepare;
  bool needsRoot;
  int status;
  std::string message;  // standard output, exactly
  std::string plainPath;
  Left plain;
  std::string colourPath;
  Left colour;
  bool summaryShown = false;
  // For a case whose standard output is a file: that file's expected bytes.
  std::string outputFile = "";
  Left output = {Left::notAFile};
};

void expectLeft(Board& board, const std::string& path, const Left& left,
                const std::string& complete, const std::string& old) {
  const std::string what = contentOrMissing(board.dir().file(path));
  switch (left.kind) {
    case Left::old:
      EXPECT_EQ(what, old);
      break;
    case Left::missing:
      EXPECT_EQ(what, "<missing>");
      break;
    case Left::empty:
      EXPECT_EQ(what, "");
      break;
    case Left::first:
      ASSERT_LE(left.bytes, complete.size());
      EXPECT_SAME_BYTES(what, complete.substr(0, left.bytes));
      break;
    case Left::blocksBefore: {
      const std::size_t length = wholeBlocks(lineHolding(complete, left.line));
      ASSERT_GT(length, 0u) << "the case must hand over at least a block";
      EXPECT_SAME_BYTES(what, complete.substr(0, length));
      break;
    }
    case Left::someBlocks:
      EXPECT_EQ(what.size() % kBlock, 0u);
      EXPECT_GT(what.size(), 0u);
      EXPECT_SAME_BYTES(what, complete.substr(0, what.size()));
      break;
    case Left::whole:
      EXPECT_SAME_BYTES(what, complete);
      break;
    case Left::notAFile:
      break;
  }
}

// For a run as another user: a copy of the program that user can reach, a
// directory it may enter but not write, kstn.cfg it may read and a user
// file it may open for writing, unless the case takes one of them away.
void asNobody(Board& board, ProgramRun& options) {
  options.program = board.dir().file("kstnlist");
  std::filesystem::copy_file(programPath(), options.program);
  ::chmod(options.program.c_str(), 0755);
  ::chmod(board.dir().path().c_str(), 0755);
  ::chmod(board.dir().file("kstn.cfg").c_str(), 0644);
  ::chmod(board.dir().file("USERS.DAT").c_str(), 0666);
  options.asUser = kNobody;
}

// A socket as standard input: the board's record 0 and whatever follows
// arrive, then the other end is gone with bytes it never read, so the next
// read reports the connection reset (104).
struct ResetSocket {
  int programEnd = -1;
  ~ResetSocket() {
    if (programEnd >= 0) ::close(programEnd);
  }
  void feed(const std::string& bytes) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    programEnd = ends[0];
    // One byte the test's end will never read: closing an end that still
    // holds unread bytes resets the connection instead of ending it.
    ASSERT_EQ(::write(ends[0], "x", 1), 1);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(ends[1], bytes.data() + done, bytes.size() - done);
      ASSERT_GT(put, 0);
      done += static_cast<std::size_t>(put);
    }
    ::close(ends[1]);
  }
};

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void config(Board& board, const std::string& listMode, const std::string& userPath,
            const std::string& plainPath, const std::string& colourPath) {
  board.setConfig(configBytes("Test Board", listMode, userPath, plainPath, colourPath));
}

std::string userFileOf(const std::vector<RecordSpec>& users) {
  return fixture::buildUserFile(users);
}

// Runs the rows of the table that need another user (`rowsNeedingRoot`) or
// those that do not.
void runStopTable(bool rowsNeedingRoot) {
  const std::vector<RecordSpec> users = threeUsers();
  Complete complete;
  {
    Board board(users);
    const ProgramResult result = board.run();
    ASSERT_EQ(result.exitStatus, 0) << escapeBytes(result.standardOutput);
    complete = {board.plain(), board.colour()};
  }
  // The closes' cases need a rest after the whole blocks, and the plain
  // listing closed in full before the colour one fails.
  ASSERT_NE(complete.plain.size() % kBlock, 0u);
  ASSERT_NE(complete.colour.size() % kBlock, 0u);
  ASSERT_LT(complete.plain.size(), wholeBlocks(complete.colour.size()));
  ASSERT_GT(complete.plain.size(), 300u);

  // Shared pieces of the cases.
  const Left old{Left::old};
  const Left missing{Left::missing};
  const Left empty{Left::empty};
  const Left notAFile{Left::notAFile};
  const Left beforeUsers{Left::blocksBefore, 0, "SYSOP"};
  // A descriptor that cannot be read (EINVAL, 22).
  Descriptor epoll{::epoll_create1(0)};
  ASSERT_GE(epoll.fd, 0);
  ResetSocket resetAfterBoard;
  ResetSocket resetInJane;

  const std::vector<Case> cases = {
      // The configuration.
      {"kstn.cfg does not exist",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::remove(b.dir().file("kstn.cfg"));
       },
       false, 2, "Runtime error 002 at 0001:0024.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"kstn.cfg the sysop may not read",
       [](Board& b, ProgramRun& o, const Complete&) {
         asNobody(b, o);
         ::chmod(b.dir().file("kstn.cfg").c_str(), 0200);
       },
       true, 5, "Runtime error 005 at 0001:0024.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"kstn.cfg is a directory: it opens, and its read fails",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::remove(b.dir().file("kstn.cfg"));
         std::filesystem::create_directory(b.dir().file("kstn.cfg"));
       },
       false, 5, "Runtime error 005 at 0001:0061.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"line 2 is not a number",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "1x", "USERS.DAT", "LIST.TXT", "LIST.COL");
       },
       false, 106, "Runtime error 106 at 0001:0097.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"line 2 is empty and the number is looked for on the path's line",
       [](Board& b, ProgramRun&, const Complete&) {
         b.setConfig("Test Board\r\n\r\nUSERS.DAT\r\nLIST.TXT\r\nLIST.COL\r\n");
       },
       false, 106, "Runtime error 106 at 0001:0097.\r\n", "LIST.TXT", old, "LIST.COL", old},

      // The user file: its open.
      {"the user file does not exist",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::remove(b.dir().file("USERS.DAT"));
       },
       false, 2, "Runtime error 002 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the user file is missing from a directory that exists",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::create_directory(b.dir().file("adir"));
         config(b, "0", "adir/USERS.DAT", "LIST.TXT", "LIST.COL");
       },
       false, 2, "Runtime error 002 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the user file is missing from the root directory",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "/KSTN-NO-SUCH-USERS.DAT", "LIST.TXT", "LIST.COL");
       },
       false, 2, "Runtime error 002 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"a directory of the user file's path does not exist",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "nodir/USERS.DAT", "LIST.TXT", "LIST.COL");
       },
       false, 3, "Runtime error 003 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the user file's path is a directory",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::create_directory(b.dir().file("adir"));
         config(b, "0", "adir", "LIST.TXT", "LIST.COL");
       },
       false, 5, "Runtime error 005 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the user file's path is a link to itself",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::create_symlink("loop", b.dir().file("loop"));
         config(b, "0", "loop", "LIST.TXT", "LIST.COL");
       },
       false, 3, "Runtime error 003 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"a user file the sysop may not read",
       [](Board& b, ProgramRun& o, const Complete&) {
         asNobody(b, o);
         ::chmod(b.dir().file("USERS.DAT").c_str(), 0200);
       },
       true, 5, "Runtime error 005 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"a user file the sysop may read but not write",
       [](Board& b, ProgramRun& o, const Complete&) {
         asNobody(b, o);
         ::chmod(b.dir().file("USERS.DAT").c_str(), 0444);
       },
       true, 5, "Runtime error 005 at 0002:0031.\r\n", "LIST.TXT", old, "LIST.COL", old},

      // The user file: its reads and its end test. The header has been
      // written by then; only its whole blocks reached the disk.
      {"an empty user file: the board's record cannot be read",
       [](Board& b, ProgramRun&, const Complete&) { b.setUserFile(""); }, false, 100,
       "Runtime error 100 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL", beforeUsers},
      {"a user file of one byte",
       [](Board& b, ProgramRun&, const Complete&) { b.setUserFile("\x05"); }, false, 100,
       "Runtime error 100 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL", beforeUsers},
      {"a byte short of the board's record",
       [users](Board& b, ProgramRun&, const Complete&) {
         b.setUserFile(userFileOf(users).substr(0, kRecord - 1));
       },
       false, 100, "Runtime error 100 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL",
       beforeUsers},
      {"the board's record and one byte: the byte begins a record that never ends",
       [users](Board& b, ProgramRun&, const Complete&) {
         b.setUserFile(userFileOf(users).substr(0, kRecord + 1));
       },
       false, 100, "Runtime error 100 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL",
       beforeUsers},
      {"a trailing fragment after the first two users",
       [users](Board& b, ProgramRun&, const Complete&) {
         b.setUserFile(userFileOf(users).substr(0, 3 * kRecord + 100));
       },
       false, 100, "Runtime error 100 at 0002:0106.\r\n", "LIST.TXT",
       Left{Left::blocksBefore, 0, "Bob"}, "LIST.COL", Left{Left::blocksBefore, 0, "Bob"}},
      {"the user file on standard input is a directory: the first read fails",
       [](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "", "LIST.TXT", "LIST.COL");
         std::filesystem::create_directory(b.dir().file("adir"));
         o.stdinFile = b.dir().file("adir");
       },
       false, 5, "Runtime error 005 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL",
       beforeUsers},
      {"the user file on standard input cannot be read at all: the system's number, in "
       "three digits",
       [&epoll](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "", "LIST.TXT", "LIST.COL");
         o.stdinDescriptor = epoll.fd;
       },
       false, 22, "Runtime error 022 at 0002:0106.\r\n", "LIST.TXT", beforeUsers, "LIST.COL",
       beforeUsers},
      {"the user file on a socket reset in the middle of a record",
       [users, &resetInJane](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "", "LIST.TXT", "LIST.COL");
         resetInJane.feed(userFileOf(users).substr(0, 2 * kRecord + 100));
         o.stdinDescriptor = resetInJane.programEnd;
       },
       false, 104, "Runtime error 104 at 0002:0106.\r\n", "LIST.TXT",
       Left{Left::blocksBefore, 0, "Jane"}, "LIST.COL", Left{Left::blocksBefore, 0, "Jane"}},
      {"the user file on a socket reset after the board's record: the end test fails",
       [users, &resetAfterBoard](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "", "LIST.TXT", "LIST.COL");
         resetAfterBoard.feed(userFileOf(users).substr(0, kRecord));
         o.stdinDescriptor = resetAfterBoard.programEnd;
       },
       false, 104, "Runtime error 104 at 0002:00D8.\r\n", "LIST.TXT", beforeUsers, "LIST.COL",
       beforeUsers},

      // The listings' creates.
      {"the plain listing in a directory that does not exist",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "nodir/LIST.TXT", "LIST.COL");
       },
       false, 3, "Runtime error 003 at 0003:0042.\r\n", "nodir/LIST.TXT", missing, "LIST.COL", old},
      {"the plain listing's path is a directory",
       [](Board& b, ProgramRun&, const Complete&) {
         std::filesystem::create_directory(b.dir().file("adir"));
         config(b, "0", "USERS.DAT", "adir", "LIST.COL");
       },
       false, 5, "Runtime error 005 at 0003:0042.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the plain listing's path names the user file",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "./USERS.DAT", "LIST.COL");
       },
       false, 5, "Runtime error 005 at 0003:0042.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the colour listing's path names kstn.cfg: the plain one is emptied",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "LIST.TXT", "kstn.cfg");
       },
       false, 5, "Runtime error 005 at 0003:0079.\r\n", "LIST.TXT", empty, "LIST.COL", old},
      {"an earlier plain listing the sysop may not write",
       [](Board& b, ProgramRun& o, const Complete&) {
         asNobody(b, o);
         ::chmod(b.dir().file("LIST.TXT").c_str(), 0444);
       },
       true, 5, "Runtime error 005 at 0003:0042.\r\n", "LIST.TXT", old, "LIST.COL", old},
      {"the colour listing in a directory that does not exist: the plain one is emptied",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "LIST.TXT", "nodir/LIST.COL");
       },
       false, 3, "Runtime error 003 at 0003:0079.\r\n", "LIST.TXT", empty, "nodir/LIST.COL",
       missing},
      {"an earlier colour listing the sysop may not write",
       [](Board& b, ProgramRun& o, const Complete&) {
         asNobody(b, o);
         ::chmod(b.dir().file("LIST.TXT").c_str(), 0666);
         ::chmod(b.dir().file("LIST.COL").c_str(), 0444);
       },
       true, 5, "Runtime error 005 at 0003:0079.\r\n", "LIST.TXT", empty, "LIST.COL", old},

      // The listings' writes at a block. The colour listing is the longer
      // one, so under one limit for both it fails first; the colour listing
      // on the null device leaves the limit to the plain one alone.
      {"the plain listing's block does not fit under the file-size limit",
       [](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "USERS.DAT", "LIST.TXT", "/dev/null");
         o.fileSizeLimit = 300;
       },
       false, 101, "Runtime error 101 at 0004:0135.\r\n", "LIST.TXT", Left{Left::first, 300},
       "/dev/null", notAFile},
      {"the plain listing on a full device: its first piece fails",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "/dev/full", "LIST.COL");
       },
       false, 101, "Runtime error 101 at 0004:0135.\r\n", "/dev/full", notAFile, "LIST.COL", empty},
      {"the colour listing's block does not fit under the file-size limit",
       [](Board&, ProgramRun& o, const Complete&) { o.fileSizeLimit = 300; }, false, 101,
       "Runtime error 101 at 0004:0172.\r\n", "LIST.TXT", Left{Left::someBlocks}, "LIST.COL",
       Left{Left::first, 300}},
      {"the colour listing on a full device",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "LIST.TXT", "/dev/full");
       },
       false, 101, "Runtime error 101 at 0004:0172.\r\n", "LIST.TXT", empty, "/dev/full", notAFile},

      // The writes at the closes, after the summary: each listing's whole
      // blocks fit under the limit and the rest does not.
      {"the plain listing's last bytes do not fit at its close",
       [](Board& b, ProgramRun& o, const Complete& c) {
         config(b, "0", "USERS.DAT", "LIST.TXT", "/dev/null");
         o.fileSizeLimit = static_cast<long>(wholeBlocks(c.plain.size()));
       },
       false, 101, "Runtime error 101 at 0004:01E4.\r\n", "LIST.TXT",
       Left{Left::first, wholeBlocks(complete.plain.size())}, "/dev/null", notAFile, true},
      {"the colour listing's last bytes do not fit at its close",
       [](Board&, ProgramRun& o, const Complete& c) {
         o.fileSizeLimit = static_cast<long>(wholeBlocks(c.colour.size()));
       },
       false, 101, "Runtime error 101 at 0004:021B.\r\n", "LIST.TXT", Left{Left::whole}, "LIST.COL",
       Left{Left::first, wholeBlocks(complete.colour.size())}, true},

      // A listing on standard output, and the failure message there too.
      {"the plain listing on standard output, the colour listing cannot be created: "
       "the message alone, nothing of the listing yet",
       [](Board& b, ProgramRun&, const Complete&) {
         config(b, "0", "USERS.DAT", "", "nodir/LIST.COL");
       },
       false, 3, "Runtime error 003 at 0003:0079.\r\n", "LIST.TXT", old, "nodir/LIST.COL", missing},
      {"the plain listing on a standard output that is a full device: the message cannot "
       "be written either, the status tells",
       [](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "USERS.DAT", "", "LIST.COL");
         o.stdoutFile = "/dev/full";
       },
       false, 101, "", "LIST.TXT", old, "LIST.COL", empty},
      {"the plain listing on a standard output that is a file under the limit: it holds "
       "the listing's bytes up to the limit and no message",
       [](Board& b, ProgramRun& o, const Complete&) {
         config(b, "0", "USERS.DAT", "", "/dev/null");
         o.stdoutFile = b.dir().file("out.txt");
         o.fileSizeLimit = 300;
       },
       false, 101, "", "LIST.TXT", old, "/dev/null", notAFile, false, "out.txt",
       Left{Left::first, 300}},
      {"kstn.cfg does not exist and standard output is a full device: the status alone",
       [](Board& b, ProgramRun& o, const Complete&) {
         std::filesystem::remove(b.dir().file("kstn.cfg"));
         o.stdoutFile = "/dev/full";
       },
       false, 2, "", "LIST.TXT", old, "LIST.COL", old},
  };

  std::vector<std::string> notRun;
  for (const Case& row : cases) {
    if (row.needsRoot != rowsNeedingRoot) continue;
    SCOPED_TRACE(row.why);
    if (row.needsRoot && ::geteuid() != 0) {
      notRun.push_back(row.why);
      continue;
    }
    Board board(users);
    board.dir().write("LIST.TXT", kOldPlain);
    board.dir().write("LIST.COL", kOldColour);
    ProgramRun options;
    options.withTerminal = true;
    row.prepare(board, options, complete);
    if (options.asUser && !userCanReach(kNobody, {board.dir().path()})) {
      notRun.push_back(std::string(row.why) + " (uid 65534 cannot reach " + board.dir().path() +
                       ")");
      continue;
    }
    const ProgramResult result = board.run(options);

    EXPECT_EQ(result.exitStatus, row.status);
    EXPECT_EQ(result.standardOutput, row.message) << escapeBytes(result.standardOutput);
    EXPECT_EQ(result.terminal.find("Runtime error"), std::string::npos)
        << "the message goes to standard output, not to the screen";
    EXPECT_EQ(result.terminal.find("Wrote") != std::string::npos, row.summaryShown)
        << escapeBytes(result.terminal);
    expectLeft(board, row.plainPath, row.plain, complete.plain, kOldPlain);
    expectLeft(board, row.colourPath, row.colour, complete.colour, kOldColour);
    if (!row.outputFile.empty()) {
      expectLeft(board, row.outputFile, row.output, complete.plain, "");
    }
    // A path the case moved elsewhere keeps the earlier run's listing.
    if (row.plainPath != "LIST.TXT") {
      EXPECT_EQ(board.dir().read("LIST.TXT"), kOldPlain);
    }
    if (row.colourPath != "LIST.COL") {
      EXPECT_EQ(board.dir().read("LIST.COL"), kOldColour);
    }
  }
  if (!notRun.empty()) {
    std::string list;
    for (const std::string& why : notRun) list += "\n  " + why;
    GTEST_SKIP() << "cases that need root to run as uid 65534, not run:" << list;
  }
}

TEST(StopTableTest, EveryStepStopsWithItsMessageItsStatusAndTheFilesItLeaves) {
  runStopTable(false);
}

// The stops only a sysop without some right meets: run as uid 65534, which
// takes root to become.
TEST(StopTableTest, FilesTheSysopMayNotReadOrWrite) { runStopTable(true); }

}  // namespace
}  // namespace kstn::test
