// The same-file rule both platforms apply, and the numbering of a name that
// leads nowhere. The identities are the ones the systems give: Windows
// reports a volume serial of 0 for the standard handles a process inherits,
// and may refuse to identify a disk file at all.
#include "platform/file_system_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system_kind.h"
#include "support/temp_dir.h"

namespace kstn::platform {
namespace {

using Kind = FileIdentity::Kind;

TEST(FileSystemCommonTest, SameFileComparesVolumeAndFileAndFailsClosed) {
  const FileIdentity userFile{Kind::known, 0x5A000000, 0, 0xA72B6C};
  struct Row {
    const char* why;
    FileIdentity other;
    bool same;
  };
  const Row rows[] = {
      {"the same volume and file", {Kind::known, 0x5A000000, 0, 0xA72B6C}, true},
      {"another file on the volume", {Kind::known, 0x5A000000, 0, 0xA72B6E}, false},
      {"the same file number on another volume", {Kind::known, 0x5A000001, 0, 0xA72B6C}, false},
      {"the high half of a 128-bit file ID differs", {Kind::known, 0x5A000000, 1, 0xA72B6C}, false},
      {"an inherited handle without its volume: the file ID alone decides",
       {Kind::known, 0, 0, 0xA72B6C},
       true},
      {"an inherited handle without its volume on another file",
       {Kind::known, 0, 0, 0xA72B6E},
       false},
      {"a disk file the system will not identify may be any file", {Kind::unknown}, true},
      {"a device, a pipe, nothing at all is never a board file",
       {Kind::none, 0x5A000000, 0, 0xA72B6C},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    for (const SameFileRule rule : {SameFileRule::anyFile, SameFileRule::diskFilesOnly}) {
      EXPECT_EQ(sameFile(row.other, userFile, rule), row.same);
      EXPECT_EQ(sameFile(userFile, row.other, rule), row.same) << "the rule is symmetric";
    }
  }
  EXPECT_FALSE(sameFile(FileIdentity{Kind::unknown}, FileIdentity{}, SameFileRule::anyFile))
      << "an unidentified file is still not a device";
  const FileIdentity noVolume{Kind::known, 0, 0, 7};
  EXPECT_TRUE(sameFile(noVolume, noVolume, SameFileRule::anyFile));
}

// exFAT through FUSE gives each spelling of a name its own number: two
// numbers on one volume are one file when the paths they were opened by
// differ only in ASCII letter case and the open files say the same of
// themselves, or the volume finds the name under a third spelling.
TEST(FileSystemCommonTest, OneFileUnderTwoNumbersIsOneFileWhereTheSpellingsFoldAlike) {
  test::TempDir dir;
  dir.write("USERS.DAT", "x");
  const auto spelt = [](uint64_t file, const std::string& spelling, uint64_t size) {
    FileIdentity identity{Kind::known, 0x711, 0, file};
    identity.spelling = spelling;
    identity.size = size;
    identity.modified = 5;
    identity.changed = 6;
    return identity;
  };
  const FileIdentity userFile = spelt(2, "/bbs/USERS.DAT", 1567);
  struct Row {
    FileIdentity other;
    bool same;
    const char* why;
  };
  const Row rows[] = {
      {spelt(3, "/bbs/users.dat", 1567), true, "another case, the same size and times"},
      {spelt(3, "/BBS/Users.Dat", 1567), true, "every part of the path"},
      {spelt(3, "/bbs/users.dat", 0), false, "another case, another file (no third spelling)"},
      {spelt(3, "/bbs/USERS.DAT", 1567), false, "the same spelling, another number: replaced"},
      {spelt(3, "/bbs/users.dat.txt", 1567), false, "more than another case"},
      {spelt(3, "/bbs/\xC4SERS.DAT", 1567), false, "bytes above 127 are folded by no rule"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(sameFile(row.other, userFile, SameFileRule::anyFile), row.same);
    EXPECT_EQ(sameFile(userFile, row.other, SameFileRule::diskFilesOnly), row.same);
  }
  FileIdentity otherVolume = spelt(3, "/bbs/users.dat", 1567);
  otherVolume.volume = 0x712;
  EXPECT_FALSE(sameFile(otherVolume, userFile, SameFileRule::anyFile)) << "another volume";
  EXPECT_TRUE(spelledAlike("/a/Data/x", "/a/dATA/X"));
  EXPECT_FALSE(spelledAlike("/a/b", "/a/b")) << "the same spelling is no other spelling";
  EXPECT_FALSE(spelledAlike("/a/\xE4", "/a/\xC4"));
  // Where cases are told apart (Windows folds them), the third spelling is
  // not found; one that is there counts, whatever it is.
  EXPECT_EQ(foldsLetterCase(dir.file("USERS.DAT"), dir.file("users.dat")), kWindows);
  EXPECT_EQ(foldsLetterCase(dir.file("USERS.DAT"), dir.file("uSERS.DAT")), kWindows)
      << "all in the other case is the second: one letter is tried instead";
  EXPECT_FALSE(foldsLetterCase(dir.file("A"), dir.file("a"))) << "one letter: no third spelling";
  dir.write("users.dat", "a file of its own where cases are told apart");
  EXPECT_TRUE(foldsLetterCase(dir.file("USERS.DAT"), dir.file("UsErS.DAT")));
}

TEST(FileSystemCommonTest, APipeIsTheSameFileOnlyBetweenAFileReadAndAFileWritten) {
  // The FIFO a run reads must not take its own output; two listings may
  // share one FIFO, as they may share a printer.
  const FileIdentity fifo{Kind::known, 0x801, 0, 4711, true};
  const FileIdentity other{Kind::known, 0x801, 0, 4712, true};
  EXPECT_TRUE(sameFile(fifo, fifo, SameFileRule::anyFile));
  EXPECT_FALSE(sameFile(fifo, fifo, SameFileRule::diskFilesOnly));
  EXPECT_FALSE(sameFile(fifo, other, SameFileRule::anyFile));
  EXPECT_FALSE(sameFile(fifo, FileIdentity{Kind::unknown}, SameFileRule::diskFilesOnly))
      << "an unidentified disk file is no pipe";
  EXPECT_TRUE(sameFile(fifo, FileIdentity{Kind::unknown}, SameFileRule::anyFile));
}

TEST(FileSystemCommonTest, AMissingNameIsAMissingFileOrAMissingFolder) {
  test::TempDir dir;
  dir.write("FILE", "x");
  const std::string base = dir.path();
  struct Row {
    std::string path;
    uint16_t error;
  };
  const Row rows[] = {
      {"LIST.TXT", 2},
      {base + "/LIST.TXT", 2},
      {base + "/nodir/LIST.TXT", 3},
      {base + "/FILE/LIST.TXT", 3},  // a file where a folder should be
      {base + "/", 2},
      {"/LIST.TXT", 2},  // the root is always there
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(missingNameError(row.path, "/"), row.error);
  }
  EXPECT_EQ(missingNameError(base + "\\nodir\\LIST.TXT", "\\/"), 3)
      << "either separator of a Windows path";
  EXPECT_EQ(missingNameError(base + "\\LIST.TXT", "\\/"), 2);
}

// What kstnlist --check predicts of a create or an open for writing, by the
// name alone: the kind of what is there, and what the system would refuse.
TEST(FileSystemCommonTest, APathIsJudgedByItsKindAndItsFolder) {
  test::TempDir dir;
  dir.write("FILE", "x");
  std::filesystem::create_directory(dir.file("folder"));
  using EntryKind = PathEntry::Kind;
  struct Row {
    std::string path;
    EntryKind kind;
    uint16_t writeError;
    const char* why;
  };
  const Row rows[] = {
      {dir.file("FILE"), EntryKind::regular, 0, "a file that may be written"},
      {dir.file("LIST.TXT"), EntryKind::missing, 0, "missing from a folder that takes it"},
      {dir.file("nodir/LIST.TXT"), EntryKind::missing, 3, "its folder missing"},
      {dir.file("FILE/LIST.TXT"), EntryKind::missing, 3, "a file where its folder should be"},
      {dir.file("folder"), EntryKind::directory, 5, "a folder is no file to write"},
      {dir.file("folder/LIST.TXT"), EntryKind::missing, 0, "in a folder of its own"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const PathEntry entry = inspectPath(row.path);
    EXPECT_EQ(entry.kind, row.kind);
    EXPECT_EQ(entry.writeError, row.writeError);
  }
  EXPECT_EQ(inspectPath(dir.file("FILE")).kind, EntryKind::regular) << "looking changed nothing";
  EXPECT_FALSE(dir.exists("LIST.TXT")) << "nothing is created";
}

TEST(FileSystemCommonTest, TwoPathsOfOneFileToBeAreTheSameFile) {
  test::TempDir dir;
  dir.write("FILE", "x");
  dir.write("OTHER", "y");
  std::filesystem::create_directory(dir.file("folder"));
  struct Row {
    std::string first;
    std::string second;
    bool same;
    const char* why;
  };
  const Row rows[] = {
      {dir.file("FILE"), dir.file("folder/../FILE"), true, "one file, two spellings"},
      {dir.file("FILE"), dir.file("OTHER"), false, "two files"},
      {dir.file("LIST.TXT"), dir.file("folder/../LIST.TXT"), true,
       "neither exists: the same folder and name"},
      {dir.file("LIST.TXT"), dir.file("folder/LIST.TXT"), false, "the same name in two folders"},
      {dir.file("LIST.TXT"), dir.file("LIST.COL"), false, "two names in one folder"},
      {dir.file("FILE"), dir.file("LIST.TXT"), false, "one exists, the other not"},
      {dir.file("nodir/LIST.TXT"), dir.file("nodir/LIST.TXT"), false,
       "no folder to make them in: never made, never the same"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(pathsNameSameFile(row.first, row.second, SameFileRule::diskFilesOnly), row.same);
  }
  EXPECT_EQ(
      pathsNameSameFile(dir.file("LIST.TXT"), dir.file("list.txt"), SameFileRule::diskFilesOnly),
      kWindows)
      << "Windows names are the same in any case of letters";
}

}  // namespace
}  // namespace kstn::platform
