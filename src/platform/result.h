// The one way a call of either program reports how it went: a Failure (the
// board's number and the system's own code), or a Result<T> that holds a
// value or the failure instead. Neither may be dropped unread.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

namespace kstn::platform {

// A failed call: the board's number, and the system's own code (errno or
// GetLastError) for kstnview's words. Both 0: no failure.
struct [[nodiscard]] Failure {
  uint16_t error = 0;
  uint32_t system = 0;
};

// The outcome of a call that gives a value: the value, or the failure (and
// a default value). One shape for every call of the platform layer, so
// that no caller reads a value the call did not give.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}   // NOLINT: a value is a success
  Result(Failure failure) : failure_(failure) {}  // NOLINT: and a failure a failure
  bool ok() const { return failure_.error == 0; }
  uint16_t error() const { return failure_.error; }
  const Failure& failure() const { return failure_; }
  // Only a success has a value to read.
  T& value() {
    assert(ok());
    return value_;
  }
  const T& value() const {
    assert(ok());
    return value_;
  }

 private:
  T value_{};
  Failure failure_;
};

}  // namespace kstn::platform
