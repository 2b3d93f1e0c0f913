// Every stop of a run, reached in-process on every platform by making the
// file operation behind it fail: the step the stop names, and the number
// the platform's table gives each system code. The real-disk tests
// (stop_table_e2e_test.cc, fault_e2e_test.cc) reach what a disk can be
// made to do; these reach the rest: a failed close, the size lookup and
// the read of the end test, an I/O error, a full quota.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "lister/driver/faulted_board.h"
#include "lister/failure/stop.h"
#include "platform/fault_injection.h"

#ifdef _WIN32
#include "platform/windows_preamble.h"
#endif

namespace kstn::driver {
namespace {

using failure::Step;
using platform::FileOperation;
using platform::PlannedFault;

using testing_board::FaultedBoard;
using testing_board::Stopped;

#ifdef _WIN32
constexpr uint32_t kIoError = ERROR_GEN_FAILURE;
constexpr uint32_t kDiskFull = ERROR_DISK_FULL;
#else
constexpr uint32_t kIoError = EIO;
constexpr uint32_t kDiskFull = ENOSPC;
#endif
constexpr std::size_t kRecord = 1567;

// A fault that never comes: the calls are counted all the same.
constexpr PlannedFault kCountOnly{FileOperation::write, UINT32_MAX, false, kIoError, 0};

TEST(RunFaults, EachFailingOperationStopsAtItsOwnStep) {
  // The writes of a whole run: the two listings' blocks, then each one's
  // last bytes as it is closed, plain first.
  FaultedBoard counting;
  ASSERT_FALSE(counting.run({kCountOnly}).has_value());
  const uint32_t writes = counting.lastWrites();
  ASSERT_GE(writes, 4U);

  struct Row {
    std::vector<PlannedFault> faults;
    uint16_t error;
    Step step;
    const char* why;
  };
  const Row rows[] = {
      {{{FileOperation::open, 1, false, kIoError}}, 162, Step::configOpen, "opening kstn.cfg"},
      {{{FileOperation::read, 1, false, kIoError}}, 162, Step::configRead, "reading kstn.cfg"},
      {{{FileOperation::open, 2, false, kIoError}}, 162, Step::userOpen, "opening the user file"},
      {{{FileOperation::read, 2, false, kIoError}}, 162, Step::userRead, "the first record's read"},
      {{{FileOperation::size, 1, false, kIoError}},
       162,
       Step::userEndTest,
       "the size lookup of the end test"},
      {{{FileOperation::read, 2, false, 0, kRecord}, {FileOperation::read, 3, false, kIoError}},
       162,
       Step::userEndTest,
       "the end test's read, nothing of the next record read ahead"},
      {{{FileOperation::read, 2, false, 0, kRecord + 100},
        {FileOperation::read, 3, false, kIoError}},
       162,
       Step::userRead,
       "the end test's read that completes a record begun"},
      {{{FileOperation::open, 3, false, kIoError}}, 162, Step::plainCreate, "the plain listing"},
      {{{FileOperation::open, 4, false, kIoError}}, 162, Step::colourCreate, "the colour listing"},
      {{{FileOperation::truncate, 1, false, kIoError}},
       162,
       Step::plainCreate,
       "emptying the plain listing, judged as opened"},
      {{{FileOperation::truncate, 2, false, kIoError}},
       162,
       Step::colourCreate,
       "emptying the colour listing"},
      {{{FileOperation::write, 1, false, kDiskFull}},
       101,
       Step::plainWrite,
       "the plain listing's first block"},
      {{{FileOperation::write, 2, false, kDiskFull}},
       101,
       Step::colourWrite,
       "the colour listing's first block"},
      {{{FileOperation::write, writes - 1, false, kDiskFull}},
       101,
       Step::plainClose,
       "the plain listing's last bytes, at its close"},
      {{{FileOperation::write, writes, false, kDiskFull}},
       101,
       Step::colourClose,
       "the colour listing's last bytes, at its close"},
      {{{FileOperation::close, 1, false, kIoError}}, 162, Step::userClose, "closing the user file"},
      {{{FileOperation::close, 2, false, kIoError}}, 162, Step::configClose, "closing kstn.cfg"},
      {{{FileOperation::close, 3, false, kIoError}},
       162,
       Step::plainClose,
       "closing the plain listing"},
      {{{FileOperation::close, 4, false, kIoError}},
       162,
       Step::colourClose,
       "closing the colour listing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    FaultedBoard board;
    std::optional<Stopped> stopped;
    switch (row.faults.size()) {
      case 1:
        stopped = board.run({row.faults[0]});
        break;
      case 2:
        stopped = board.run({row.faults[0], row.faults[1]});
        break;
      default:
        FAIL() << "a row of one or two faults";
    }
    ASSERT_TRUE(stopped.has_value()) << "the run did not stop";
    EXPECT_EQ(failure::failureMessage(stopped->error, stopped->step),
              failure::failureMessage(row.error, row.step));
  }
}

// The platform's table from the system's codes to the board's numbers,
// entry by entry, as a run reports them: each code fails the plain
// listing's create.
TEST(RunFaults, EverySystemCodeGetsItsBoardNumber) {
  struct Row {
    uint32_t system;
    uint16_t error;
  };
#ifdef _WIN32
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, 2},
      {ERROR_PATH_NOT_FOUND, 3},
      {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},
      {ERROR_INVALID_HANDLE, 9},
      {ERROR_INVALID_NAME, 2},
      {ERROR_BAD_PATHNAME, 2},
      {ERROR_SHARING_VIOLATION, 5},
      {ERROR_WRITE_PROTECT, 150},
      {ERROR_NOT_READY, 152},
      {ERROR_CRC, 154},
      {ERROR_WRITE_FAULT, 160},
      {ERROR_READ_FAULT, 161},
      {ERROR_GEN_FAILURE, 162},
      {ERROR_DISK_FULL, 101},
      {ERROR_HANDLE_DISK_FULL, 101},
  };
#else
  const Row rows[] = {
      {ENOENT, 2},   {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},  {ENFILE, 4},
      {EACCES, 5},   {EPERM, 5},    {EISDIR, 5},       {ETXTBSY, 5}, {EBADF, 9},   {EROFS, 150},
      {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101},      {EIO, 162},   {EINVAL, 22}, {ENXIO, 6},
  };
#endif
  for (const Row& row : rows) {
    SCOPED_TRACE(row.system);
    FaultedBoard board;
    const std::optional<Stopped> stopped = board.run({{FileOperation::open, 3, false, row.system}});
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->error, row.error);
    EXPECT_EQ(stopped->step, Step::plainCreate);
  }
}

TEST(RunFaults, WithoutAFaultTheRunIsComplete) {
  FaultedBoard board;
  EXPECT_FALSE(board.run({kCountOnly}).has_value());
}

}  // namespace
}  // namespace kstn::driver
