// What the fuzz targets of a whole listing run share: the listing's bytes
// kept in memory, and the scratch file the user file is written to, one per
// process, made at start, reused by every input and removed at the end.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "lister/listing/listing_stream.h"

namespace kstn::fuzz {

class StringSink : public listing::ListingSink {
 public:
  explicit StringSink(std::string& bytes, bool device = false) : bytes_(bytes), device_(device) {}
  platform::Failure put(std::string_view bytes) override {
    bytes_.append(bytes);
    return {};
  }
  platform::Failure finish() override { return {}; }
  bool isDevice() const override { return device_; }

 private:
  std::string& bytes_;
  bool device_;
};

inline std::string scratchPath;

inline void removeScratch() { ::unlink(scratchPath.c_str()); }

// Makes the scratch file from `pattern` (ending in XXXXXX; short enough for
// the 79 bytes of a path a run uses).
inline void makeScratch(const char* pattern) {
  std::string name = pattern;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) std::abort();
  ::close(fd);
  scratchPath = name;
  std::atexit(removeScratch);
}

inline void writeScratch(std::string_view bytes) {
  const int fd = ::open(scratchPath.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) std::abort();
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) std::abort();
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::close(fd);
}

}  // namespace kstn::fuzz
