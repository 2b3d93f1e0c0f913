#include "lister/driver/run.h"

#include "lister/console/console.h"
#include "lister/console/console_summary.h"
#include "lister/driver/config.h"
#include "lister/failure/stop.h"
#include "lister/listing/header.h"
#include "lister/listing/listing_stream.h"
#include "lister/listing/summary_tables.h"
#include "lister/listing/user_line.h"
#include "lister/platform/terminal.h"
#include "lister/stats/run_totals.h"
#include "lister/userfile/age_sex.h"
#include "lister/userfile/user_file.h"
#include "platform/process.h"

namespace kstn::driver {

using failure::Step;
using failure::stopRun;

namespace {

void passOverRecords(userfile::UserFile& userFile, listing::ListingPair& listings, int16_t listMode,
                     stats::RunTotals& totals) {
  // The year less 1900 (1996 gives 96, 2024 gives 124) and the month; the
  // day plays no part.
  const base::CalendarDate date = platform::today();
  const uint16_t yearSince1900 = date.year >= 1900 ? static_cast<uint16_t>(date.year - 1900) : 0;
  // Record 0 belongs to the board itself (WWIV's too); it is read and
  // never listed. Other packages' first record is user 1.
  if (userFile.firstRecordUnused()) (void)userFile.readRecord();
  while (!userFile.atEnd()) {
    stats::countRecord(totals);
    const userfile::UserRecord record = userFile.readRecord();
    const int16_t age = userfile::deriveAge(record.birthDate, yearSince1900, date.month);
    if (userfile::isDeleted(record)) {
      stats::countPurged(totals);
    } else {
      stats::addRecord(totals, record, age);
    }
    listing::writeUserLine(listings, record, totals.recordCount, age, listMode);
  }
}

}  // namespace

stats::ClosingFigures writeListings(userfile::UserFile& userFile, listing::ListingPair& listings,
                                    std::string_view bbsName, int16_t listMode) {
  listing::writeHeader(listings, listing::listingTitle(bbsName), listMode);
  stats::RunTotals totals;
  passOverRecords(userFile, listings, listMode, totals);
  stats::normalise(totals);
  const stats::ClosingFigures figures = stats::closingFigures(totals);
  listing::writeSummary(listings, figures);
  return figures;
}

int runLister(userfile::Format format) {
  platform::prepareProcess();

  auto [config, configFile] = readConfig();
  userfile::UserFile userFile;
  userFile.open(config.userFilePath, format);

  // A listing path that names the user file (or its WAL) or kstn.cfg would
  // empty it, and two listings on one disk file would write over each
  // other: such a path is refused before anything is created.
  auto plainSink = listing::createListing(config.plainListPath, Step::plainCreate,
                                          {&userFile.file(), userFile.wal(), &configFile});
  auto colourSink =
      listing::createListing(config.colorListPath, Step::colourCreate,
                             {&userFile.file(), userFile.wal(), &configFile}, plainSink.get());
  listing::ListingPair listings(std::move(plainSink), std::move(colourSink));

  const stats::ClosingFigures figures =
      writeListings(userFile, listings, config.bbsName, config.listMode);
  console::writeConsoleSummary(figures.validated, figures.purgedCount);

  userFile.close();
  const uint16_t configClosed = platform::close(configFile).error;
  if (configClosed != 0) stopRun(configClosed, Step::configClose);
  listings.plain().close();
  listings.colour().close();

  console::setColour(base::kDefaultForeground);
  return 0;
}

}  // namespace kstn::driver
