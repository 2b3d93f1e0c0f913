// A failed close of the user file stops the run at the user file's close,
// not at another step. No run of the program can make that close fail (the
// file is never written), so the descriptor is taken away under it here.
#include "userfile/user_file.h"

#include <gtest/gtest.h>

#include "base/stop.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <unistd.h>

namespace kstn::userfile {
namespace {

struct Stopped {
  uint16_t error;
  base::Step step;
};

[[noreturn]] void throwStop(uint16_t error, base::Step step) { throw Stopped{error, step}; }

TEST(UserFileCloseTest, AFailedCloseStopsAtTheUserFilesClose) {
  testing::TempDir dir;
  dir.write("USERS.DAT", std::string(1567, '\0'));
  // The lowest free descriptor is the one the open will take.
  const int taken = ::dup(0);
  ASSERT_GE(taken, 0);
  ::close(taken);
  UserFile userFile;
  openUserFile(userFile, dir.file("USERS.DAT"));
  ASSERT_EQ(::close(taken), 0) << "the user file was not opened on the expected descriptor";

  base::setStopHandler(throwStop);
  try {
    closeUserFile(userFile);
    ADD_FAILURE() << "the close did not stop the run";
  } catch (const Stopped& stop) {
    EXPECT_EQ(base::failureMessage(stop.error, stop.step), "Runtime error 009 at 0002:01B2.\r\n");
  }
  base::setStopHandler(nullptr);
}

}  // namespace
}  // namespace kstn::userfile
#endif
