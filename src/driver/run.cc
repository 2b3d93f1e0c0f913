/*
 * Carries out one run from configuration to closed files. runLister opens kstn.cfg and the user
 * file, creates both listings, hands them to writeListings and shows the totals it returns.
 * writeListings puts the header before the pass over the records and the summary after it, because
 * the summary needs the finished totals.
 */
#include "driver/run.h"

#include "console/console.h"
#include "console/console_summary.h"
#include "driver/config.h"
#include "driver/stop.h"
#include "listing/header_lines.h"
#include "listing/listing_stream.h"
#include "listing/summary_tables.h"
#include "platform/process.h"
#include "stats/run_totals.h"
#include "userfile/age_sex.h"
#include "userfile/user_file.h"

namespace kstn::driver {

namespace {

constexpr uint8_t kLightGrey = 7;

void passOverRecords(userfile::UserFile& userFile, listing::ListingPair& listings,
                     int16_t listMode, stats::RunTotals& totals) {
  // Taken once, so that every age in a run is worked out from the same day, even when the run
  // passes midnight.
  const platform::Today today = platform::today();
  // Record 0 belongs to the board itself; it is read and never listed.
  (void)userfile::readUserRecord(userFile);
  while (!userfile::atEndOfUserFile(userFile)) {
    // Done for deleted records too. writeUserLine is given totals.recordCount, so the count must
    // come before the line is written.
    stats::countRecord(totals);
    const userfile::UserRecord record = userfile::readUserRecord(userFile);
    const int16_t age = userfile::deriveAge(record.birthDate, today.yearSince1900, today.month);
    if (userfile::isDeleted(record)) {
      stats::countPurged(totals);
    } else {
      stats::addRecord(totals, record, age);
    }
    listing::writeUserLine(listings, record, totals.recordCount, age, listMode);
  }
}

}  // namespace

stats::RunTotals writeListings(userfile::UserFile& userFile, listing::ListingPair& listings,
                               std::string_view bbsName, int16_t listMode) {
  listing::writeHeader(listings, listing::listingTitle(bbsName), listMode);
  stats::RunTotals totals;
  passOverRecords(userFile, listings, listMode, totals);
  // Must come after the last record and before the summary; runLister gets the same normalised
  // totals for the screen.
  stats::normalise(totals);
  listing::writeSummary(listings, totals);
  return totals;
}

int runLister() {
  platform::prepareProcess();

  OpenConfig config = readConfig();
  userfile::UserFile userFile;
  userfile::openUserFile(userFile, config.config.userFilePath);

  // A listing path that names the user file or kstn.cfg would empty it;
  // such a path is refused before anything is created.
  listing::ListingPair listings;
  listing::createListing(listings.plain(), config.config.plainListPath, Step::plainCreate,
                         {&userFile.file, &config.file});
  listing::createListing(listings.colour(), config.config.colorListPath, Step::colourCreate,
                         {&userFile.file, &config.file});

  const stats::RunTotals totals =
      writeListings(userFile, listings, config.config.bbsName, config.config.listMode);
  console::writeConsoleSummary(stats::validated(totals), totals.purgedCount);

  userfile::closeUserFile(userFile);
  // kstn.cfg stays open until here because the listing paths are compared with the open file when
  // the listings are created.
  const uint16_t configClosed = platform::close(config.file);
  if (configClosed != 0) stopRun(configClosed, Step::configClose);
  listings.plain().close();
  listings.colour().close();

  console::setColour(kLightGrey);
  return 0;
}

}  // namespace kstn::driver
