// kstnlist --check on real boards, as the board's user would run it before
// the night (uid 65534 owning the board when the suite runs as root, for
// whom permissions would not count; the user running the suite
// otherwise): each problem with its exact report and its status, and
// nothing of the board changed by it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/bytes.h"
#include "support/other_user.h"

namespace kstn::test {
namespace {

using fixture::account;
using fixture::RecordSpec;

// Bytes in one record of the user file. The file built from three accounts is expected to hold
// four records, so the case with 100 stray bytes reports 4 * 1567 + 100 = 6368.
constexpr std::size_t kRecord = 1567;
const std::string kOldPlain = "old plain";
const std::string kOldColour = "old colour";
const std::string kComplete = "Tonight's run would complete.\n";
// The closing line when there is a "Not as meant" but no "Stop". With both, as in the case of LF
// line ends, the stop wins and wouldStop ends the report.
const std::string kNotAsMeant =
    "Tonight's run would complete, but not as meant: see the lines above (status 241).\n";

// The status is written without leading zeros here, while the "Stop" lines give it in three
// digits: "Stop 002" goes with "status 2".
std::string wouldStop(int status) {
  return "Tonight's run would not complete: it would stop with status " + std::to_string(status) +
         " at the first \"Stop\" above.\n";
}

// Both the boards and the user file built in the first test come from this list, so the size
// expected for the damaged file follows from the same accounts.
std::vector<RecordSpec> threeUsers() {
  return {account("SYSOP", "Anytown", "03/15/66", 'M'),
          account("Jane", "Springfield", "12/01/70", 'F'),
          account("Bob", "Shelbyville", "01/01/80", 'M')};
}

// The user the check runs as, as its messages name it.
unsigned boardUser() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

// The name is added only where the system's user database has one for the uid: "uid 65534
// (nobody)" on one machine, the bare "uid 65534" on another. The reports are compared byte for
// byte, so this text has to match the check's own wording.
std::string who() {
  const unsigned uid = boardUser();
  std::string text = "uid " + std::to_string(uid);
  if (const passwd* entry = ::getpwuid(uid)) text += std::string(" (") + entry->pw_name + ")";
  return text;
}

void config(Board& board, const std::string& userPath, const std::string& plainPath,
            const std::string& colourPath) {
  board.setConfig(configBytes("Test Board", "0", userPath, plainPath, colourPath));
}

// The board as its own user has it: as root, a copy of the program the
// user can run and every file of the board given to uid 65534, modes kept.
// False when that user cannot reach the board's folder.
bool asBoardUser(Board& board, ProgramRun& options) {
  // For a user other than root the modes count already, and the files are that user's own, so the
  // options stay as they are.
  if (::geteuid() != 0) return true;
  // The copy goes into the board's folder, so the walk below hands it over with the rest. It also
  // means that a board can be given only once: copy_file throws when the target is there.
  options.program = board.dir().file("kstnlist");
  std::filesystem::copy_file(programPath(), options.program);
  ::chmod(options.program.c_str(), 0755);
  // The walk yields what is in the folder but not the folder itself, so that is given first.
  // Without it the user could not make a listing there.
  bool given = ::lchown(board.dir().path().c_str(), kNobody, kNobody) == 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.dir().path())) {
    // lchown changes a link itself and not what it points to. After the first failure the &&
    // leaves the remaining entries alone, and the expectation below reports it once.
    given = given && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
  }
  // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and this
  // function returns a bool.
  EXPECT_TRUE(given) << "the board given to uid " << kNobody;
  options.asUser = kNobody;
  // Owning the folder is not enough: each folder above it must let the user pass as well. The
  // callers skip the test when one does not.
  return userCanReach(kNobody, {board.dir().path()});
}

// A board of three users, its kstn.cfg naming USERS.DAT, LIST.TXT and
// LIST.COL, and the earlier run's listings there.
struct CheckBoard {
  // Built before the constructor's body runs, so the folder exists when the two old listings are
  // written into it.
  Board board{threeUsers()};
  CheckBoard() {
    board.dir().write("LIST.TXT", kOldPlain);
    board.dir().write("LIST.COL", kOldColour);
  }
};

// One problem and its outcome. prepare starts from a ready CheckBoard and runs before the board
// changes owner. status is the check's own exit status: 0 with nothing but notes, 241 with
// something not as meant, or else the number of the first "Stop".
struct Case {
  const char* why;
  std::function<void(Board&, ProgramRun&)> prepare;
  int status;
  std::string report;  // standard output, exactly
};

TEST(CheckTest, EachProblemWithWhatToDoAndTheStatusTheRunWouldStopWith) {
  // Taken once, ahead of the table, because the reports about permissions carry this text inside
  // them.
  const std::string w = who();
  const std::string userFile = fixture::buildUserFile(threeUsers());
  const std::vector<Case> cases = {
      // All is well.
      {"a board ready for tonight", [](Board&, ProgramRun&) {}, 0, kComplete},
      {"the first night: no listing yet, their folder takes them",
       [](Board& b, ProgramRun&) {
         // With both listings gone, what counts is whether the board's user may make files in the
         // folder. That needs no remark, so the report is the closing line alone.
         std::filesystem::remove(b.dir().file("LIST.TXT"));
         std::filesystem::remove(b.dir().file("LIST.COL"));
       },
       0, kComplete},
      {"the listings in a folder of their own",
       [](Board& b, ProgramRun&) {
         // The folder is there but the listings in it are not, so this is the first night again,
         // one level down.
         std::filesystem::create_directory(b.dir().file("text"));
         config(b, "USERS.DAT", "text/LIST.TXT", "text/LIST.COL");
       },
       0, kComplete},

      // kstn.cfg.
      {"no kstn.cfg in the current folder",
       [](Board& b, ProgramRun&) { std::filesystem::remove(b.dir().file("kstn.cfg")); }, 2,
       "Stop 002: kstn.cfg is not in this folder: run kstnlist, and this check, from the "
       "board's folder, where kstn.cfg is (a cron job or a service must change there first).\n" +
           wouldStop(2)},
      {"kstn.cfg the board's user may not read",
       [](Board& b, ProgramRun&) { ::chmod(b.dir().file("kstn.cfg").c_str(), 0200); }, 5,
       "Stop 005: kstn.cfg: " + w + " may not read it: let that user read it.\n" + wouldStop(5)},
      {"line 2 is not a number",
       [](Board& b, ProgramRun&) {
         // "1x" starts with a digit, so the case shows that the whole line has to be a number and
         // not just its start.
         b.setConfig(configBytes("Test Board", "1x", "USERS.DAT", "LIST.TXT", "LIST.COL"));
       },
       106,
       "Stop 106: kstn.cfg: the list mode, line 2, is not a number: write 0 for the Sex and "
       "Age columns or 1 for the Last Call Date (an empty line 2 takes the number from the next "
       "line).\n" +
           wouldStop(106)},
      {"LF line ends, run as cron runs it (standard input the null device): the user file "
       "would be read from it, both listings written to standard output",
       [](Board& b, ProgramRun&) { b.setConfig("Test Board\n0\nUSERS.DAT\nLIST.TXT\nLIST.COL\n"); },
       100,
       "Not as meant: kstn.cfg has LF line ends, and only a CR ends a line: the board's name "
       "takes the whole file (or all up to the first CR), and the lines after it are empty or "
       "shifted. Save it with CR LF line ends: unix2dos kstn.cfg (Debian's package dos2unix).\n"
       "Note: the plain listing (line 4 is empty) goes to standard output.\n"
       "Note: the colour listing (line 5 is empty) goes to standard output.\n"
       "Not as meant: both listings go to standard output (lines 4 and 5 are empty), one after "
       "the other line by line: name the two files on lines 4 and 5.\n"
       "Stop 100: the user file (line 3 is empty) is standard input, and that is a terminal or "
       "a device (for a cron job or a service, the null device): the run would wait for "
       "typing, or find no user file at all. Name the user file on line 3.\n" +
           wouldStop(100)},
      {"a byte-order mark in front of the board's name",
       [](Board& b, ProgramRun&) {
         // The mark goes in front of an otherwise good file with CR LF line ends, so the report
         // has this one remark and the status is 241, not a stop.
         b.setConfig("\xEF\xBB\xBF" +
                     configBytes("Test Board", "0", "USERS.DAT", "LIST.TXT", "LIST.COL"));
       },
       241,
       "Not as meant: kstn.cfg starts with a byte-order mark (it was saved as UTF-8 with BOM): "
       "the title would start with its three bytes. Save it as ANSI, or UTF-8 without BOM.\n" +
           kNotAsMeant},
      {"CR line ends alone: read right, but no DOS text file",
       [](Board& b, ProgramRun&) { b.setConfig("Test Board\r0\rUSERS.DAT\rLIST.TXT\rLIST.COL\r"); },
       241,
       "Not as meant: kstn.cfg: a line ends in CR alone (an editor's own line ends, or CR LF "
       "given twice as CR CR LF, which adds an empty line and moves the settings after it "
       "down): save it with one CR LF at the end of each line.\n" +
           kNotAsMeant},
      {"CR CR LF (unix2dos run twice): the paths move down a line, the user file to standard "
       "input and the user file's name to line 4",
       [](Board& b, ProgramRun&) {
         b.setConfig("Test Board\r\r\n0\r\r\nUSERS.DAT\r\r\nLIST.TXT\r\r\nLIST.COL\r\r\n");
       },
       100,
       "Not as meant: kstn.cfg: a line ends in CR alone (an editor's own line ends, or CR LF "
       "given twice as CR CR LF, which adds an empty line and moves the settings after it "
       "down): save it with one CR LF at the end of each line.\n"
       "Note: the colour listing (line 5 is empty) goes to standard output.\n"
       "Stop 100: the user file (line 3 is empty) is standard input, and that is a terminal or "
       "a device (for a cron job or a service, the null device): the run would wait for "
       "typing, or find no user file at all. Name the user file on line 3.\n" +
           wouldStop(100)},
      {"a board's name past the title's room",
       [](Board& b, ProgramRun&) {
         // One byte more than the 225 the title keeps, the shortest name that is reported. The run
         // would still complete, hence 241.
         b.setConfig(configBytes(std::string(226, 'N'), "0", "USERS.DAT", "LIST.TXT", "LIST.COL"));
       },
       241,
       "Not as meant: kstn.cfg: the board's name, line 1, is 226 bytes long: the title keeps "
       "only its first 225. Shorten it.\n" +
           kNotAsMeant},
      {"a path past the 79 bytes used",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", std::string(90, 'L'), "LIST.COL"); }, 241,
       "Not as meant: kstn.cfg: the path on line 4 is 90 bytes long, and only its first 79 are "
       "used: \"" +
           std::string(79, 'L') + "\". Use a shorter path.\n" + kNotAsMeant},

      // The user file.
      {"the user file does not exist",
       [](Board& b, ProgramRun&) { std::filesystem::remove(b.dir().file("USERS.DAT")); }, 2,
       "Stop 002: the user file \"USERS.DAT\" (line 3) does not exist: name the board's user "
       "file (a path is taken from the board's folder).\n" +
           wouldStop(2)},
      {"a folder of the user file's path does not exist",
       [](Board& b, ProgramRun&) { config(b, "data/USERS.DAT", "LIST.TXT", "LIST.COL"); }, 3,
       "Stop 003: the user file \"data/USERS.DAT\" (line 3): a folder on its path does not "
       "exist: name the board's user file (a path is taken from the board's folder).\n" +
           wouldStop(3)},
      {"a read-only user file: the run opens it for writing",
       [](Board& b, ProgramRun&) { ::chmod(b.dir().file("USERS.DAT").c_str(), 0444); }, 5,
       "Stop 005: the user file \"USERS.DAT\" (line 3): " + w +
           " may not open it for reading and writing, and the run opens the user file so, as "
           "the board does (it never writes it): let that user read and write it.\n" +
           wouldStop(5)},
      {"the user file's path is a folder",
       [](Board& b, ProgramRun&) {
         // The path exists, so the status is 5 and not the 2 of a missing file.
         std::filesystem::create_directory(b.dir().file("data"));
         config(b, "data", "LIST.TXT", "LIST.COL");
       },
       5,
       "Stop 005: the user file \"data\" (line 3) is a folder: name the user file in it.\n" +
           wouldStop(5)},
      {"a user file of no whole number of records",
       [userFile](Board& b, ProgramRun&) { b.setUserFile(userFile + std::string(100, 'x')); }, 100,
       "Stop 100: the user file \"USERS.DAT\" (line 3) holds " + std::to_string(4 * kRecord + 100) +
           " bytes, not whole records of 1567: it is empty, cut short, or still being "
           "written.\n" +
           wouldStop(100)},
      {"the user file is a FIFO: named, not opened",
       [](Board& b, ProgramRun&) {
         // A failed ASSERT in a lambda leaves only the lambda: the case is marked as failed, but
         // the loop goes on and runs the check all the same. The mode is cut by the umask, and the
         // owner's read and write bits are what the check needs.
         ASSERT_EQ(::mkfifo(b.dir().file("USERS.FIFO").c_str(), 0666), 0);
         config(b, "USERS.FIFO", "LIST.TXT", "LIST.COL");
       },
       0,
       "Note: the user file \"USERS.FIFO\" (line 3) is a FIFO: the run reads what a program "
       "writes into it, and waits for one.\n" +
           kComplete},

      // The listings.
      {"a folder of the plain listing's path does not exist",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", "text/LIST.TXT", "LIST.COL"); }, 3,
       "Stop 003: the plain listing \"text/LIST.TXT\" (line 4): a folder on its path does not "
       "exist: make the folder, or name another.\n" +
           wouldStop(3)},
      {"a folder of the colour listing's path does not exist",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", "LIST.TXT", "text/LIST.COL"); }, 3,
       "Stop 003: the colour listing \"text/LIST.COL\" (line 5): a folder on its path does not "
       "exist: make the folder, or name another.\n" +
           wouldStop(3)},
      {"the plain listing's path is a folder",
       [](Board& b, ProgramRun&) {
         std::filesystem::create_directory(b.dir().file("text"));
         config(b, "USERS.DAT", "text", "LIST.COL");
       },
       5,
       "Stop 005: the plain listing \"text\" (line 4) is a folder: name a file in it.\n" +
           wouldStop(5)},
      {"an earlier plain listing the board's user may not write",
       [](Board& b, ProgramRun&) { ::chmod(b.dir().file("LIST.TXT").c_str(), 0444); }, 5,
       "Stop 005: the plain listing \"LIST.TXT\" (line 4): " + w +
           " may not write it, and the run empties and writes it anew: let that user write "
           "it, or remove it.\n" +
           wouldStop(5)},
      {"a folder the listings would be made in that the board's user may not write",
       [](Board& b, ProgramRun&) {
         // The folder is given to the board's user later with its mode kept, so that user owns it
         // and still may not write it. Neither listing exists in it, so each needs a new file and
         // each gets its own "Stop", with one closing line for both.
         std::filesystem::create_directory(b.dir().file("text"));
         ::chmod(b.dir().file("text").c_str(), 0555);
         config(b, "USERS.DAT", "text/LIST.TXT", "text/LIST.COL");
       },
       5,
       "Stop 005: the plain listing \"text/LIST.TXT\" (line 4): " + w +
           " may not make a file in its folder: let that user write the folder.\n"
           "Stop 005: the colour listing \"text/LIST.COL\" (line 5): " +
           w + " may not make a file in its folder: let that user write the folder.\n" +
           wouldStop(5)},
      {"the plain listing names the user file by another spelling",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", "./USERS.DAT", "LIST.COL"); }, 5,
       "Stop 005: the plain listing \"./USERS.DAT\" (line 4) is the user file, which the run "
       "only reads: the run refuses to empty it. Name another file.\n" +
           wouldStop(5)},
      {"the colour listing names kstn.cfg",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", "LIST.TXT", "kstn.cfg"); }, 5,
       "Stop 005: the colour listing \"kstn.cfg\" (line 5) is kstn.cfg, which the run only "
       "reads: the run refuses to empty it. Name another file.\n" +
           wouldStop(5)},
      {"two listings on one file that does not exist yet",
       [](Board& b, ProgramRun&) {
         // With LIST.TXT gone there is no file whose identity could be compared, so the two names
         // have to be known as one by their folder and last part. The old LIST.COL stays, but no
         // line names it.
         std::filesystem::remove(b.dir().file("LIST.TXT"));
         config(b, "USERS.DAT", "LIST.TXT", "./LIST.TXT");
       },
       5,
       "Stop 005: the colour listing \"./LIST.TXT\" (line 5) is the same file as the plain "
       "listing \"LIST.TXT\" (line 4): the two would write over each other. Name two files.\n" +
           wouldStop(5)},
      {"both listings on standard output",
       [](Board& b, ProgramRun&) { config(b, "USERS.DAT", "", ""); }, 241,
       "Note: the plain listing (line 4 is empty) goes to standard output.\n"
       "Note: the colour listing (line 5 is empty) goes to standard output.\n"
       "Not as meant: both listings go to standard output (lines 4 and 5 are empty), one after "
       "the other line by line: name the two files on lines 4 and 5.\n" +
           kNotAsMeant},
      {"the colour listing on the null device, the plain one a FIFO: named, not opened",
       [](Board& b, ProgramRun&) {
         // Opening a FIFO for writing waits for a reader, and there is none here: a check that
         // opened it would run into the time limit. Both remarks are notes, so the status stays 0.
         ASSERT_EQ(::mkfifo(b.dir().file("LIST.FIFO").c_str(), 0666), 0);
         config(b, "USERS.DAT", "LIST.FIFO", "/dev/null");
       },
       0,
       "Note: the plain listing \"LIST.FIFO\" (line 4) is a FIFO: the run writes the listing "
       "into it, and waits for a reader.\n"
       "Note: the colour listing \"/dev/null\" (line 5) is a device: the listing goes to it as "
       "it is written, and no file keeps it.\n" +
           kComplete},

      // Several at once: every one told, the run's first stop the status.
      {"a read-only user file, a missing folder and a folder for a listing",
       [](Board& b, ProgramRun&) {
         ::chmod(b.dir().file("USERS.DAT").c_str(), 0444);
         std::filesystem::create_directory(b.dir().file("text"));
         config(b, "USERS.DAT", "nodir/LIST.TXT", "text");
       },
       5,
       "Stop 005: the user file \"USERS.DAT\" (line 3): " + w +
           " may not open it for reading and writing, and the run opens the user file so, as "
           "the board does (it never writes it): let that user read and write it.\n"
           "Stop 003: the plain listing \"nodir/LIST.TXT\" (line 4): a folder on its path does "
           "not exist: make the folder, or name another.\n"
           "Stop 005: the colour listing \"text\" (line 5) is a folder: name a file in it.\n" +
           wouldStop(5)},
  };

  for (const Case& row : cases) {
    SCOPED_TRACE(row.why);
    // A new board for each case, because prepare removes files, changes modes and rewrites
    // kstn.cfg, and none of that may reach the next case.
    CheckBoard board;
    ProgramRun options;
    options.arguments = {"--check"};
    // The terminal is there so that the expectation of an empty screen below means something: the
    // check has one to write to and leaves it alone.
    options.withTerminal = true;
    options.timeoutSeconds = 20;  // a FIFO opened would wait for ever
    // This has to come before asBoardUser, which gives away what it finds in the folder. A file or
    // folder made afterwards would still belong to root, and the permission cases would report
    // something else.
    row.prepare(board.board, options);
    if (!asBoardUser(board.board, options)) {
      // The skip returns from the whole test, so the cases after this one are not run either. They
      // would use the same kind of folder and fail in the same way.
      GTEST_SKIP() << "uid " << kNobody << " cannot reach " << board.board.dir().path();
    }
    const ProgramResult result = board.board.run(options);
    EXPECT_EQ(result.exitStatus, row.status);
    // The whole report is compared, so a remark too many, one missing or two in another order
    // fails the case, even with the right status.
    EXPECT_SAME_BYTES(result.standardOutput, row.report);
    EXPECT_EQ(result.terminal, "") << "the check shows nothing on the screen";
    // Some cases remove the listing first, and then there is nothing to compare. In the others the
    // run itself would empty this file, so the old text shows that the check did not.
    if (board.board.dir().exists("LIST.TXT")) {
      EXPECT_EQ(board.board.dir().read("LIST.TXT"), kOldPlain) << "an earlier listing is kept";
    }
  }
}

// Everything the check could change in the board's folder and below: each
// entry's name, kind and mode, owner, size, modification and change times
// to the nanosecond, and a regular file's bytes. Only the access time may
// move.
std::string snapshot(const std::string& folder) {
  std::string text;
  const auto add = [&text](const std::string& path, const std::string& name) {
    // Set to zero first. lstat describes a link itself and not its target, so a link put in place
    // of a file would show as well.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      // An entry that goes away between the walk and this call is written down as such, and the
      // comparison shows it.
      text += name + " <gone>\n";
      return;
    }
    // st_mode holds the kind of file along with the permission bits. The nanoseconds are not
    // padded, so 12 s and 5 ns reads "12.5", and half a second more than 12 s reads
    // "12.500000000": still two different texts, which is all a comparison needs. The change time
    // is there because a program can set the modification time back, but not this one.
    text += name + " mode " + std::to_string(info.st_mode) + " uid " + std::to_string(info.st_uid) +
            " size " + std::to_string(info.st_size) + " mtime " +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
            " ctime " + std::to_string(info.st_ctim.tv_sec) + "." +
            std::to_string(info.st_ctim.tv_nsec) + "\n";
    // Only regular files are read: opening a FIFO would wait for a writer. The reading itself can
    // move the access time, which is why that is left out.
    if (S_ISREG(info.st_mode)) text += readFile(path) + "\n";
  };
  // The folder's own times move when an entry is made or removed in it, so a file made and deleted
  // again during the check would show here.
  add(folder, ".");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Names relative to the folder keep its own path out of the text.
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  // The walk promises no order. Without the sort two snapshots of an unchanged folder could
  // differ.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) add(folder + "/" + name, name);
  return text;
}

TEST(CheckTest, ChangesNothingOfTheBoard) {
  struct Row {
    const char* why;
    // These rows need nothing from the run's options, so prepare takes the board alone. The
    // verdicts differ from row to row and are not compared here, as the first test does that.
    std::function<void(Board&)> prepare;
  };
  const Row rows[] = {
      {"a board ready for tonight, with the earlier listings", [](Board&) {}},
      {"the first night: no listing yet",
       [](Board& b) {
         std::filesystem::remove(b.dir().file("LIST.TXT"));
         std::filesystem::remove(b.dir().file("LIST.COL"));
       }},
      {"LF line ends: both listings on standard output",
       [](Board& b) { b.setConfig("Test Board\n0\nUSERS.DAT\nLIST.TXT\nLIST.COL\n"); }},
      {"a read-only user file, a listing on a FIFO and one in a folder of its own",
       [](Board& b) {
         ::chmod(b.dir().file("USERS.DAT").c_str(), 0444);
         // The snapshot only looks at the FIFO with lstat, and the check must not open it. The
         // folder made next exists without its listing, so a listing tried out there would show as
         // a new entry.
         ASSERT_EQ(::mkfifo(b.dir().file("LIST.FIFO").c_str(), 0666), 0);
         std::filesystem::create_directory(b.dir().file("text"));
         config(b, "USERS.DAT", "LIST.FIFO", "text/LIST.COL");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    CheckBoard board;
    ProgramRun options;
    options.arguments = {"--check"};
    options.withTerminal = true;
    // The same limit as in the first test: a FIFO opened by mistake ends the run instead of
    // holding up the suite.
    options.timeoutSeconds = 20;
    row.prepare(board.board);
    if (!asBoardUser(board.board, options)) {
      GTEST_SKIP() << "uid " << kNobody << " cannot reach " << board.board.dir().path();
    }
    // Taken after the board has changed hands, since lchown moves the change time of each entry.
    // Taken earlier, it would differ from the second snapshot whatever the check did.
    const std::string before = snapshot(board.board.dir().path());
    // Past the file system's clock step, so that a change of a time would show.
    ::usleep(20000);
    const ProgramResult result = board.board.run(options);
    // The closing line has these words in each of its three forms, so the check is known to have
    // reached its verdict. A program that failed at its start would change nothing either.
    EXPECT_NE(result.standardOutput.find("Tonight's run would"), std::string::npos);
    EXPECT_SAME_BYTES(snapshot(board.board.dir().path()), before);
  }

  // The snapshot sees what a run changes: the same board, run for real.
  CheckBoard board;
  // No --check among the arguments, so this is the nightly run itself, on a ready board.
  ProgramRun options;
  if (!asBoardUser(board.board, options)) GTEST_SKIP() << "uid " << kNobody << " cannot reach";
  const std::string before = snapshot(board.board.dir().path());
  ::usleep(20000);
  // The run has to succeed first, or a difference below would prove nothing about a normal run.
  ASSERT_EQ(board.board.run(options).exitStatus, 0);
  // LIST.TXT and LIST.COL held the old texts and have been written anew, so their bytes and times
  // must differ. If the snapshots were equal here, the equal ones in the loop would say nothing.
  EXPECT_NE(snapshot(board.board.dir().path()), before);
}

}  // namespace
}  // namespace kstn::test
