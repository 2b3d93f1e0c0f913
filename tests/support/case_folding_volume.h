// An exFAT volume of a few MiB, mounted through FUSE (exfat-fuse) on a
// loop device for as long as it lives: a file system that folds letter case
// (USERS.DAT and users.dat are one file) and yet gives each spelling of a
// name its own inode number, as boards kept on FAT or exFAT media have it.
#pragma once

#include <string>

#include "support/skip.h"
#include "support/temp_dir.h"

namespace kstn::test {

class CaseFoldingVolume {
 public:
  CaseFoldingVolume();
  ~CaseFoldingVolume();
  CaseFoldingVolume(const CaseFoldingVolume&) = delete;
  CaseFoldingVolume& operator=(const CaseFoldingVolume&) = delete;

  // Why there is no volume, empty when it is mounted. `toolMissing`: for
  // want of a package the tests install (exfatprogs, exfat-fuse, mount),
  // rather than of root, of /dev/fuse or of a loop device, which a machine
  // may well not give.
  const std::string& problem() const { return problem_; }
  bool toolMissing() const { return toolMissing_; }

  // The mounted volume's root.
  const std::string& path() const { return mounted_; }

  // A board folder made empty, with the folders data and DATA in it: on
  // the volume when `folding`, else in `caseSensitive` (a folder of a file
  // system of cases), so that one row of a test runs on both.
  std::string freshBoard(bool folding, const TempDir& caseSensitive) const;

 private:
  TempDir dir_;
  std::string image_;
  std::string loop_;
  std::string mounted_;
  std::string problem_;
  bool toolMissing_ = false;
};

}  // namespace kstn::test

// Ends the test when there is no volume: a skip that says why, or a
// failure for a missing tool where every test must run.
#define KSTN_SKIP_WITHOUT_CASE_FOLDING_VOLUME(volume)                       \
  do {                                                                      \
    if ((volume).toolMissing()) KSTN_SKIP_WITHOUT_TOOL((volume).problem()); \
    if (!(volume).problem().empty()) GTEST_SKIP() << (volume).problem();    \
  } while (false)
