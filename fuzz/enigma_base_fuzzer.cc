// The ENiGMA½ reader, the SQLite file and its WAL, on arbitrary bytes.
//
// Input: the database's length as 4 bytes big-endian (more than there is
// means all of it), the database, then the WAL. Checked: the read either
// fails (the run would stop with 100) or gives user numbers up to no more
// than the rows the bytes can hold plus the removed ids allowed, each
// record's texts within the board's widths and free of control bytes, its
// dates empty or MM/DD/YY. Memory stays within libFuzzer's limit: a
// payload, a chain or a walk is bounded by the pages there are.
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_check.h"
#include "lister/userfile/enigma_base.h"

namespace {

bool printable(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool isDate(std::string_view text) {
  return text.empty() || (text.size() == 8 && text[2] == '/' && text[5] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kstn::userfile;
  if (size < 4) return 0;
  const std::size_t declared = (static_cast<std::size_t>(data[0]) << 24) |
                               (static_cast<std::size_t>(data[1]) << 16) |
                               (static_cast<std::size_t>(data[2]) << 8) | data[3];
  const std::span<const uint8_t> rest(data + 4, size - 4);
  const std::size_t mainBytes = declared < rest.size() ? declared : rest.size();
  EnigmaBase base;
  if (!base.read(rest.first(mainBytes), rest.subspan(mainBytes))) return 0;
  FUZZ_CHECK(base.lastNumber() <= kEnigmaMostRemoved + size);
  for (uint64_t number = 1; number <= base.lastNumber(); ++number) {
    const UserRecord record = base.record(number);
    FUZZ_CHECK(record.handle.size() <= kEnigmaHandleBytes);
    FUZZ_CHECK(record.location.size() <= kEnigmaLocationBytes);
    FUZZ_CHECK(printable(record.handle) && printable(record.location));
    FUZZ_CHECK(isDate(record.birthDate) && isDate(record.lastCallDate));
  }
  return 0;
}
