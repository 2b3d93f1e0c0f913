// Writes a user file of N accounts for the benchmarks: the board's record 0
// and N accounts of typical lengths, one in nine of them deleted.
// Usage: make_board PATH N
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lister/userfile/user_record.h"

namespace {

using kstn::userfile::kRecordBytes;
namespace offset = kstn::userfile::offset;

void putText(std::string& record, std::size_t at, const std::string& text) {
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

void putWord(std::string& record, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    record[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

std::string printed(const char* format, long a, long b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string account(long n) {
  std::string record(kRecordBytes, '\0');
  putText(record, offset::handle, printed("Caller Number %ld", n, 0));
  putText(record, offset::birthDate, printed("%02ld/15/%02ld", 1 + n % 9, 50 + n % 40));
  putText(record, offset::lastCallDate, printed("12/%02ld/9%ld", 1 + n % 9, n % 6));
  putText(record, offset::location, printed("Town %ld, ME", n * 7 % 1000, 0));
  if (n % 9 == 0) record[offset::statusFlags] = kstn::userfile::kDeletedBit;
  record[offset::sex] = n % 3 == 0 ? 'F' : 'M';
  putWord(record, offset::uploadK, static_cast<uint32_t>(n * 13 % 5000), 4);
  putWord(record, offset::downloadK, static_cast<uint32_t>(n * 29 % 9000), 4);
  putWord(record, offset::calls, static_cast<uint32_t>(n % 400), 2);
  putWord(record, offset::posts, static_cast<uint32_t>(n % 50), 2);
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_board PATH N\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  const long count = std::strtol(argv[2], nullptr, 10);
  std::string board(kRecordBytes, '\0');
  putText(board, offset::handle, "SYSOP");
  std::fwrite(board.data(), 1, board.size(), out);
  for (long n = 1; n <= count; ++n) {
    const std::string record = account(n);
    std::fwrite(record.data(), 1, record.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
