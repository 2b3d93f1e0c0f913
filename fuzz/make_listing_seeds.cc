// Writes the seed inputs of listing_run_fuzzer into a directory, from
// readable records: control byte, name length, name, user file.
//   make_listing_seeds fuzz/corpus/listing_run
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/user_file_builder.h"

namespace {

using kstn::fixture::account;
using kstn::fixture::RecordSpec;

std::string seed(unsigned char control, const std::string& name, const std::string& userFile) {
  return std::string(1, static_cast<char>(control)) +
         std::string(1, static_cast<char>(name.size())) + name + userFile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];

  RecordSpec sysop = account("SYSOP", "Anytown", "03/15/66", 'M');
  sysop.calls = 40;
  sysop.uploadK = 100;
  sysop.lastCallDate = "03/14/96";
  RecordSpec jane = account("Jane", "Spring|field", "12/01/70", 'F');
  jane.posts = 65535;
  jane.downloadK = -50;
  RecordSpec odd =
      account(std::string("A\0B\r\n\x1A\xFF", 7), std::string(26, 'L'), "99/99/99", 'm');
  odd.lastCallDate = std::string(39, 'D');

  const std::string threeAccounts =
      kstn::fixture::buildUserFile({sysop, kstn::fixture::purged("Gone"), jane});
  const std::vector<std::pair<std::string, std::string>> seeds = {
      {"mode0_blocks", seed(0x01, "Test Board", threeAccounts)},
      {"mode1_devices", seed(0x06, "", kstn::fixture::buildUserFile({odd, jane}))},
      {"trailing_fragment",
       seed(0x00, std::string(240, 'n'), kstn::fixture::buildUserFile({sysop}) + "fragment")},
  };
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", directory.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}
