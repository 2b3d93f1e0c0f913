// Writes the user file of the bundled sample board: a few dozen accounts of
// a small board, some purged, with the odd damaged birth date and a few
// code-page-437 letters, as a real board collects over the years.
#include <cstdio>
#include <string>
#include <vector>

#include "fixture/user_file_builder.h"

namespace {

using kstn::fixture::account;
using kstn::fixture::purged;
using kstn::fixture::RecordSpec;

// Builds a live account in two steps: account() takes the identity fields, then the activity
// figures are set on its result. Calls and posts, and likewise the two K figures, are neighbours
// of the same type, so swapping them in a row of the table compiles without complaint.
RecordSpec active(std::string handle, std::string location, std::string birthDate, char sex,
                  uint16_t calls, uint16_t posts, int32_t uploadK, int32_t downloadK,
                  std::string lastCall) {
  RecordSpec spec = account(std::move(handle), std::move(location), std::move(birthDate),
                            static_cast<uint8_t>(sex));
  spec.calls = calls;
  spec.posts = posts;
  spec.uploadK = uploadK;
  spec.downloadK = downloadK;
  spec.lastCallDate = std::move(lastCall);
  return spec;
}

// The accounts go to the builder in the order listed. The irregular entries are part of the
// sample: an empty birth date, month 13 in 13/01/72, 99/99/99, dates without leading zeros such as
// 6/6/86, and a lower-case sex letter. 02/29/76 is a real day, since 1976 was a leap year.
std::vector<RecordSpec> sampleAccounts() {
  // A hex escape takes in every hex digit that follows it, so "Qu\x82" and "bec, QC" must stay
  // separate literals: joined by hand, b, e and c would become part of the escape. "Lef\x82vre"
  // needs no split because v is not a hex digit.
  return {
      active("Harbor Master", "Port Ellis, ME", "04/12/61", 'M', 4211, 1630, 88120, 12044,
             "12/21/96"),
      active("Night Owl", "Bangor, ME", "11/02/74", 'M', 612, 214, 4410, 20980, "12/20/96"),
      active("Lighthouse Keeper", "Rockland, ME", "07/30/58", 'M', 933, 402, 1200, 8800,
             "12/19/96"),
      active("Mariner", "Portland, ME", "02/17/79", 'F', 377, 95, 310, 5230, "12/21/96"),
      purged("Spammer99"),
      active("Dr. Byte", "Augusta, ME", "09/09/70", 'M', 1502, 77, 20511, 70233, "12/18/96"),
      active("Seagull", "Camden, ME", "05/05/82", 'F', 88, 12, 0, 640, "12/02/96"),
      active("Fog Bank", "Belfast, ME", "12/24/66", 'M', 249, 301, 150, 3120, "11/29/96"),
      active("Mme. Lef\x82vre",
             "Qu\x82"
             "bec, QC",
             "03/15/75", 'F', 141, 58, 75, 2210, "12/15/96"),
      active("Tidewater", "Bath, ME", "01/30/69", 'm', 502, 110, 900, 4100, "12/10/96"),
      purged("Old Account"),
      active("Captain Crunch", "Biddeford, ME", "08/08/77", 'M', 1999, 842, 3000, 41200,
             "12/21/96"),
      active("Wavelength", "Saco, ME", "10/1/81", 'F', 64, 3, 0, 180, "10/04/96"),
      active("J\x94rg M\x81ller", "Hamburg, Germany", "06/21/63", 'M', 47, 19, 2048, 512,
             "09/13/96"),
      active("Pixel Witch", "Lewiston, ME", "02/29/76", 'F', 720, 455, 6500, 9100, "12/21/96"),
      active("Anchor", "Brunswick, ME", "", 'M', 12, 0, 0, 35, "06/01/96"),
      active("Driftwood", "Waterville, ME", "07/04/50", 'M', 330, 128, 120, 2900, "12/07/96"),
      purged("Troll"),
      active("Sandpiper", "Ogunquit, ME", "09/14/84", 'F', 205, 66, 10, 1330, "12/14/96"),
      active("Modem Mike", "Kittery, ME", "13/01/72", 'M', 860, 190, 15300, 18010, "12/20/96"),
      active("Cod Father", "Gloucester, MA", "04/01/55", 'M', 401, 250, 500, 3300, "12/16/96"),
      active("Starfish", "Kennebunk, ME", "6/6/86", 'F', 55, 7, 0, 420, "11/22/96"),
      active("Static", "Houlton, ME", "99/99/99", 'M', 18, 1, 0, 60, "08/30/96"),
      active("Blue Lobster", "Stonington, ME", "11/11/71", 'M', 1220, 610, 7800, 15120, "12/21/96"),
      purged("Guest"),
      active("Quahog", "Providence, RI", "03/03/68", 'F', 299, 140, 250, 2600, "12/11/96"),
      active("The Cartographer", "Machias, ME", "05/19/60", 'M', 640, 333, 12200, 6100, "12/17/96"),
      active("Nor'easter", "Presque Isle, ME", "01/17/73", 'M', 150, 44, 0, 990, "12/01/96"),
      active("Periwinkle", "Boothbay, ME", "08/25/80", 'F', 410, 203, 1900, 4700, "12/19/96"),
      active("Buoy 12", "Searsport, ME", "12/12/65", 'M', 77, 5, 0, 210, "07/19/96"),
      active("\xB0\xB1\xB2 ShadoW \xB2\xB1\xB0", "Ellsworth, ME", "10/31/78", 'M', 555, 66, 3300,
             7700, "12/21/96"),
      active("Kelp Forest", "Eastport, ME", "02/02/83", 'F', 102, 30, 0, 760, "12/05/96"),
      active("Sysop's Mom", "Port Ellis, ME", "05/10/38", 'F', 36, 48, 0, 12, "12/20/96"),
  };
}

}  // namespace

// Exit status 2 means a wrong argument count, 1 a file that could not be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_board USERFILE\n");
    return 2;
  }
  // The whole file is built in memory before the target is opened, because opening with "wb"
  // empties a file that is already there. The b keeps the bytes untranslated on systems that treat
  // text files differently.
  const std::string bytes = kstn::fixture::buildUserFile(sampleAccounts());
  std::FILE* out = std::fopen(argv[1], "wb");
  // The order of the tests matters: the null check guards the write, and the close comes last
  // because buffered bytes may reach the disk only then, so a full disk can first show up there.
  // After a failed write a partial file may remain.
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
