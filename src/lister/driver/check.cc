/*
 * Goes through the set-up of a run without creating a listing, and tells what the run would meet.
 * A Check reads kstn.cfg, opens or inspects the user file, judges the two listing paths and then
 * looks at the user file's size and first bytes, adding findings as it goes. The findings stay in
 * the order in which the run would meet the troubles, since checkStatus takes the first stop as
 * the exit status. runCheck turns the findings into a report on standard output and returns that
 * status.
 */
#include "lister/driver/check.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "base/control_bytes.h"
#include "base/error_numbers.h"
#include "base/system_path.h"
#include "base/text_length.h"
#include "lister/driver/config.h"
#include "lister/userfile/user_format.h"
#include "lister/userfile/user_record.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace kstn::driver {

namespace {

using platform::File;
using platform::PathEntry;
using platform::SameFileRule;
using Kind = CheckFinding::Kind;

// The title's own words, "The Complete User Listing For ", leave this much
// of its 255 bytes to the board's name.
constexpr std::size_t kTitleRoom = base::kLongestText - 30;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A name as a finding shows it: quoted, every control byte as "?".
// Appended piece by piece: g++ 12 sees an overlap that cannot happen
// (-Wrestrict) in the temporaries of "\"" + std::string(...).
std::string quoted(std::string_view name) {
  std::string text = "\"";
  text += base::shownText(name);
  text += '"';
  return text;
}

// The system's failure in a few words, for the numbers a check meets.
std::string reasonOf(uint16_t error) {
  // The phrases are set into longer sentences, so they have no capital and no full stop. A number
  // without a case still gives a usable text: 28 gives "the system's error 28".
  switch (error) {
    case base::kFileNotFound:
      return "it does not exist";
    case base::kPathNotFound:
      return "a folder on its path does not exist";
    case base::kTooManyOpenFiles:
      return "too many files are open";
    case base::kAccessDenied:
      return "access is denied";
    case base::kBadFile:
      return "the stream is closed";
    case base::kWriteProtected:
      return "the file system is read-only";
    case base::kGeneralFailure:
      return "an input/output error";
    default:
      return "the system's error " + std::to_string(error);
  }
}

// One configured file: what the report calls it, and its line of kstn.cfg.
struct Setting {
  // `what` and `path` are views: `path` points into the values of the Check's config_, which must
  // outlive the Setting. `name` is a copy of its own.
  std::string_view what;  // "the user file", "the plain listing", ...
  int line;
  std::string_view path;  // as configured
  std::string name;       // as the system gets it: the first 79 bytes
};

std::string called(const Setting& setting) {
  return std::string(setting.what) + " " + quoted(setting.name) + " (line " +
         std::to_string(setting.line) + ")";
}

// Holds what one check has learned so far. userFileOpen fills userFile_ or userName_, and the
// listing checks compare against them, so the methods depend on the order in run(). Use an object
// for one run() only: the findings are moved out at its end.
class Check {
 public:
  explicit Check(userfile::Format format) : format_(format) {}
  std::vector<CheckFinding> run();

 private:
  // Only a stop carries a status. The other two kinds are stored with 0, and checkStatus derives
  // their result from the kind.
  void add(Kind kind, uint16_t status, std::string text) {
    findings_.push_back(CheckFinding{kind, status, std::move(text)});
  }
  void stop(uint16_t status, std::string text) { add(Kind::stop, status, std::move(text)); }
  void notAsMeant(std::string text) { add(Kind::notAsMeant, 0, std::move(text)); }
  void note(std::string text) { add(Kind::note, 0, std::move(text)); }

  bool configRead();
  void configValues();
  void userFileOpen(const Setting& user);
  void userFileRead(const Setting& user);
  void listing(const Setting& listing, const Setting* other);
  // Which file the run only reads the listing at `name`, or the file
  // `file`, is: "kstn.cfg", "the user file", or nothing.
  std::string_view readFileAt(const std::string& name) const;
  // An ENiGMA½ database's WAL beside it, which the run reads too.
  static constexpr std::string_view kWal = "the user file's WAL";
  // True once a WAL name has been formed, whether or not such a file exists. A listing path that
  // names the WAL is thus compared with it in either case.
  bool hasWal() const { return !walName_.empty(); }
  const std::string& walName() const { return walName_; }
  std::string_view readFileOf(const File& file) const;

  // The format a regular user file looks like, when that is not the format
  // given: what --format to give instead, as a stop's advice.
  // The format guessed is also put in `guessed` when it is given.
  std::string otherFormatAdvice(std::optional<userfile::Format>* guessed = nullptr);

  std::string walName_;  // an ENiGMA½ database's WAL, when the run reads one
  userfile::Format format_;
  std::vector<CheckFinding> findings_;
  // Kept for the whole check: its open file is what listing paths are compared with, and the
  // Settings in run() point into its values.
  OpenedConfig config_;
  File userFile_;  // open when the check opened it as the run would
  bool userOnStandardInput_ = false;
  std::string userName_;  // the user file's name when it was judged by name
  // Used only in the texts about missing rights, so that the sysop sees which user the check ran
  // as.
  std::string who_ = platform::currentUser();
};

// Returns true without a finding, or false after adding exactly one stop. run() ends on false,
// since the later checks have no settings to work on.
bool Check::configRead() {
  config_ = openConfig();
  const ConfigReading& reading = config_.reading;
  if (reading.error == 0) return true;
  const uint16_t error = reading.error;
  switch (reading.step) {
    case failure::Step::configOpen:
      if (error == base::kFileNotFound) {
        stop(error,
             "kstn.cfg is not in this folder: run kstnlist, and this check, from the board's "
             "folder, where kstn.cfg is (a cron job or a service must change there first).");
      } else if (error == base::kAccessDenied) {
        stop(error, "kstn.cfg: " + who_ + " may not read it: let that user read it.");
      } else {
        stop(error, "kstn.cfg cannot be opened: " + reasonOf(error) + ".");
      }
      return false;
    case failure::Step::configNumber:
      stop(error,
           "kstn.cfg: the list mode, line 2, is not a number: write 0 for the Sex and Age "
           "columns or 1 for the Last Call Date (an empty line 2 takes the number from the next "
           "line).");
      return false;
    // Any step other than opening the file or reading the number counts as a failed read.
    default:
      stop(error, "kstn.cfg cannot be read: " + reasonOf(error) + "; it must be a file.");
      return false;
  }
}

// Each finding made here is a notAsMeant: these values let the run go on, but with a result the
// sysop is unlikely to want.
void Check::configValues() {
  const ListerConfig& values = config_.reading.values;
  const auto holdsLf = [](std::string_view text) { return text.find('\n') != text.npos; };
  // The name is tested first because a file with LF alone falls into it as a whole. The paths are
  // tested only when the name holds no LF, so one cause gives one finding.
  if (holdsLf(values.bbsName)) {
    notAsMeant(
        "kstn.cfg has LF line ends, and only a CR ends a line: the board's name takes the "
        "whole file (or all up to the first CR), and the lines after it are empty or shifted. "
        "Save it with CR LF line ends: unix2dos kstn.cfg (Debian's package dos2unix).");
  } else if (holdsLf(values.userFilePath) || holdsLf(values.plainListPath) ||
             holdsLf(values.colorListPath)) {
    notAsMeant(
        "kstn.cfg: a path holds an LF byte, so that line ended in LF alone: save kstn.cfg with "
        "CR LF line ends (unix2dos kstn.cfg).");
  }
  // Tested apart from the LF cases, as a file can mix its line ends and then earns both findings.
  if (config_.reading.loneCr) {
    notAsMeant(
        "kstn.cfg: a line ends in CR alone (an editor's own line ends, or CR LF given twice as "
        "CR CR LF, which adds an empty line and moves the settings after it down): save it with "
        "one CR LF at the end of each line.");
  }
  if (values.bbsName.starts_with(kByteOrderMark)) {
    notAsMeant(
        "kstn.cfg starts with a byte-order mark (it was saved as UTF-8 with BOM): the title "
        "would start with its three bytes. Save it as ANSI, or UTF-8 without BOM.");
  }
  // 255 - 30 leaves 225 bytes: a name of 225 passes and one of 226 is reported. A name that holds
  // an LF is left out, because its length comes from the line ends already reported above.
  if (values.bbsName.size() > kTitleRoom && !holdsLf(values.bbsName)) {
    notAsMeant("kstn.cfg: the board's name, line 1, is " + std::to_string(values.bbsName.size()) +
               " bytes long: the title keeps only its first " + std::to_string(kTitleRoom) +
               ". Shorten it.");
  }
  const struct {
    int line;
    std::string_view path;
  } paths[] = {{3, values.userFilePath}, {4, values.plainListPath}, {5, values.colorListPath}};
  for (const auto& path : paths) {
    // A path of 79 bytes is used whole; from 80 on systemPath cuts it, and the finding quotes what
    // is left.
    if (path.path.size() <= base::kMaxPathBytes) continue;
    notAsMeant("kstn.cfg: the path on line " + std::to_string(path.line) + " is " +
               std::to_string(path.path.size()) + " bytes long, and only its first " +
               std::to_string(base::kMaxPathBytes) +
               " are used: " + quoted(base::systemPath(path.path)) + ". Use a shorter path.");
  }
}

// Compares a path with kstn.cfg, then the user file, then the WAL, and the first match names the
// finding. An open user file is compared by its handle and one judged by name by its path. If it
// is neither, because opening failed, the user file is passed over; that failure already has its
// stop.
std::string_view Check::readFileAt(const std::string& name) const {
  constexpr SameFileRule kAny = SameFileRule::anyFile;
  if (platform::namesSameFile(name, config_.file, kAny)) return "kstn.cfg";
  const bool user = userFile_.isOpen()
                        ? platform::namesSameFile(name, userFile_, kAny)
                        : !userName_.empty() && platform::pathsNameSameFile(name, userName_, kAny);
  if (user) return "the user file";
  return hasWal() && platform::pathsNameSameFile(name, walName(), kAny) ? kWal : "";
}

// The counterpart of readFileAt for a file that is already open and has no configured path, as
// standard output. It asks in the same order, so both give the same answer for the same file.
std::string_view Check::readFileOf(const File& file) const {
  constexpr SameFileRule kAny = SameFileRule::anyFile;
  if (platform::isSameFile(file, config_.file, kAny)) return "kstn.cfg";
  const bool user = userFile_.isOpen()
                        ? platform::isSameFile(file, userFile_, kAny)
                        : !userName_.empty() && platform::namesSameFile(userName_, file, kAny);
  if (user) return "the user file";
  return hasWal() && platform::namesSameFile(walName(), file, kAny) ? kWal : "";
}

// Leaves one of three states: userFile_ open, userName_ set for a file judged by its name, or
// neither. readFileAt, readFileOf and userFileRead rely on this, so it must run before them.
void Check::userFileOpen(const Setting& user) {
  if (user.path.empty()) {
    userOnStandardInput_ = true;
    userFile_ = File::standardInput();
    // If standard output is this same file, it is taken out of use, so that runCheck does not
    // write the report into the user file.
    platform::keepStandardOutputOff(userFile_);
    return;
  }
  // A FIFO or a device is judged by its name: opening a FIFO waits for a
  // writer, and a terminal opened may become the process's own.
  const PathEntry entry = platform::inspectPath(user.name);
  const bool judgedByName = entry.kind == PathEntry::Kind::fifo ||
                            entry.kind == PathEntry::Kind::characterDevice ||
                            entry.kind == PathEntry::Kind::other;
  if (judgedByName) {
    userName_ = user.name;
    // An error of writing is a stop even though nothing is written, because the run asks for both
    // rights when it opens the file. This test comes before the kind, so a FIFO without the right
    // gives the stop and not the note.
    if (entry.writeError != 0) {
      stop(entry.writeError, called(user) + ": " + who_ +
                                 " may not write it, and the run opens the user file for reading "
                                 "and writing (it never writes it): let that user write it.");
    } else if (entry.kind == PathEntry::Kind::fifo) {
      note(called(user) +
           " is a FIFO: the run reads what a program writes into it, and waits "
           "for one.");
    } else {
      notAsMeant(called(user) +
                 " is a device, not the board's user file: name the user file "
                 "on line 3.");
    }
    return;
  }
  if (format_ == userfile::Format::enigma) {
    // The WAL beside a database on disk is read too: no listing and no
    // report go into it.
    walName_ = user.name + "-wal";
    // The WAL is opened only to compare it with standard output. If it cannot be opened, often
    // because there is none, that is no finding.
    if (const platform::Result<File> wal = platform::openToIdentify(walName_); wal.ok()) {
      platform::keepStandardOutputOff(wal.value());
    }
  }
  // Opens for reading and writing as the run does, so a missing right shows here. Opening alone
  // leaves the contents as they are.
  platform::Result<File> opened = platform::openForReadWrite(user.name);
  if (opened.ok()) {
    userFile_ = std::move(opened.value());
    platform::keepStandardOutputOff(userFile_);
    return;
  }
  const uint16_t error = opened.error();
  if (error == base::kFileNotFound) {
    stop(error, called(user) +
                    " does not exist: name the board's user file (a path is taken "
                    "from the board's folder).");
  } else if (error == base::kPathNotFound) {
    stop(error, called(user) +
                    ": a folder on its path does not exist: name the board's user "
                    "file (a path is taken from the board's folder).");
  } else if (error == base::kAccessDenied && entry.kind == PathEntry::Kind::directory) {
    // Access denied comes for a folder as well as for a file without the right. The kind found by
    // inspectPath before the opening tells them apart, so this case must stand before the general
    // one.
    stop(error, called(user) + " is a folder: name the user file in it.");
  } else if (error == base::kAccessDenied) {
    stop(error, called(user) + ": " + who_ +
                    " may not open it for reading and writing, and the run opens the user file "
                    "so, as the board does (it never writes it): let that user read and write it.");
  } else {
    stop(error,
         called(user) + " cannot be opened for reading and writing: " + reasonOf(error) + ".");
  }
}

// What the run's reads would meet that can be told without reading: the
// run reads only after both listings are made.
void Check::userFileRead(const Setting& user) {
  // Standard input is never read here: doing so would take bytes from a pipe, or wait for typing.
  // Only whether it is open and what kind it is are looked at.
  if (userOnStandardInput_) {
    const std::string what = "the user file (line 3 is empty) is standard input";
    if (!userFile_.isOpen()) {
      stop(base::kBadFile, what + ", which is closed: name the user file on line 3.");
    } else if (platform::kindOf(userFile_) == platform::FileKind::characterDevice) {
      stop(base::kShortRead,
           what +
               ", and that is a terminal or a device (for a cron job or a service, the null "
               "device): the run would wait for typing, or find no user file at all. Name "
               "the user file on line 3.");
    } else {
      note(what + ": a pipe or a file now.");
    }
    return;
  }
  // A file that is not open has had its finding in userFileOpen. Other kinds than a regular file
  // have no fixed size that could be judged.
  if (!userFile_.isOpen() || platform::kindOf(userFile_) != platform::FileKind::regular) return;
  const platform::Result<uint64_t> size = platform::sizeOf(userFile_);
  // Without a size nothing can be said about the records, so the check goes on without a finding.
  if (!size.ok()) return;
  const uint64_t bytes = size.value();
  if (format_ == userfile::Format::enigma) {
    // A database has no records to count; its header tells it from the
    // other formats, and the run reads the rest.
    std::optional<userfile::Format> guess;
    const std::string advice = otherFormatAdvice(&guess);
    // An empty guess differs from enigma too, so an empty or unknown file also takes this branch;
    // `advice` is empty then and the general text is used.
    if (guess != userfile::Format::enigma) {
      stop(base::kShortRead,
           called(user) + " is not an SQLite database" +
               (advice.empty() ? ": it is empty or of no format kstnlist reads." : ": " + advice));
    }
    return;
  }
  // With records of 100 bytes, 250 bytes leave 50 over and are a stop. 0 bytes leave nothing over
  // either, so the second half of the test below asks for at least one record where the format's
  // first record is read before the pass.
  const std::size_t record = userfile::recordBytesOf(format_);
  // The run reads the first record of its own file and of WWIV's before
  // the pass; another package's empty user base lists nobody.
  const bool wholeRecords =
      bytes % record == 0 && (bytes >= record || !userfile::firstRecordUnused(format_));
  const std::string advice = otherFormatAdvice();
  if (wholeRecords) {
    // The sizes fit, so the run would get to its end and this is no stop; but its first bytes look
    // like another format, and the listing would hold nonsense.
    if (!advice.empty()) notAsMeant(called(user) + " is read in another format, but " + advice);
    return;
  }
  stop(base::kShortRead,
       called(user) + " holds " + std::to_string(bytes) + " bytes, not whole records of " +
           std::to_string(record) + ": " +
           (advice.empty() ? "it is empty, cut short, or still being written." : advice));
}

// Reads from where the file stands and does not go back, so it can be called only once per file.
// userFileRead keeps to that: the database branch returns before the second call. An empty result
// means that no other format was recognised.
std::string Check::otherFormatAdvice(std::optional<userfile::Format>* guessed) {
  std::array<uint8_t, 4096> head{};
  std::size_t got = 0;
  // One read may give fewer bytes than asked for, so this goes on until the buffer is full, the
  // file ends (0 bytes) or a read fails. The guess is then made from the `got` bytes at hand.
  while (got < head.size()) {
    const platform::Result<std::size_t> read =
        platform::readSome(userFile_, head.data() + got, head.size() - got);
    if (!read.ok() || read.value() == 0) break;
    got += read.value();
  }
  const platform::Result<uint64_t> size = platform::sizeOf(userFile_);
  if (!size.ok()) return {};
  const std::optional<userfile::Format> guess =
      userfile::guessFormat(std::span<const uint8_t>(head.data(), got), size.value());
  // Set before the return below, so that the caller learns the guess even when it equals the given
  // format and there is no advice. When the size cannot be had, `guessed` keeps the value the
  // caller gave it.
  if (guessed != nullptr) *guessed = guess;
  if (!guess || *guess == format_) return {};
  if (*guess == userfile::Format::board) {
    return "it looks like the board's own user file: give no --format.";
  }
  return "it looks like another package's user base: give --format " +
         std::string(userfile::formatName(*guess)) + ".";
}

// `other` is null for the plain listing and points to the plain one when the colour listing is
// judged. A clash of the two is therefore reported once, on the colour listing. Each test that
// finds a stop returns, so one listing gives one finding at most.
void Check::listing(const Setting& listing, const Setting* other) {
  const std::string what = called(listing);
  if (listing.path.empty()) {
    const File output = File::standardOutput();
    const std::string onOutput = std::string(listing.what) + " (line " +
                                 std::to_string(listing.line) +
                                 " is empty) goes to standard output";
    if (!output.isOpen()) {
      // The order matters: a closed stream cannot be compared with a file, and a file the run
      // reads weighs more than a clash with the other listing. If both paths are empty, this ends
      // in a note, and run() adds its own finding.
      stop(base::kBadFile, onOutput + ", which is closed.");
    } else if (const std::string_view read = readFileOf(output); !read.empty()) {
      stop(base::kAccessDenied,
           onOutput + ", which is " + std::string(read) + ": the run refuses to write there.");
    } else if (other != nullptr && !other->path.empty() &&
               platform::namesSameFile(other->name, output, SameFileRule::diskFilesOnly)) {
      stop(base::kAccessDenied, onOutput + ", which is the file of " + called(*other) +
                                    ": the two would write over each other.");
    } else {
      note(onOutput + ".");
    }
    return;
  }
  // Stands before any question of rights: the path may well be writable, and that is just when the
  // run would empty the file.
  if (const std::string_view read = readFileAt(listing.name); !read.empty()) {
    stop(base::kAccessDenied, what + " is " + std::string(read) +
                                  ", which the run only reads: the run refuses to empty it. "
                                  "Name another file.");
    return;
  }
  if (other != nullptr) {
    // The plain listing may itself go to standard output, so its empty path is replaced by that
    // stream. The rule here is diskFilesOnly, while the files the run reads are compared under
    // anyFile.
    const bool same =
        other->path.empty()
            ? platform::namesSameFile(listing.name, File::standardOutput(),
                                      SameFileRule::diskFilesOnly)
            : platform::pathsNameSameFile(listing.name, other->name, SameFileRule::diskFilesOnly);
    if (same) {
      stop(base::kAccessDenied,
           what + " is the same file as " +
               (other->path.empty() ? std::string("standard output, where the plain listing goes")
                                    : called(*other)) +
               ": the two would write over each other. Name two files.");
      return;
    }
  }
  if (platform::reachesClosedStandardStream(listing.name)) {
    stop(base::kBadFile, what + " is a standard stream that is closed.");
    return;
  }
  const PathEntry entry = platform::inspectPath(listing.name);
  // 0 means that writing is possible. For a missing file the error tells whether it could be made.
  const uint16_t error = entry.writeError;
  // A folder, a missing path and a regular file are settled inside the switch. The remaining kinds
  // break out to the shared tests below it, as they can be written but keep no ordinary file.
  switch (entry.kind) {
    case PathEntry::Kind::directory:
      stop(error, what + " is a folder: name a file in it.");
      return;
    case PathEntry::Kind::missing:
      if (error == base::kPathNotFound) {
        stop(error, what +
                        ": a folder on its path does not exist: make the folder, or name "
                        "another.");
      } else if (error == base::kAccessDenied) {
        stop(error, what + ": " + who_ +
                        " may not make a file in its folder: let that user write the folder.");
      } else if (error != 0) {
        stop(error, what + " cannot be made: " + reasonOf(error) + ".");
      }
      // Also reached with error 0: a listing that is not there yet and can be made is the normal
      // case and gives no finding.
      return;
    case PathEntry::Kind::regular:
      if (error == base::kAccessDenied) {
        stop(error, what + ": " + who_ +
                        " may not write it, and the run empties and writes it anew: let that "
                        "user write it, or remove it.");
      } else if (error != 0) {
        stop(error, what + " cannot be written: " + reasonOf(error) + ".");
      }
      return;
    case PathEntry::Kind::fifo:
    case PathEntry::Kind::characterDevice:
    case PathEntry::Kind::other:
      break;
  }
  if (error != 0) {
    stop(error, what + ": " + who_ + " may not write it (" + reasonOf(error) + ").");
  } else if (entry.kind == PathEntry::Kind::fifo) {
    // Only noted and not opened, since opening a FIFO here would wait for its reader.
    note(what + " is a FIFO: the run writes the listing into it, and waits for a reader.");
  } else if (entry.kind == PathEntry::Kind::characterDevice) {
    note(what + " is a device: the listing goes to it as it is written, and no file keeps it.");
  } else {
    note(what + " is neither a file nor a folder: the run will try to write it.");
  }
}

// The order of the calls is the order of the run: settings, user file, plain listing, colour
// listing, and only then reading. Moving one could change which stop comes first, and with it the
// status.
std::vector<CheckFinding> Check::run() {
  if (!configRead()) return std::move(findings_);
  configValues();
  const ListerConfig& values = config_.reading.values;
  // Keeps the path as configured, whose emptiness selects a standard stream, next to the cut name
  // that goes to the system.
  const auto setting = [](std::string_view what, int line, std::string_view path) {
    return Setting{what, line, path, base::systemPath(path)};
  };
  const Setting user = setting("the user file", 3, values.userFilePath);
  const Setting plain = setting("the plain listing", 4, values.plainListPath);
  const Setting colour = setting("the colour listing", 5, values.colorListPath);
  userFileOpen(user);
  listing(plain, nullptr);
  listing(colour, &plain);
  if (plain.path.empty() && colour.path.empty()) {
    notAsMeant(
        "both listings go to standard output (lines 4 and 5 are empty), one after the other "
        "line by line: name the two files on lines 4 and 5.");
  }
  // Comes last because the run starts reading only after both listings are made: a listing that
  // cannot be written stops it before a user file cut short does.
  userFileRead(user);
  return std::move(findings_);
}

// 5 becomes "005" and 100 stays as it is. The test is needed because 3 - size() is unsigned and
// would wrap round for a longer number.
std::string threeDigits(uint16_t status) {
  std::string number = std::to_string(status);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return number;
}

}  // namespace

std::vector<CheckFinding> checkSetUp(userfile::Format format) { return Check(format).run(); }

// The first stop ends the search, whatever came before it: a notAsMeant, then stops 5 and 2, give
// 5. Without a stop, one notAsMeant is enough for kCheckNotAsMeant; notes alone, or no findings,
// give 0.
uint16_t checkStatus(const std::vector<CheckFinding>& findings) {
  bool notAsMeant = false;
  for (const CheckFinding& finding : findings) {
    if (finding.kind == Kind::stop) return finding.status;
    if (finding.kind == Kind::notAsMeant) notAsMeant = true;
  }
  return notAsMeant ? base::kCheckNotAsMeant : 0;
}

// Writes one line per finding, in their order, and then a verdict. The last verdict points to the
// first "Stop" above it, which holds because checkStatus takes the same one.
std::string checkReport(const std::vector<CheckFinding>& findings) {
  std::string report;
  for (const CheckFinding& finding : findings) {
    switch (finding.kind) {
      case Kind::stop:
        report += "Stop " + threeDigits(finding.status) + ": ";
        break;
      case Kind::notAsMeant:
        report += "Not as meant: ";
        break;
      case Kind::note:
        report += "Note: ";
        break;
    }
    report += finding.text;
    report += '\n';
  }
  const uint16_t status = checkStatus(findings);
  if (status == 0) {
    report += "Tonight's run would complete.\n";
  } else if (status == base::kCheckNotAsMeant) {
    report += "Tonight's run would complete, but not as meant: see the lines above (status " +
              std::to_string(status) + ").\n";
  } else {
    report += "Tonight's run would not complete: it would stop with status " +
              std::to_string(status) + " at the first \"Stop\" above.\n";
  }
  return report;
}

// checkSetUp must come before the test of standard output, because the check is what takes that
// stream out of use. The status is returned even when no report is written.
int runCheck(userfile::Format format) {
  const std::vector<CheckFinding> findings = checkSetUp(format);
  // Not into kstn.cfg or the user file, when standard output is one of
  // them (the check has taken it out of use then); a report that cannot be
  // written changes nothing of the status.
  if (platform::standardOutputUsable()) {
    (void)platform::writeAll(File::standardOutput(), checkReport(findings));
  }
  return checkStatus(findings);
}

}  // namespace kstn::driver
