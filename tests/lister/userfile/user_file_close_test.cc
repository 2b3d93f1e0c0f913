// A failed close of the user file stops the run at the user file's close,
// not at another step. No run of the program can make that close fail (the
// file is never written), so the descriptor is taken away under it here.
#include "lister/userfile/user_file.h"

#include <gtest/gtest.h>

#include "caught_stop/caught_stop.h"
#include "lister/failure/stop.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <unistd.h>

namespace kstn::userfile {
namespace {

using test::Stopped;
using test::throwStop;

TEST(UserFileCloseTest, AFailedCloseStopsAtTheUserFilesClose) {
  test::TempDir dir;
  dir.write("USERS.DAT", std::string(1567, '\0'));
  // The lowest free descriptor is the one the open will take.
  const int taken = ::dup(0);
  ASSERT_GE(taken, 0);
  ::close(taken);
  UserFile userFile;
  userFile.open(dir.file("USERS.DAT"));
  ASSERT_EQ(::close(taken), 0) << "the user file was not opened on the expected descriptor";

  failure::setStopHandler(throwStop);
  try {
    userFile.close();
    ADD_FAILURE() << "the close did not stop the run";
  } catch (const Stopped& stop) {
    EXPECT_EQ(failure::failureMessage(stop.error, stop.step),
              "Runtime error 009 at 0002:01B2.\r\n");
  }
  failure::setStopHandler(nullptr);
}

}  // namespace
}  // namespace kstn::userfile
#endif
