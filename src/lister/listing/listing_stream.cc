#include "lister/listing/listing_stream.h"

#include <algorithm>

#include "base/error_numbers.h"
#include "base/pc_colours.h"
#include "base/system_path.h"
#include "base/text_length.h"

namespace kstn::listing {

namespace {

constexpr char kDoubleLine = static_cast<char>(0xCD);
constexpr char kSingleLine = static_cast<char>(0xC4);

// The rules, made once: 76 characters, and the colour form 76 box-drawing
// bytes in white.
template <char Fill, std::size_t Lead = 0>
constexpr std::array<char, Lead + kLineColumns> ruleBytes(std::string_view lead = "") {
  std::array<char, Lead + kLineColumns> bytes{};
  for (std::size_t i = 0; i < Lead; ++i) bytes[i] = lead[i];
  for (std::size_t i = Lead; i < bytes.size(); ++i) bytes[i] = Fill;
  return bytes;
}

constexpr auto kPlainDouble = ruleBytes<'='>();
constexpr auto kPlainSingle = ruleBytes<'-'>();
constexpr std::string_view kRuleColour = base::pipeCode(base::PcColour::white);
constexpr auto kColourDouble = ruleBytes<kDoubleLine, kRuleColour.size()>(kRuleColour);
constexpr auto kColourSingle = ruleBytes<kSingleLine, kRuleColour.size()>(kRuleColour);

std::string_view view(const auto& bytes) { return std::string_view(bytes.data(), bytes.size()); }

}  // namespace

FileSink::FileSink(platform::File file, bool standardOutput)
    : file_(std::move(file)),
      device_(platform::isCharacterDevice(file_)),
      standardOutput_(standardOutput) {}

platform::Failure FileSink::put(std::string_view bytes) { return platform::writeAll(file_, bytes); }

platform::Failure FileSink::finish() { return platform::close(file_); }

ListingStream::ListingStream(std::unique_ptr<ListingSink> sink, failure::Step writeStep,
                             failure::Step closeStep)
    : sink_(std::move(sink)),
      device_(sink_->isDevice()),
      writeStep_(writeStep),
      closeStep_(closeStep) {}

void ListingStream::handOver(std::size_t count) {
  used_ = 0;
  const platform::Failure failed = sink_->put(std::string_view(buffer_.data(), count));
  if (failed.error != 0) failure::stopRun(failed.error, writeStep_);
}

void ListingStream::write(std::string_view piece) {
  // The common case first: the piece fits in the block being filled.
  if (piece.size() < kBlockBytes - used_) {
    std::copy_n(piece.data(), piece.size(), buffer_.data() + used_);
    used_ += piece.size();
  } else {
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), kBlockBytes - used_);
      std::copy_n(piece.data(), take, buffer_.data() + used_);
      used_ += take;
      piece.remove_prefix(take);
      if (used_ == kBlockBytes) handOver(kBlockBytes);
    }
  }
  if (device_ && used_ > 0) handOver(used_);
}

void ListingStream::close() {
  if (used_ > 0) {
    const platform::Failure failed = sink_->put(std::string_view(buffer_.data(), used_));
    if (failed.error != 0) failure::stopRun(failed.error, closeStep_);
    used_ = 0;
  }
  const platform::Failure failed = sink_->finish();
  if (failed.error != 0) failure::stopRun(failed.error, closeStep_);
}

ListingPair::ListingPair(std::unique_ptr<ListingSink> plain, std::unique_ptr<ListingSink> colour)
    : plain_(std::move(plain), failure::Step::plainWrite, failure::Step::plainClose),
      colour_(std::move(colour), failure::Step::colourWrite, failure::Step::colourClose) {}

void ListingPair::write(std::string_view plainPiece, std::string_view colourPiece) {
  plain_.write(plainPiece);
  colour_.write(colourPiece);
}

void ListingPair::writeLine(std::string_view plainPiece, std::string_view colourPiece) {
  plain_.write(plainPiece);
  plain_.endLine();
  colour_.write(colourPiece);
  colour_.endLine();
}

void ListingPair::writeLine(std::initializer_list<std::string_view> plainPieces,
                            std::initializer_list<std::string_view> colourPieces) {
  for (const std::string_view piece : plainPieces) plain_.write(piece);
  plain_.endLine();
  for (const std::string_view piece : colourPieces) colour_.write(piece);
  colour_.endLine();
}

void ListingPair::padTo(std::string_view text, std::size_t width) {
  if (text.size() >= width) return;
  const std::size_t count = width - text.size();
  plain_.writeBlanks(count);
  colour_.writeBlanks(count);
}

void ListingPair::centreTitle(std::string_view title) {
  const std::string_view blanks =
      kBlanks.substr(0, title.size() < kLineColumns ? (kLineColumns - title.size()) / 2 : 0);
  // The title in yellow, held to 255 bytes in all.
  const std::string_view yellow = base::pipeCode(base::PcColour::yellow);
  const std::string_view colourTitle = title.substr(0, base::kLongestText - yellow.size());
  writeLine({blanks, title}, {blanks, yellow, colourTitle});
}

void ListingPair::doubleRule() { writeLine(view(kPlainDouble), view(kColourDouble)); }

void ListingPair::singleRule() { writeLine(view(kPlainSingle), view(kColourSingle)); }

namespace {

// True when `file`, a listing as opened, is a file the run reads, or (a
// disk file) the other listing.
bool isReadFile(const platform::File& file, std::initializer_list<const platform::File*> readFiles,
                const FileSink* other) {
  using platform::SameFileRule;
  for (const platform::File* read : readFiles) {
    if (read != nullptr && platform::isSameFile(file, *read, SameFileRule::anyFile)) return true;
  }
  return other != nullptr && platform::isSameFile(file, other->file(), SameFileRule::diskFilesOnly);
}

}  // namespace

std::unique_ptr<FileSink> createListing(std::string_view path, failure::Step step,
                                        std::initializer_list<const platform::File*> readFiles,
                                        const FileSink* other) {
  using platform::SameFileRule;
  if (path.empty()) {
    // Standard output may have been opened on the user file or kstn.cfg by
    // the caller (1<>USERS.DAT): writing there would destroy it. Nor may it
    // be the file of the other listing (kstnlist >OUT.TXT with OUT.TXT
    // configured too).
    platform::File output = platform::File::standardOutput();
    for (const platform::File* file : readFiles) {
      if (file != nullptr && platform::isSameFile(output, *file, SameFileRule::anyFile)) {
        failure::stopRun(base::kAccessDenied, step);
      }
    }
    if (other != nullptr && !other->onStandardOutput() &&
        platform::isSameFile(output, other->file(), SameFileRule::diskFilesOnly)) {
      failure::stopRun(base::kAccessDenied, step);
    }
    return std::make_unique<FileSink>(std::move(output), true);
  }
  const std::string name = base::systemPath(path);
  // /dev/stdout of a closed standard output is its placeholder, the null
  // device: the listing would go nowhere.
  if (platform::reachesClosedStandardStream(name)) failure::stopRun(base::kBadFile, step);
  // The file is judged as opened, before anything of it is lost: whatever
  // the name led to a moment ago, what is emptied is what was checked.
  platform::Result<platform::File> created = platform::openToEmpty(name);
  if (!created.ok()) {
    // Nothing was opened for writing and nothing changed. A name that is a
    // file the run reads is refused as such all the same (kstn.cfg on a
    // write-protected disk), as a listing that could be opened would be.
    const platform::Result<platform::File> named = platform::openToIdentify(name);
    if (named.ok() && isReadFile(named.value(), readFiles, other)) {
      failure::stopRun(base::kAccessDenied, step);
    }
    failure::stopRun(created.error(), step);
  }
  if (isReadFile(created.value(), readFiles, other)) failure::stopRun(base::kAccessDenied, step);
  const platform::Failure emptied = platform::emptyFile(created.value());
  if (emptied.error != 0) failure::stopRun(emptied.error, step);
  return std::make_unique<FileSink>(std::move(created.value()), false);
}

}  // namespace kstn::listing
