// kstnview never writes over what it reads: an OUT, or a standard output,
// that is the input file in any spelling is refused before anything is
// read or written. And an OUT that kstnview cannot honestly write (a
// stream closed at the start, a file the user may not write, a link with no
// file to follow) is refused the same way: one line, status 1, nothing
// changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_folding_volume.h"
#include "support/file_checks.h"
#include "support/other_user.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";
const std::string kText = "  \n        The Title\n\xE2\x95\x90\xE2\x95\x90\n";

// kstnview started through a shell that applies `redirections`.
ProgramResult runThroughShell(const std::string& directory,
                              const std::vector<std::string>& arguments,
                              const std::string& redirections) {
  ProgramRun run;
  run.directory = directory;
  run.program = viewProgram();
  run.fakeTime.clear();
  run.arguments = arguments;
  run.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections};
  run.environment = {"KSTNVIEW_PAGER="};
  return runProgram(run);
}

// A board folder with the listing L.COL and every other name a row may
// use for it: links, a chain of links, a linked folder, a hard link.
void makeInputAndItsNames(const TempDir& dir) {
  dir.write("L.COL", kListing);
  std::filesystem::create_directory(dir.file("sub"));
  std::filesystem::create_symlink("L.COL", dir.file("link.col"));
  std::filesystem::create_symlink("link.col", dir.file("chain.col"));
  std::filesystem::create_directory_symlink(".", dir.file("here"));
  std::filesystem::create_hard_link(dir.file("L.COL"), dir.file("hard.col"));
}

// On a file system that folds letter case and numbers each spelling of a
// name apart (exFAT through exfat-fuse), OUT in another case is the input;
// where cases are told apart it is a file of its own.
TEST(OutputOnTheInput, InAnotherCaseIsTheInputWhereTheFileSystemFoldsCase) {
  CaseFoldingVolume volume;
  KSTN_SKIP_WITHOUT_CASE_FOLDING_VOLUME(volume);
  struct Row {
    std::string out;
    std::string input;
    bool folded;  // the input there
    const char* why;
  };
  const Row rows[] = {
      {"l.col", "L.COL", true, "the name in lower case"},
      {"DATA/l.Col", "data/L.COL", true, "every part of the path"},
      {"l.col.ans", "L.COL", false, "a name of its own"},
  };
  for (const Row& row : rows) {
    for (const bool folding : {true, false}) {
      SCOPED_TRACE(std::string(row.why) + (folding ? ", exFAT" : ", a file system of cases"));
      const TempDir caseSensitive;
      const std::string folder = volume.freshBoard(folding, caseSensitive);
      writeFile(folder + "/" + row.input, kListing);
      ViewRun run;
      run.directory = folder;
      run.arguments = {"--ansi", "-o", row.out, row.input};
      const ViewResult result = runView(run);
      EXPECT_EQ(readFile(folder + "/" + row.input), kListing) << "the input as it was";
      if (folding && row.folded) {
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardError,
                  "kstnview: " + row.out + ": is the input file; writing there would destroy it\n");
      } else {
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_NE(readFile(folder + "/" + row.out), kListing);
      }
    }
  }
}

TEST(OutputOnTheInput, IsRefusedInEverySpellingAndNothingIsWritten) {
  struct Row {
    std::vector<std::string> arguments;  // the input and -o, after the form
    std::string redirections;
    std::string named;  // the name the message gives; "@/" stands for the folder
    const char* why;
  };
  const Row rows[] = {
      {{"-o", "L.COL", "L.COL"}, "", "L.COL", "its own name"},
      {{"-o", "./L.COL", "L.COL"}, "", "./L.COL", "with ./ in front"},
      {{"-o", "@/L.COL", "L.COL"}, "", "@/L.COL", "an absolute path"},
      {{"-o", "sub/../L.COL", "L.COL"}, "", "sub/../L.COL", "through .."},
      {{"-o", "link.col", "L.COL"}, "", "link.col", "a link to it"},
      {{"-o", "chain.col", "L.COL"}, "", "chain.col", "a chain of links"},
      {{"-o", "here/L.COL", "L.COL"}, "", "here/L.COL", "through a linked folder"},
      {{"-o", "/proc/self/cwd/L.COL", "L.COL"}, "", "/proc/self/cwd/L.COL", "/proc/self/cwd"},
      {{"-o", "hard.col", "L.COL"}, "", "hard.col", "a hard link to it"},
      {{"-o", "L.COL", "link.col"}, "", "L.COL", "the input read through a link"},
      {{"-oL.COL", "L.COL"}, "", "L.COL", "-o joined to its value"},
      {{"-o", "/dev/stdin"}, "<L.COL", "/dev/stdin", "the input on standard input, /dev/stdin"},
      {{"-o", "/dev/fd/0"}, "<L.COL", "/dev/fd/0", "/dev/fd/0"},
      {{"-o", "/proc/self/fd/0"}, "<L.COL", "/proc/self/fd/0", "/proc/self/fd/0"},
      {{"-o", "L.COL"}, "<L.COL", "L.COL", "standard input's file by its own name"},
      {{"-o", "L.COL", "-"}, "<L.COL", "L.COL", "standard input named by -"},
      {{"L.COL"}, "1<>L.COL", "standard output", "standard output opened on the input"},
      {{"-"}, "<L.COL 1<>L.COL", "standard output", "standard output on standard input's file"},
      {{"-o", "-", "L.COL"}, "1<>L.COL", "standard output", "-o - on the input"},
      {{"L.COL"}, ">>L.COL", "standard output", "standard output appending to the input"},
      {{"-o", "/dev/stdout", "L.COL"}, "1<>L.COL", "/dev/stdout", "/dev/stdout on the input"},
  };
  const std::vector<std::string> forms = {"--text", "--ansi", "--html", "--png"};
  for (const Row& row : rows) {
    for (const std::string& form : forms) {
      if (form == "--png" && !KSTN_TEST_HAVE_PNG_FORM) continue;
      SCOPED_TRACE(std::string(row.why) + ", " + form);
      TempDir dir;
      makeInputAndItsNames(dir);
      std::vector<std::string> arguments = {form};
      for (const std::string& argument : row.arguments) {
        arguments.push_back(argument.rfind("@/", 0) == 0 ? dir.path() + argument.substr(1)
                                                         : argument);
      }
      const std::string named =
          row.named.rfind("@/", 0) == 0 ? dir.path() + row.named.substr(1) : row.named;
      const std::string before = directoryListing(dir.path());
      const ProgramResult result = runThroughShell(dir.path(), arguments, row.redirections);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardError,
                "kstnview: " + named + ": is the input file; writing there would destroy it\n");
      EXPECT_EQ(dir.read("L.COL"), kListing) << "the input is as it was";
      EXPECT_EQ(directoryListing(dir.path()), before) << "nothing made, nothing left";
      EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.col")));
      EXPECT_EQ(std::filesystem::hard_link_count(dir.file("L.COL")), 2U) << "the hard link holds";
    }
  }
}

TEST(OutputOnTheInput, OtherFilesAndSharedDevicesAreWritten) {
  struct Row {
    std::vector<std::string> arguments;
    std::string redirections;
    std::string expectedOut;  // what OUT.TXT holds afterwards; empty: not made
    std::string standardOutput;
    const char* why;
  };
  const Row rows[] = {
      {{"--text", "-o", "OUT.TXT", "L.COL"}, "", kText, "", "another file"},
      {{"--text", "-o", "OUT.TXT"}, "<L.COL", kText, "", "another file, input on standard input"},
      {{"--text", "L.COL"}, ">OUT.TXT", kText, "", "standard output on another file"},
      {{"--text", "-o", "/dev/null", "/dev/null"}, "", "", "", "the null device both ways"},
      {{"--text", "L.COL"}, "", "", kText, "standard output a pipe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    makeInputAndItsNames(dir);
    const ProgramResult result = runThroughShell(dir.path(), row.arguments, row.redirections);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, row.standardOutput);
    EXPECT_EQ(contentOrMissing(dir.file("OUT.TXT")),
              row.expectedOut.empty() ? "<missing>" : row.expectedOut);
    EXPECT_EQ(dir.read("L.COL"), kListing);
  }
}

// The entry /proc/PID/fd/N of a file deleted while open leads to the file
// but gives it no name: a link there cannot be followed to a file to
// replace, and the link itself must not be replaced instead.
TEST(OutputThroughLinks, ALinkToAFileWithoutANameIsRefusedAndKept) {
  if (!emulatorCommand().empty()) GTEST_SKIP() << "the link leads into this process's /proc";
  TempDir dir;
  dir.write("L.COL", kListing);
  dir.write("gone.txt", "the deleted file");
  const int fd = ::open(dir.file("gone.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::unlink(dir.file("gone.txt").c_str()), 0);
  const std::string target = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
  std::filesystem::create_symlink(target, dir.file("d.txt"));
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--text", "-o", "d.txt", "L.COL"};
  const ViewResult result = runView(run);
  ::close(fd);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "kstnview: d.txt: the file this link leads to has no name to replace (No such file "
            "or directory)\n");
  ASSERT_TRUE(std::filesystem::is_symlink(dir.file("d.txt"))) << "the link was replaced";
  EXPECT_EQ(std::filesystem::read_symlink(dir.file("d.txt")), target);
  EXPECT_EQ(directoryListing(dir.path()), "L.COL\nd.txt\n");
}

// What the user may not write is not replaced: OUT without write
// permission, or in a folder the user may not write in (named in the
// message instead of OUT). Run as uid 65534 when the tests run as root, for
// whom permissions do not count; root itself may, as with cp.
TEST(ReadOnlyOutput, IsRefusedAndLeftAsItWas) {
  const bool root = ::geteuid() == 0;
  struct Row {
    std::string out;
    unsigned fileMode;    // OUT's mode beforehand; 0: no OUT
    unsigned folderMode;  // the mode of the folder "ro" holding it
    std::string named;
    const char* why;
  };
  const Row rows[] = {
      {"page.txt", 0444, 0777, "page.txt", "a file without write permission"},
      {"ro/page.txt", 0444, 0777, "ro/page.txt", "the same, in a folder"},
      {"ro/page.txt", 0, 0555, "ro", "a new file in a folder that may not be written in"},
      {"ro/page.txt", 0666, 0555, "ro", "a writable file in such a folder: the rename needs it"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    dir.write("L.COL", kListing);
    ::chmod(dir.path().c_str(), 0777);
    std::filesystem::create_directory(dir.file("ro"));
    if (row.fileMode != 0) {
      dir.write(row.out, "the old page");
      ::chmod(dir.file(row.out).c_str(), row.fileMode);
    }
    ::chmod(dir.file("ro").c_str(), row.folderMode);
    if (root && !userCanReach(kNobody, {viewProgram(), dir.path()})) {
      GTEST_SKIP() << "uid " << kNobody << " cannot run " << viewProgram() << " in " << dir.path();
    }
    const std::string before = directoryListing(dir.path()) + directoryListing(dir.file("ro"));
    ProgramRun run;
    run.directory = dir.path();
    run.program = viewProgram();
    run.fakeTime.clear();
    run.arguments = {"--text", "-o", row.out, "L.COL"};
    run.environment = {"KSTNVIEW_PAGER="};
    if (root) run.asUser = kNobody;
    const ProgramResult result = runProgram(run);
    ::chmod(dir.file("ro").c_str(), 0777);  // for the clean-up
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "kstnview: " + row.named + ": Permission denied\n");
    EXPECT_EQ(contentOrMissing(dir.file(row.out)),
              row.fileMode == 0 ? "<missing>" : "the old page");
    if (row.fileMode != 0) {
      EXPECT_EQ(permissionBits(dir.file(row.out)), row.fileMode);
    }
    EXPECT_EQ(directoryListing(dir.path()) + directoryListing(dir.file("ro")), before)
        << "no temporary left";
  }
  if (!root) return;
  // Root may write a file without write permission; it keeps its mode.
  TempDir dir;
  dir.write("L.COL", kListing);
  dir.write("page.txt", "the old page");
  ::chmod(dir.file("page.txt").c_str(), 0444);
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--text", "-o", "page.txt", "L.COL"};
  const ViewResult result = runView(run);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(dir.read("page.txt"), kText);
  EXPECT_EQ(permissionBits(dir.file("page.txt")), 0444U);
}

}  // namespace
}  // namespace kstn::test
