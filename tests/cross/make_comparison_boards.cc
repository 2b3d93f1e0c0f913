// Writes the boards on which a cross-built kstnlist and the native one are
// run side by side: one directory per case under the directory given, each
// with its kstn.cfg and whatever else the case needs. The bundled sample
// board is made by make_sample_board; these are the others.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture/user_file_builder.h"

namespace {

namespace fs = std::filesystem;
using kstn::fixture::account;
using kstn::fixture::buildUserFile;
using kstn::fixture::purged;
using kstn::fixture::RecordSpec;

// Binary mode keeps the CR LF and Ctrl-Z bytes as given on systems that translate text files. A
// failed open also leaves the stream in a failed state, so the one check after the write covers
// both.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Five lines in a fixed order. An empty argument still takes up its line, so the ones after it
// keep their places: an empty user file gives "In", "0", a blank line, then the two listing paths.
std::string config(const std::string& bbsName, const std::string& listMode,
                   const std::string& userFile, const std::string& plainList,
                   const std::string& colourList) {
  return bbsName + "\r\n" + listMode + "\r\n" + userFile + "\r\n" + plainList + "\r\n" +
         colourList + "\r\n";
}

// Texts of 0 and 255 bytes, control bytes, pipe codes and Ctrl-Z inside
// texts, birth dates that are not dates or lie ahead, and sums that wrap.
std::vector<RecordSpec> oddAccounts() {
  std::vector<RecordSpec> accounts;
  accounts.push_back(account("", "", "", 'M'));
  accounts.push_back(account(std::string(255, 'H'), "Runs over", "03/15/66", 'M'));
  // The length is given because the text holds a NUL, at which a plain C string would end.
  RecordSpec controls =
      account(std::string("\x1b[2J|04\x1a\xff\0\x7f", 10), "\r\n\tTab", "ab/cd/ef", 'f');
  controls.lastCallDate = std::string(255, 'D');
  accounts.push_back(controls);
  // The extremes of each number, placed directly before the account that pushes the sums over.
  RecordSpec biggest = account("Biggest", "Max", "12/31/99", 'M');
  biggest.uploadK = std::numeric_limits<int32_t>::max();
  biggest.downloadK = std::numeric_limits<int32_t>::min();
  biggest.calls = 65535;
  biggest.posts = 65535;
  accounts.push_back(biggest);
  // Small values that overflow when added to the account before: 2147483647 + 1 and -2147483648 -
  // 1 do not fit in 32 bits, 65535 + 2 and 65535 + 3 do not fit in 16. Moving or dropping either
  // account loses the case.
  RecordSpec wraps = account("Wraps", "Over", "04/15/96", 'F');
  wraps.uploadK = 1;
  wraps.downloadK = -1;
  wraps.calls = 2;
  wraps.posts = 3;
  accounts.push_back(wraps);
  // 0xFD has every bit set but 0x02, the one that marks a deleted account, and the high byte has
  // 0x02 in the wrong place. The account must still be listed.
  RecordSpec notPurged = account("High bits", "Set", "1/1/1", ' ');
  notPurged.statusByte = 0xFD;
  notPurged.statusHighByte = 0x02;
  accounts.push_back(notPurged);
  // 0x03 has the deletion bit and another one beside it, so comparing the whole byte with 0x02
  // would miss it.
  RecordSpec alsoPurged = purged("Purged 03");
  alsoPurged.statusByte = 0x03;
  accounts.push_back(alsoPurged);
  accounts.push_back(account("Born this month", "Today", "03/15/96", 'm'));
  // The CR ends one text and the LF begins the next, so neither text holds a line end by itself.
  accounts.push_back(
      account(std::string(24, 'h') + "\r", "\nLoc", "12" + std::string(40, '9'), 'M'));
  return accounts;
}

// Records are present but all are deleted, unlike only-board-record below, whose file has no
// accounts to begin with.
std::vector<RecordSpec> purgedAccounts() {
  return {purged("Gone"), purged("Also gone"), purged("Spammer"), purged("Guest")};
}

std::vector<RecordSpec> plainAccounts() {
  return {account("Alpha", "Here", "01/01/70", 'M'), account("Beta", "There", "06/30/80", 'F'),
          account("Gamma", "Yonder", "12/12/60", 'M')};
}

// An empty string means that the file is not written at all, not that it is written empty. Nothing
// left in the directory by an earlier run is removed, so start from a fresh one.
void board(const fs::path& root, const std::string& name, const std::string& configBytes,
           const std::string& userFile) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  if (!configBytes.empty()) writeBytes(dir / "kstn.cfg", configBytes);
  if (!userFile.empty()) writeBytes(dir / "USERS.DAT", userFile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_comparison_boards DIRECTORY\n", stderr);
    return 2;
  }
  const fs::path root = argv[1];
  // Built once and shared, so that the odd cases differ only in their configuration and in how the
  // file reaches the program.
  const std::string odd = buildUserFile(oddAccounts());
  const std::string oddName = "Odd " + std::string(236, 'N');  // a title of 255
  const std::string ordinary = buildUserFile(plainAccounts());
  const std::string standard = config("B", "0", "USERS.DAT", "LIST.TXT", "LIST.COL");

  board(root, "odd-sex-and-age", config(oddName, "0", "USERS.DAT", "LIST.TXT", "LIST.COL"), odd);
  board(root, "odd-last-call", config(oddName, "1", "USERS.DAT", "LIST.TXT", "LIST.COL"), odd);
  // Standard output and input carry bytes unchanged: no CR LF translation,
  // no Ctrl-Z end.
  board(root, "odd-plain-to-stdout", config("Out", "0", "USERS.DAT", "", "LIST.COL"), odd);
  // The blank user file line goes with a board that has no USERS.DAT; the same odd bytes are
  // stored under another name instead.
  board(root, "odd-from-stdin", config("In", "0", "", "LIST.TXT", "LIST.COL"), "");
  writeBytes(root / "odd-from-stdin" / "STDIN.DAT", odd);  // the runner feeds it
  board(root, "all-purged", standard, buildUserFile(purgedAccounts()));
  board(root, "only-board-record", standard, buildUserFile({}));
  board(root, "stop-2-no-kstn-cfg", "", ordinary);
  board(root, "stop-2-no-user-file", config("B", "0", "MISSING.DAT", "LIST.TXT", "LIST.COL"), "");
  // USERS.DAT does exist in the board; only the path to it leads through a directory that is never
  // made.
  board(root, "stop-3-no-directory", config("B", "0", "NODIR/USERS.DAT", "LIST.TXT", "LIST.COL"),
        ordinary);
  // The user file is good, so that the directory standing at the listing's path is the only
  // obstacle.
  board(root, "stop-5-listing-is-directory", config("B", "0", "USERS.DAT", "ADIR", "LIST.COL"),
        ordinary);
  fs::create_directories(root / "stop-5-listing-is-directory" / "ADIR");
  // The plain listing's path is usable here, which leaves the colour listing as the one that
  // fails.
  board(root, "stop-5-colour-listing-is-directory",
        config("B", "0", "USERS.DAT", "LIST.TXT", "ADIR"), ordinary);
  fs::create_directories(root / "stop-5-colour-listing-is-directory" / "ADIR");
  board(root, "stop-100-trailing-fragment", standard, ordinary + std::string(100, 'x'));
  board(root, "stop-100-empty-user-file", standard, "");
  // Written separately because board() takes an empty string as no file, and this case needs one
  // of zero length.
  writeBytes(root / "stop-100-empty-user-file" / "USERS.DAT", "");
  board(root, "stop-106-bad-list-mode", config("B", "x", "USERS.DAT", "LIST.TXT", "LIST.COL"),
        ordinary);
  // More of the stops a run on either system reaches alike.
  board(root, "stop-106-number-on-the-path-line", "B\r\n\r\nUSERS.DAT\r\nLIST.TXT\r\nLIST.COL\r\n",
        ordinary);
  board(root, "stop-5-user-file-is-directory", config("B", "0", "UDIR", "LIST.TXT", "LIST.COL"),
        "");
  fs::create_directories(root / "stop-5-user-file-is-directory" / "UDIR");
  board(root, "stop-100-short-board-record", standard, ordinary.substr(0, 1566));
  // With no accounts after the board record, the added byte is the shortest possible fragment.
  board(root, "stop-100-board-record-and-one-byte", standard,
        buildUserFile({}) + std::string(1, '\x01'));
  board(root, "stop-3-plain-listing-no-directory",
        config("B", "0", "USERS.DAT", "NODIR/LIST.TXT", "LIST.COL"), ordinary);
  board(root, "stop-3-colour-listing-no-directory",
        config("B", "0", "USERS.DAT", "LIST.TXT", "NODIR/LIST.COL"), ordinary);
  // The empty plain path sends that listing to standard output, so only the colour path can fail
  // for want of a directory.
  board(root, "stop-3-plain-on-stdout-colour-no-directory",
        config("B", "0", "USERS.DAT", "", "NODIR/LIST.COL"), ordinary);
  return 0;
}
