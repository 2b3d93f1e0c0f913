// A listing destination in memory, for tests of the listing lines.
#pragma once

#include <memory>
#include <string>

#include "lister/listing/listing_stream.h"

namespace kstn::test {

class MemorySink : public listing::ListingSink {
 public:
  MemorySink(std::string& bytes, bool device = false) : bytes_(bytes), device_(device) {}
  platform::Failure put(std::string_view bytes) override {
    bytes_.append(bytes);
    ++puts_;
    return {};
  }
  platform::Failure finish() override { return {}; }
  bool isDevice() const override { return device_; }
  int puts() const { return puts_; }

 private:
  std::string& bytes_;
  bool device_;
  int puts_ = 0;
};

// A ListingPair whose two listings land in two strings.
struct MemoryListings {
  std::string plain;
  std::string colour;
  listing::ListingPair pair{std::make_unique<MemorySink>(plain),
                            std::make_unique<MemorySink>(colour)};
  void close() {
    pair.plain().close();
    pair.colour().close();
  }
};

}  // namespace kstn::test
