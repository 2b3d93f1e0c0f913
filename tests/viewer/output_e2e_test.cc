// Where -o OUT puts the output when OUT is more than a plain file: the file
// standard output or error is on, "-", a link to a missing file or a loop of
// links, a name as long as the file system takes; and what is left when a
// signal ends kstnview while it writes OUT.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_checks.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/view_run.h"

namespace kstn::test {
namespace {

const std::string kListing = "  \r\n        |14The Title\r\n|15\xCD\xCD\r\n";
// Its --text form.
const std::string kText = "  \n        The Title\n\xE2\x95\x90\xE2\x95\x90\n";

// The ways a shell hands kstnview a file as a standard stream.
enum class Opening {
  append,    // 2>> log.txt / >> log.txt: what the file held stays
  position,  // { echo A; kstnview ...; echo B; } > page.txt
};

// Run as root, a kstnview that takes /dev/stdout for a file to replace puts
// a file in its place, and every later test of the machine writes into that
// file: the link is checked after each run here, and made again.
void expectStreamLinksIntact() {
  const std::pair<const char*, const char*> links[] = {{"/dev/stdout", "/proc/self/fd/1"},
                                                       {"/dev/stderr", "/proc/self/fd/2"}};
  for (const auto& [name, target] : links) {
    if (std::filesystem::is_symlink(name) || !std::filesystem::exists(target)) continue;
    ADD_FAILURE() << name << " was replaced by a file; it is made a link again";
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    std::filesystem::create_symlink(target, name, ignored);
  }
}

TEST(OutputOnAStandardStream, IsWrittenThroughTheStreamAtItsPosition) {
  struct StreamCase {
    std::string out;
    int stream;  // 1 or 2: the one on page.txt
    const char* why;
  };
  const StreamCase cases[] = {
      {"/dev/stdout", 1, "/dev/stdout"},
      {"/dev/fd/1", 1, "/dev/fd/1"},
      {"/proc/self/fd/1", 1, "/proc/self/fd/1"},
      {"page.txt", 1, "the very file standard output is on"},
      {"link.txt", 1, "a link to that file"},
      {"/dev/stderr", 2, "/dev/stderr"},
      {"/proc/self/fd/2", 2, "/proc/self/fd/2"},
      {"./page.txt", 2, "the very file standard error is on"},
  };
  for (const StreamCase& row : cases) {
    for (const Opening opening : {Opening::append, Opening::position}) {
      SCOPED_TRACE(std::string(row.why) +
                   (opening == Opening::append ? ", appended to" : ", at its position"));
      TempDir dir;
      dir.write("LIST.COL", kListing);
      dir.write("page.txt", "earlier lines\n");
      std::filesystem::create_symlink("page.txt", dir.file("link.txt"));
      const int fd = opening == Opening::append
                         ? ::open(dir.file("page.txt").c_str(), O_WRONLY | O_APPEND)
                         : ::open(dir.file("page.txt").c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      std::string expected = opening == Opening::append ? "earlier lines\n" : "A\n";
      if (opening == Opening::position) {
        ASSERT_EQ(::write(fd, "A\n", 2), 2);
      }

      ViewRun run;
      run.directory = dir.path();
      run.arguments = {"--text", "-o", row.out, "LIST.COL"};
      (row.stream == 1 ? run.outputDescriptor : run.errorDescriptor) = fd;
      const ViewResult result = runView(run);
      expectStreamLinksIntact();
      if (opening == Opening::position) {
        ASSERT_EQ(::write(fd, "B\n", 2), 2);
      }
      ::close(fd);
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      expected += kText;
      if (opening == Opening::position) expected += "B\n";
      EXPECT_EQ(dir.read("page.txt"), expected);
      EXPECT_EQ(result.standardOutput + result.standardError, "") << "nothing on the other stream";
      EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.txt")));
      EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\nlink.txt\npage.txt\n");
    }
  }
}

TEST(OutputOnAStandardStream, DashIsStandardOutput) {
  TempDir dir;
  dir.write("LIST.COL", kListing);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--text", "-o", "-", "LIST.COL"}, {"--text", "-o-", "LIST.COL"}}) {
    SCOPED_TRACE(arguments[1]);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = arguments;
    const ViewResult result = runView(run);
    expectStreamLinksIntact();
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, kText);
    EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\n") << "no file named -";
  }
}

TEST(OutputOnAStandardStream, PictureGoesAnywhereButATerminal) {
  if (!KSTN_TEST_HAVE_PNG_FORM) KSTN_SKIP_WITHOUT_PNG_FORM();
  TempDir dir;
  dir.write("LIST.COL", kListing);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--png", "LIST.COL"},
                                                    {"--png", "-o", "-", "LIST.COL"},
                                                    {"--png", "-o", "/dev/stdout", "LIST.COL"},
                                                    {"--apng", "LIST.COL"},
                                                    {"--apng", "-o", "/dev/stdout", "LIST.COL"}}) {
    SCOPED_TRACE(arguments[0] + " with " + std::to_string(arguments.size()) + " arguments");
    ViewRun run;
    run.directory = dir.path();
    run.arguments = arguments;
    const ViewResult piped = runView(run);
    expectStreamLinksIntact();
    EXPECT_EQ(piped.exitStatus, 0) << piped.standardError;
    EXPECT_EQ(piped.standardOutput.substr(0, 8), "\x89PNG\r\n\x1a\n");

    run.outputToTerminal = true;
    const ViewResult shown = runView(run);
    EXPECT_EQ(shown.exitStatus, 1);
    EXPECT_EQ(shown.standardError,
              "kstnview: " + arguments[0] +
                  " writes a picture, not to a terminal: give -o OUT.png or redirect "
                  "standard output\n");
    EXPECT_EQ(shown.terminal, "");
  }
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--png", "-o", "/dev/tty", "LIST.COL"};
  run.outputToTerminal = true;
  EXPECT_EQ(runView(run).exitStatus, 1) << "the terminal by its own name";
  run.arguments[0] = "--apng";
  EXPECT_EQ(runView(run).exitStatus, 1) << "the terminal by its own name, --apng";
  EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\n");
}

TEST(OutputThroughLinks, AMissingTargetIsCreatedAndALoopRefused) {
  struct LinkCase {
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
    std::string out;
    std::string created;  // the file written; empty: refused
    const char* why;
  };
  const LinkCase cases[] = {
      {{{"d.html", "nowhere.html"}}, "d.html", "nowhere.html", "a link made before its target"},
      {{{"sub/d.html", "nowhere.html"}},
       "sub/d.html",
       "sub/nowhere.html",
       "relative to the link's own directory"},
      {{{"sub/d.html", "../top.html"}}, "sub/d.html", "top.html", "up from the link's directory"},
      {{{"a.html", "sub/b.html"}, {"sub/b.html", "c.html"}},
       "a.html",
       "sub/c.html",
       "a chain of links"},
      {{{"loop1", "loop2"}, {"loop2", "loop1"}}, "loop1", "", "a loop of two links"},
      {{{"self", "self"}}, "self", "", "a link to itself"},
      {{{"x.html", "loop1"}, {"loop1", "loop2"}, {"loop2", "loop1"}},
       "x.html",
       "",
       "a link into a loop"},
  };
  for (const LinkCase& row : cases) {
    SCOPED_TRACE(row.why);
    TempDir dir;
    dir.write("LIST.COL", kListing);
    std::filesystem::create_directory(dir.file("sub"));
    for (const auto& [name, target] : row.links) {
      std::filesystem::create_symlink(target, dir.file(name));
    }
    const std::string before = directoryListing(dir.path()) + directoryListing(dir.file("sub"));
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--text", "-o", row.out, "LIST.COL"};
    const ViewResult result = runView(run);
    expectStreamLinksIntact();
    for (const auto& [name, target] : row.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << name << " is still a link";
      EXPECT_EQ(std::filesystem::read_symlink(dir.file(name)), target);
    }
    if (row.created.empty()) {
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.standardError,
                "kstnview: " + row.out + ": Too many levels of symbolic links\n");
      EXPECT_EQ(directoryListing(dir.path()) + directoryListing(dir.file("sub")), before)
          << "nothing made";
    } else {
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_EQ(contentOrMissing(dir.file(row.created)), kText);
      EXPECT_EQ(dir.read(row.out), kText) << "read back through the link";
    }
  }
}

// A cross build's kstnview runs under qemu-user, which keeps a preloaded
// library to itself (its emulated program gets none): no shim there.
bool shimApplies() { return emulatorCommand().empty(); }

// kstnview run with the shim of file calls preloaded and its variables.
ViewResult runShimmed(ViewRun run, const std::vector<std::string>& variables) {
  run.environment.push_back(std::string("LD_PRELOAD=") + KSTN_FILE_CALLS_SHIM);
  run.environment.insert(run.environment.end(), variables.begin(), variables.end());
  return runView(run);
}

// The ways OUT is made by this file system's unnamed temporary (O_TMPFILE):
// put in place by an exchange of names, or where the file system has none
// (FUSE) by a rename. The named temporary of a file system without
// unnamed files is planned in-process (the TheNamedWay tests).
struct FileSystemCase {
  std::vector<std::string> variables;
  const char* why;
};
const FileSystemCase kFileSystems[] = {
    {{}, "unnamed files"},
    {{"KSTN_SHIM_NO_EXCHANGE=1"}, "unnamed files, no exchange of names"},
};

TEST(OutputNames, TheTemporaryIsNeverLongerThanTheName) {
  for (const FileSystemCase& system : kFileSystems) {
    // Without the shim only the names themselves are tried, as they come.
    if (!shimApplies() && !system.variables.empty()) continue;
    // Each name's length, and its temporary's: "." and the name, cut to
    // leave room for "." and six random characters within the name's
    // length, or within 16 bytes where the name is shorter.
    const std::pair<std::size_t, std::size_t> lengths[] = {
        {1, 9},     {8, 16},    {15, 16},   {16, 16},   {17, 17},  {100, 100},
        {247, 247}, {248, 248}, {250, 250}, {254, 254}, {255, 255}};
    for (const auto& [length, temporaryLength] : lengths) {
      SCOPED_TRACE(std::string(system.why) + ", a name of " + std::to_string(length) + " bytes");
      TempDir dir;
      dir.write("LIST.COL", kListing);
      const std::string name = std::string(length - 1, 'n') + "l";
      if (length == 255) dir.write(name, "the old page");  // replaced, not only created
      ViewRun run;
      run.directory = dir.path();
      run.arguments = {"--text", "-o", name, "LIST.COL"};
      const TempDir logDir;
      const std::string log = logDir.file("renames");
      std::vector<std::string> variables = system.variables;
      variables.push_back("KSTN_SHIM_LOG=" + log);
      const ViewResult result = runShimmed(run, variables);
      EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      EXPECT_EQ(contentOrMissing(dir.file(name)), kText);
      EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\n" + name + "\n") << "nothing left";
      // The rename that put it in place: from the temporary beside it.
      if (!shimApplies()) continue;
      const std::string renames = contentOrMissing(log);
      ASSERT_EQ(std::count(renames.begin(), renames.end(), '\n'), 2) << renames;
      const std::string temporary = renames.substr(0, renames.find('\n'));
      EXPECT_EQ(renames.substr(temporary.size() + 1), name + "\n");
      EXPECT_EQ(temporary.find('/'), std::string::npos) << "in the same directory";
      EXPECT_EQ(temporary.size(), temporaryLength) << temporary;
      EXPECT_NE(temporary, name);
    }
  }
}

// kstnlist cuts the paths of kstn.cfg to 79 bytes; kstnview's names, typed
// on its command line, reach the system whole, read and written alike.
TEST(OutputNames, LongNamesAreTakenWhole) {
  TempDir dir;
  const std::string input = std::string(79, 'i') + "-the-rest-of-the-name.COL";
  const std::string output = std::string(79, 'o') + "-the-rest-of-the-name.TXT";
  dir.write(input, kListing);
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--text", input};
  const ViewResult shown = runView(run);
  EXPECT_EQ(shown.exitStatus, 0) << shown.standardError;
  EXPECT_EQ(shown.standardOutput, kText);
  run.arguments = {"--text", "-o", output, input};
  const ViewResult written = runView(run);
  EXPECT_EQ(written.exitStatus, 0) << written.standardError;
  EXPECT_EQ(contentOrMissing(dir.file(output)), kText);
  std::vector<std::string> expected = {input, output};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(directoryListing(dir.path()), expected[0] + "\n" + expected[1] + "\n")
      << "no file under a cut name";
}

TEST(OutputAndSignals, NothingIsLeftAndOutStaysAsItWas) {
  if (!shimApplies()) GTEST_SKIP() << "the signals are raised by a preloaded library";
  const std::string newPage = [] {
    TempDir dir;
    dir.write("LIST.COL", kListing);
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "LIST.COL"};
    return runView(run).standardOutput;
  }();
  ASSERT_FALSE(newPage.empty());
  for (const FileSystemCase& system : kFileSystems) {
    // A closed terminal, Ctrl-C, a shutdown, and signals that end a program
    // just as well without dumping its core: a user's, a timer's, a
    // closed pipe's.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE}) {
      for (const bool existing : {true, false}) {
        for (const char* place : {"fsync", "rename"}) {
          SCOPED_TRACE(std::string(system.why) + ", signal " + std::to_string(signal) + " at " +
                       place + (existing ? ", OUT existing" : ", OUT new"));
          TempDir dir;
          dir.write("LIST.COL", kListing);
          if (existing) dir.write("page.html", "the old page");
          ViewRun run;
          run.directory = dir.path();
          run.arguments = {"--html", "-o", "page.html", "LIST.COL"};
          std::vector<std::string> variables = system.variables;
          variables.push_back("KSTN_SHIM_SIGNAL=" + std::to_string(signal));
          variables.push_back(std::string("KSTN_SHIM_SIGNAL_AT=") + place);
          const ViewResult result = runShimmed(run, variables);
          EXPECT_EQ(result.signal, signal) << "ended by the signal, as it would have";
          const std::string page = contentOrMissing(dir.file("page.html"));
          if (std::string(place) == "fsync") {
            // The output was complete but not in place yet.
            EXPECT_EQ(page, existing ? "the old page" : "<missing>");
          } else {
            // Being put in place: it is, whole, or it is not.
            EXPECT_TRUE(page == newPage || page == (existing ? "the old page" : "<missing>"))
                << page.substr(0, 40);
          }
          const std::string expected = page == "<missing>" ? "LIST.COL\n" : "LIST.COL\npage.html\n";
          EXPECT_EQ(directoryListing(dir.path()), expected) << "no temporary left";
        }
      }
    }
  }
}

// A shell's `ulimit -f` leaves SIGXFSZ to end what writes past it:
// kstnview says so in one line instead, and OUT is as it was.
TEST(OutputAndSignals, AWritePastTheFileSizeLimitIsOneLineAndLeavesNothing) {
  for (const FileSystemCase& system : kFileSystems) {
    if (!shimApplies() && !system.variables.empty()) continue;
    SCOPED_TRACE(system.why);
    TempDir dir;
    dir.write("LIST.COL", kListing);
    dir.write("page.html", "the old page");
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "-o", "page.html", "LIST.COL"};
    run.fileSizeLimit = 200;  // the page is larger
    run.fileSizeSignalIgnored = false;
    const ViewResult result = shimApplies() ? runShimmed(run, system.variables) : runView(run);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, "kstnview: page.html: File too large\n");
    EXPECT_EQ(dir.read("page.html"), "the old page");
    EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.html\n") << "no temporary left";
  }
  TempDir dir;
  dir.write("LIST.COL", kListing);
  ViewRun run;
  run.directory = dir.path();
  run.arguments = {"--html", "LIST.COL"};
  run.outputFile = dir.file("page.html");
  run.fileSizeLimit = 200;
  run.fileSizeSignalIgnored = false;
  const ViewResult result = runView(run);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, "kstnview: standard output: File too large\n");
}

// OUT, a plain file when kstnview looks at it first, becomes a link to the
// input while the input is read: the output never takes the input's place.
TEST(OutputRaces, AnOutThatBecomesALinkToTheInputMeanwhileIsRefused) {
  if (!shimApplies()) GTEST_SKIP() << "the link is made by a preloaded library";
  for (const FileSystemCase& system : kFileSystems) {
    SCOPED_TRACE(system.why);
    TempDir dir;
    dir.write("L.COL", kListing);
    dir.write("A", "the old page");
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "-o", "A", "L.COL"};
    std::vector<std::string> variables = system.variables;
    variables.push_back("KSTN_SHIM_LINK_AT_READ=" + dir.file("A"));
    variables.push_back("KSTN_SHIM_LINK_TO=L.COL");
    const ViewResult result = runShimmed(run, variables);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "kstnview: A: is the input file; writing there would destroy it\n");
    EXPECT_EQ(dir.read("L.COL"), kListing);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("A"))) << "the link as it was made";
    EXPECT_EQ(directoryListing(dir.path()), "A\nL.COL\n") << "no temporary left";
  }
}

// Another process exchanging OUT's name with a link to the input as fast
// as it can, against a few hundred runs: the input is never replaced,
// whichever way each run goes (written, or refused in one line).
TEST(OutputRaces, AnOutFlippingToALinkToTheInputNeverReplacesIt) {
  // Under an emulator each run takes ten times as long.
  const int kRuns = emulatorCommand().empty() ? 75 : 20;
  for (const FileSystemCase& system : kFileSystems) {
    if (!shimApplies() && !system.variables.empty()) continue;
    SCOPED_TRACE(system.why);
    TempDir dir;
    // A listing of some length, so that the time between the look at OUT
    // and its replacement is what it is on a real board.
    std::string listing;
    for (int line = 0; line < 500; ++line) listing += kListing;
    dir.write("L.COL", listing);
    dir.write("A", "the old page");
    std::filesystem::create_symlink("L.COL", dir.file("B"));
    const pid_t swapper = ::fork();
    if (swapper == 0) {
      const std::string a = dir.file("A");
      const std::string b = dir.file("B");
      for (;;) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    }
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--html", "-o", "A", "L.COL"};
    int refused = 0;
    for (int attempt = 0; attempt < kRuns; ++attempt) {
      const ViewResult result = shimApplies() ? runShimmed(run, system.variables) : runView(run);
      if (result.exitStatus == 1) {
        ++refused;
        EXPECT_EQ(result.standardError,
                  "kstnview: A: is the input file; writing there would destroy it\n");
      } else {
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
      }
      const bool intact = !std::filesystem::is_symlink(dir.file("L.COL")) &&
                          contentOrMissing(dir.file("L.COL")) == listing;
      if (!intact) {
        ADD_FAILURE() << "run " << attempt << " replaced the input";
        break;
      }
      // A run that put its output at A while A was the link removed the
      // link, as a rename would: it is made again, in one step.
      if (!std::filesystem::is_symlink(dir.file("A")) &&
          !std::filesystem::is_symlink(dir.file("B"))) {
        std::filesystem::create_symlink("L.COL", dir.file("C"));
        std::filesystem::rename(dir.file("C"), dir.file("B"));
      }
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    EXPECT_EQ(directoryListing(dir.path()), "A\nB\nL.COL\n") << "no temporary left";
    EXPECT_GT(refused, 0) << "the race was run";
  }
}

TEST(OutputAndSignals, AnIgnoredSignalStaysIgnored) {
  if (!shimApplies()) GTEST_SKIP() << "the signals are raised by a preloaded library";
  for (const FileSystemCase& system : kFileSystems) {
    SCOPED_TRACE(system.why);
    TempDir dir;
    dir.write("LIST.COL", kListing);
    dir.write("page.txt", "the old page");
    ViewRun run;
    run.directory = dir.path();
    run.arguments = {"--text", "-o", "page.txt", "LIST.COL"};
    run.ignoredSignals = {SIGHUP};  // nohup kstnview ...
    std::vector<std::string> variables = system.variables;
    variables.push_back("KSTN_SHIM_SIGNAL=" + std::to_string(SIGHUP));
    variables.push_back("KSTN_SHIM_SIGNAL_AT=fsync");
    const ViewResult result = runShimmed(run, variables);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(dir.read("page.txt"), kText);
    EXPECT_EQ(directoryListing(dir.path()), "LIST.COL\npage.txt\n");
  }
}

// A standard stream the caller closed is never written as if it were open,
// and no file kstnview opens takes its place: the output still reaches OUT,
// and a read or a write of the closed stream itself fails.
TEST(ClosedStandardStreams, AreNeitherUsedNorTakenOver) {
  struct ClosedCase {
    std::string redirections;
    std::vector<std::string> arguments;
    int status;
    std::string standardError;  // its start
    bool outWritten;
  };
  const ClosedCase cases[] = {
      {">&-", {"--text", "-o", "page.txt", "LIST.COL"}, 0, "", true},
      {"2>&-", {"--text", "-o", "page.txt", "LIST.COL"}, 0, "", true},
      {">&- 2>&-", {"--text", "-o", "page.txt", "LIST.COL"}, 0, "", true},
      {">&-", {"--text", "LIST.COL"}, 1, "kstnview: standard output: Bad file descriptor", false},
      {"<&-",
       {"--text", "-o", "page.txt"},
       1,
       "kstnview: standard input: Bad file descriptor",
       false},
      // A name of a closed stream leads to its placeholder, the null device,
      // which no caller named: the output would go nowhere.
      {">&-",
       {"--text", "-o", "/dev/stdout", "LIST.COL"},
       1,
       "kstnview: /dev/stdout: Bad file descriptor\n",
       false},
      {">&-",
       {"--text", "-o", "/dev/fd/1", "LIST.COL"},
       1,
       "kstnview: /dev/fd/1: Bad file descriptor\n",
       false},
      {">&-",
       {"--text", "-o", "/proc/self/fd/1", "LIST.COL"},
       1,
       "kstnview: /proc/self/fd/1: Bad file descriptor\n",
       false},
      {">&-",
       {"--text", "-o", "out.link", "LIST.COL"},
       1,
       "kstnview: out.link: Bad file descriptor\n",
       false},
      {"2>&-", {"--text", "-o", "/dev/stderr", "LIST.COL"}, 1, "", false},
      {"<&-", {"--text", "/dev/stdin"}, 1, "kstnview: /dev/stdin: Bad file descriptor\n", false},
      {"<&-",
       {"--text", "/proc/self/fd/0"},
       1,
       "kstnview: /proc/self/fd/0: Bad file descriptor\n",
       false},
      // The null device by its own name is the null device.
      {">&-", {"--text", "-o", "/dev/null", "LIST.COL"}, 0, "", false},
      {"", {"--text", "-o", "/dev/null", "LIST.COL"}, 0, "", false},
  };
  for (const ClosedCase& row : cases) {
    SCOPED_TRACE(row.redirections + " with " + row.arguments.back());
    TempDir dir;
    dir.write("LIST.COL", kListing);
    std::filesystem::create_symlink("/dev/stdout", dir.file("out.link"));
    ProgramRun run;
    run.directory = dir.path();
    run.program = viewProgram();
    run.fakeTime.clear();
    run.arguments = row.arguments;
    run.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + row.redirections};
    run.environment = {"KSTNVIEW_PAGER="};
    const ProgramResult result = runProgram(run);
    EXPECT_EQ(result.exitStatus, row.status) << result.standardError;
    EXPECT_EQ(result.standardError.substr(0, row.standardError.size()), row.standardError);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(std::filesystem::exists(dir.file("page.txt")), row.outWritten);
    if (row.outWritten) {
      EXPECT_EQ(dir.read("page.txt"), kText);
    }
  }
}

}  // namespace
}  // namespace kstn::test
