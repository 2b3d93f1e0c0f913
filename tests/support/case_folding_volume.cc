/*
 * Makes an image file, formats it as exFAT, attaches it to a loop device and mounts it, using
 * outside commands. The constructor stops at the first step that fails and leaves the reason in
 * problem_. loop_ and mounted_ are filled only once their step has succeeded, and the destructor
 * undoes what they record.
 */
#include "support/case_folding_volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kstn::test {

namespace {

// Runs a program to its end, what it writes kept in a file for a
// failure's message (a daemon it leaves behind, as a FUSE driver does,
// holds no pipe open); the exit status, or -1 when it could not be started.
int runQuietly(const std::vector<std::string>& command, const std::string& log,
               std::string& output) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // O_CLOEXEC closes this descriptor at exec, while the copies dup2 puts on 1 and 2 stay open
    // for the program.
    const int written = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (written < 0) ::_exit(127);
    ::dup2(written, 1);
    ::dup2(written, 2);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) ::dup2(nothing, 0);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  output = contentOrMissing(log);
  // A program ended by a signal counts as -1 too; one that could not be executed gives the child's
  // 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool onPath(const std::string& program) {
  for (const char* folder : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    if (::access((std::string(folder) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

CaseFoldingVolume::CaseFoldingVolume() {
  for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"}) {
    if (!onPath(tool)) {
      problem_ = std::string(tool) + " is missing (packages exfatprogs, exfat-fuse, mount)";
      toolMissing_ = true;
      return;
    }
  }
  if (::geteuid() != 0) {
    problem_ = "attaching an image to a loop device takes root";
    return;
  }
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) {
    problem_ = std::string("/dev/fuse cannot be used: ") + std::strerror(errno);
    return;
  }
  ::close(fuse);
  image_ = dir_.file("exfat.img");
  std::filesystem::create_directory(dir_.file("volume"));
  const std::string log = dir_.file("log");
  std::string output;
  const int made = ::open(image_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  // 8 << 20 is 8388608 bytes, 8 MiB; ftruncate sets the length without writing any data.
  const bool sized = made >= 0 && ::ftruncate(made, 8 << 20) == 0;
  if (made >= 0) ::close(made);
  if (!sized || runQuietly({"mkfs.exfat", image_}, log, output) != 0) {
    problem_ = "no exFAT image could be made: " + output;
    return;
  }
  output.clear();
  if (runQuietly({"losetup", "--find", "--show", image_}, log, output) != 0) {
    problem_ = "no loop device could be had: " + output;
    return;
  }
  // losetup --show prints the device's name and a line end, which must not become part of the
  // argument to the mount command.
  loop_ = output.substr(0, output.find('\n'));
  output.clear();
  if (runQuietly({"mount.exfat-fuse", loop_, dir_.file("volume")}, log, output) != 0) {
    problem_ = "exfat-fuse could not mount the image: " + output;
    return;
  }
  mounted_ = dir_.file("volume");
}

CaseFoldingVolume::~CaseFoldingVolume() {
  const std::string log = dir_.file("log");
  std::string output;
  // Unmounting comes first, as a mounted device is still in use; dir_, with the image and the log,
  // outlives this body.
  if (!mounted_.empty()) (void)runQuietly({"umount", mounted_}, log, output);
  if (!loop_.empty()) (void)runQuietly({"losetup", "--detach", loop_}, log, output);
}

// When folding, the volume must be mounted: path() is empty otherwise, and the folder would be
// /board at the root.
std::string CaseFoldingVolume::freshBoard(bool folding, const TempDir& caseSensitive) const {
  const std::string folder = (folding ? path() : caseSensitive.path()) + "/board";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/data");
  // On a folding volume this finds data already there and changes nothing; elsewhere it makes a
  // second folder.
  std::filesystem::create_directories(folder + "/DATA");
  return folder;
}

}  // namespace kstn::test
