// A whole listing run on an arbitrary user base of another package's
// format: one target per format, named by KSTN_FUZZ_FORMAT (a Format
// enumerator), built from this one file.
//
// Input: a control byte (bit 0 set: list mode 0, clear: list mode 1), then
// the user base. It is written to a scratch file and read the way a run
// reads it; the listings land in memory. Checked: the run either completes,
// having counted one record per whole record of the file (the unused first
// one of WWIV not counted), or stops with error 100, on the read when the
// file ends inside a record and at the field step when a record is not what
// its format says; a stop on the read means the size is not whole records.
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
#include "lister/userfile/user_format.h"
#include "listing_scratch.h"

namespace kstn::fuzz {
namespace {

constexpr userfile::Format kFormat = userfile::Format::KSTN_FUZZ_FORMAT;

}  // namespace
}  // namespace kstn::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace kstn::fuzz;
  makeScratch("/tmp/kstn-fuzz-base-XXXXXX");
  kstn::failure::setStopHandler(throwStop);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn::fuzz;
  if (size < 1) return 0;
  const int16_t listMode = (data[0] & 0x01) != 0 ? 0 : 1;
  const std::string_view userBytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t recordBytes = kstn::userfile::recordBytesOf(kFormat);
  const std::size_t unused = kstn::userfile::firstRecordUnused(kFormat) ? 1 : 0;

  writeScratch(userBytes);
  std::string plain;
  std::string colour;
  std::optional<Stopped> stop;
  {
    kstn::userfile::UserFile userFile;
    kstn::listing::ListingPair listings(std::make_unique<StringSink>(plain),
                                        std::make_unique<StringSink>(colour));
    try {
      userFile.open(scratchPath, kFormat);
      const kstn::stats::ClosingFigures totals =
          kstn::driver::writeListings(userFile, listings, "Fuzz Board", listMode);
      listings.plain().close();
      listings.colour().close();
      const std::size_t records = userBytes.size() / recordBytes;
      FUZZ_CHECK(userBytes.size() % recordBytes == 0);
      FUZZ_CHECK(records >= unused);
      FUZZ_CHECK(totals.recordCount == static_cast<int16_t>(records - unused));
    } catch (const Stopped& stopped) {
      stop = stopped;
    }
  }
  if (stop) {
    FUZZ_CHECK(stop->error == 100);
    FUZZ_CHECK(stop->step == kstn::failure::Step::userRead ||
               stop->step == kstn::failure::Step::userField);
    if (stop->step == kstn::failure::Step::userRead) {
      FUZZ_CHECK(userBytes.size() % recordBytes != 0 || userBytes.empty());
    }
    FUZZ_CHECK(plain.size() % kstn::listing::kBlockBytes == 0);
    return 0;
  }
  FUZZ_CHECK(plain.compare(0, 4, "  \r\n") == 0);
  FUZZ_CHECK(plain.size() >= 4 && plain.compare(plain.size() - 4, 4, "@9\r\n") == 0);
  FUZZ_CHECK(colour.size() >= 4 && colour.compare(colour.size() - 4, 4, "@9\r\n") == 0);
  return 0;
}
