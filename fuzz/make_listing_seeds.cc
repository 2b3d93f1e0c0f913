// Writes the seed inputs of listing_run_fuzzer into a directory, from
// readable records: control byte, name length, name, user file; and, given
// the corpus directory as a second argument, those of the user-base targets
// (control byte, user base) into its synchronet, synchronet_dat, mystic and
// wwiv folders.
//   make_listing_seeds fuzz/corpus/listing_run fuzz/corpus
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fixture/board_base_builder.h"
#include "fixture/user_file_builder.h"

namespace {

using kstn::fixture::account;
using kstn::fixture::RecordSpec;

// A failed open leaves the stream in its failed state and the write then does nothing, so the one
// test afterwards covers both. No directory is created here: the folder in the path must already
// exist.
bool writeSeed(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// Two accounts of each format, one deleted, and a damaged copy.
bool writeBoardFormatSeeds(const std::string& corpus) {
  using namespace kstn::fixture;
  SynchronetAccount tab{"Sysop", "Anytown", "19660315", "M", "0", "20240115T093000Z",
                        "40",    "3",       "102400",   "0", {}};
  // The second account starts as a copy, so only the fields set below differ. Its birth date is
  // also spelled another way, 03/15/66 against 19660315, which puts both forms into one base.
  SynchronetAccount gone = tab;
  gone.alias = "Gone";
  gone.misc = "1";
  gone.birth = "03/15/66";
  gone.lastOn = "20221006T1453Z";
  SynchronetDatAccount dat{"Sysop",  "Anytown", "03/15/66", "65A4FC48", "40", "3",
                           "102400", "10.1G",   'M',        "00000000", {}};
  SynchronetDatAccount datGone = dat;
  datGone.misc = "00000041";
  MysticAccount mystic{0,         "Sysop",
                       "Anytown", julianDay(1966, 3, 15),
                       'M',       dosDateTime(2024, 1, 15, 9, 30, 0),
                       40,        0,
                       100,       3,
                       {}};
  MysticAccount mysticGone = mystic;
  mysticGone.flags = 0x04;
  WwivAccount wwiv{"SYSOP", "Anytown", "ST", "01/15/24", 'M', 0, 3, 15, 66, 3, 40, 100, 0, 0, {}};
  WwivAccount wwivGone = wwiv;
  wwivGone.inactive = 0x02;
  // The text says there was no call while the number set next is not zero, so this record holds
  // two answers that disagree.
  wwivGone.lastOn = "Never.";
  wwivGone.lastOnTime = 1705311000;
  const std::vector<std::pair<std::string, std::string>> bases = {
      {"synchronet", buildUserTab({tab, gone})},
      {"synchronet_dat", buildUserDat({dat, datGone})},
      {"mystic", buildMysticUsers({mystic, mysticGone})},
      {"wwiv", buildWwivUsers({wwiv, wwivGone})},
  };
  for (const auto& [name, base] : bases) {
    const std::string folder = corpus + "/" + name;
    // The control byte is built from a count and a character because a literal "\x00" would
    // convert to an empty string. The cut copy lacks the last 7 bytes; the base must have at least
    // that many, or the unsigned subtraction wraps and nothing is cut.
    if (!writeSeed(folder + "/two_accounts", std::string(1, '\x01') + base) ||
        !writeSeed(folder + "/cut_short",
                   std::string(1, '\x00') + base.substr(0, base.size() - 7))) {
      return false;
    }
  }
  return true;
}

// The length takes one byte, so a name may have at most 255 bytes; at 256 the byte would be 0 and
// no longer match the name. For control 0x01 and "Test Board" the seed starts 01 0A, then come the
// ten characters and the user file.
std::string seed(unsigned char control, const std::string& name, const std::string& userFile) {
  return std::string(1, static_cast<char>(control)) +
         std::string(1, static_cast<char>(name.size())) + name + userFile;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY [CORPUS]\n", argv[0]);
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
  // The explicit length 7 keeps the bytes after the embedded NUL; made from the literal alone, the
  // string would end after "A".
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
  // The first failure ends the run with status 1, and seeds written before it stay in the
  // directory.
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(directory + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s/%s\n", directory.c_str(), name.c_str());
      return 1;
    }
  }
  if (argc == 3 && !writeBoardFormatSeeds(argv[2])) return 1;
  return 0;
}
