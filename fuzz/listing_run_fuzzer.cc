// A whole listing run on an arbitrary user file.
//
// Input: a control byte, a length byte n, n bytes of board name, then the
// user file. Control bit 0 set: list mode 0; clear: a non-zero list mode from
// the bits 2 to 7. Bit 1: the listings behave as devices and take every
// write at once instead of whole blocks.
//
// The user file is written to a scratch file and read the way a run reads
// it; the listings land in memory. Checked: the run completes exactly when
// the file is one or more whole records, and then both listings end with
// the trailer's last line; otherwise it stops with error 100 on the read,
// and block-written listings hold whole blocks only.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "lister/driver/run.h"
#include "lister/listing/listing_stream.h"
#include "lister/userfile/user_file.h"
#include "lister/userfile/user_record.h"
#include "listing_scratch.h"

namespace kstn::fuzz {
namespace {

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace
}  // namespace kstn::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace kstn::fuzz;
  makeScratch("/tmp/kstn-fuzz-users-XXXXXX");
  kstn::failure::setStopHandler(throwStop);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn::fuzz;
  using kstn::userfile::kRecordBytes;
  if (size < 2) return 0;
  const uint8_t control = data[0];
  const std::size_t nameLength = std::min<std::size_t>(data[1], size - 2);
  const std::string_view bbsName(reinterpret_cast<const char*>(data + 2), nameLength);
  const std::string_view userBytes(reinterpret_cast<const char*>(data + 2 + nameLength),
                                   size - 2 - nameLength);
  const int16_t listMode = (control & 0x01) != 0 ? 0 : static_cast<int16_t>((control >> 2) + 1);
  const bool device = (control & 0x02) != 0;

  writeScratch(userBytes);
  std::string plain;
  std::string colour;
  std::optional<Stopped> stop;
  {
    kstn::userfile::UserFile userFile;
    kstn::listing::ListingPair listings(std::make_unique<StringSink>(plain, device),
                                        std::make_unique<StringSink>(colour, device));
    try {
      userFile.open(scratchPath);
      const kstn::stats::ClosingFigures totals =
          kstn::driver::writeListings(userFile, listings, bbsName, listMode);
      listings.plain().close();
      listings.colour().close();
      // Every record after the board's own is counted, in 16 bits.
      const std::size_t records = userBytes.size() / kRecordBytes;
      FUZZ_CHECK(records >= 1);
      FUZZ_CHECK(totals.recordCount == static_cast<int16_t>(records - 1));
    } catch (const Stopped& stopped) {
      stop = stopped;
    }
  }

  const bool wholeRecords = !userBytes.empty() && userBytes.size() % kRecordBytes == 0;
  FUZZ_CHECK(stop.has_value() == !wholeRecords);
  if (stop) {
    FUZZ_CHECK(stop->error == 100);
    FUZZ_CHECK(stop->step == kstn::failure::Step::userRead);
    if (!device) {
      FUZZ_CHECK(plain.size() % kstn::listing::kBlockBytes == 0);
      FUZZ_CHECK(colour.size() % kstn::listing::kBlockBytes == 0);
    }
    return 0;
  }
  FUZZ_CHECK(endsWith(plain, "\r\n  \r\n  \r\n@9\r\n"));
  FUZZ_CHECK(endsWith(colour, "\r\n  \r\n  \r\n@9\r\n"));
  FUZZ_CHECK(plain.compare(0, 4, "  \r\n") == 0);
  FUZZ_CHECK(colour.compare(0, 4, "  \r\n") == 0);
  return 0;
}
