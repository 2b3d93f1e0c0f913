// File operations made to fail on purpose, in-process and on every
// platform: each open, read, size lookup, rewind, write, close, rename,
// truncation, sync, permission change and link of both programs asks the plan first, in
// one of two places only: the dispatch point of file_system.cc (every call
// of the File layer) and, for kstnview's replacement of OUT, the shared
// view_files.cc, around each call it makes to its platform's twin (the
// twins only call). So a test reaches every failure a disk can give without
// root, a namespace or a preloaded library (a file system without unnamed
// files is a planned EOPNOTSUPP on the unnamed temporary), and can make
// something happen at the very moment before a call (another program
// renaming a file, a signal arriving, say). The plan exists
// only in the tests' build of the libraries (KSTN_TEST_HOOKS): in the
// programs' build the question is compiled out (file_system_core.h), and
// nothing of this file but the names of the operations is in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kstn::platform {

// `rewind` moves an open disk file's position back to its start;
// `rename` is every change of a name, the exchange of two names included;
// `truncate` empties an open file; `sync` sends a file's bytes to the disk
// (fsync, FlushFileBuffers); `chmod` gives kstnview's temporary the
// permission bits it keeps (fchmod; a step that calls nothing on Windows).
// `link` stays last: the dispatch counts the calls of each, up to it.
// clang-format off
enum class FileOperation : uint8_t {
  open, read, size, rewind, write, close, rename, truncate, sync, chmod, link
};
// clang-format on

#ifdef KSTN_TEST_HOOKS
struct PlannedFault {
  FileOperation operation = FileOperation::open;
  // The first call of the operation that is disturbed, counted from the
  // plan, 1 the first; with `onward` every later call too.
  uint32_t call = 1;
  bool onward = false;
  // The system's own code (errno, GetLastError) it fails with, numbered
  // by the platform's table as a real failure would be.
  uint32_t system = 0;
  // Instead of a failure (system 0): a read or write that moves at most
  // this many bytes.
  std::size_t shortTo = 0;
  // Instead of either: run just before the call reaches the system, which
  // then goes ahead as usual; a test's way to change a file at exactly that
  // moment, as another program might.
  void (*before)() = nullptr;
};

// Replaces the plan; the calls are counted from here. An empty plan counts
// nothing.
void planFaults(std::initializer_list<PlannedFault> faults);
void clearFaults();

// The calls of `operation` counted since the plan was made.
uint32_t callsCounted(FileOperation operation);
#endif  // KSTN_TEST_HOOKS

}  // namespace kstn::platform
