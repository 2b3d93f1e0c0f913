/*
 * Buffers the text of the two listings in blocks and passes them to a sink, stopping the run on
 * the first error. createListing gives a stream its sink and has to come before any write, and
 * close comes last to send what is still buffered. ListingPair sits on top and keeps the plain and
 * colour listings in step, line by line.
 */
#include "listing/listing_stream.h"

#include <algorithm>

namespace kstn::listing {

namespace {

constexpr std::size_t kRuleWidth = 76;
constexpr std::size_t kTitleColumns = 76;
constexpr std::size_t kMaxLine = 255;
constexpr char kDoubleLine = static_cast<char>(0xCD);
constexpr char kSingleLine = static_cast<char>(0xC4);

}  // namespace

// The device question is put to file_, because the parameter has already been moved from.
FileSink::FileSink(platform::File file)
    : file_(std::move(file)), device_(platform::isCharacterDevice(file_)) {}

uint16_t FileSink::put(std::string_view bytes) {
  return platform::writeAll(file_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

uint16_t FileSink::finish() { return platform::close(file_); }

void ListingStream::handOver(std::string_view bytes) {
  const uint16_t error = sink_->put(bytes);
  if (error != 0) driver::stopRun(error, writeStep_);
}

// Fills the block and hands it over as soon as it is full, so between calls there is always room
// for at least one byte. With 10 bytes free, a piece of 25 is split: 10 complete the block and 15
// start the next.
void ListingStream::write(std::string_view piece) {
  while (!piece.empty()) {
    const std::size_t take = std::min(piece.size(), kBlockBytes - used_);
    std::copy_n(piece.data(), take, buffer_.data() + used_);
    used_ += take;
    piece.remove_prefix(take);
    if (used_ == kBlockBytes) {
      // Reset before the hand-over, so a block whose write fails no longer counts as buffered.
      used_ = 0;
      handOver(std::string_view(buffer_.data(), kBlockBytes));
    }
  }
  // A device gets its bytes at the end of each write instead of waiting for a full block.
  if (sink_->isDevice() && used_ > 0) {
    const std::size_t count = used_;
    used_ = 0;
    handOver(std::string_view(buffer_.data(), count));
  }
}

void ListingStream::close() {
  if (used_ > 0) {
    // An error on the last partial block is reported at the close step, not the write step, as is
    // one from finish.
    const uint16_t error = sink_->put(std::string_view(buffer_.data(), used_));
    if (error != 0) driver::stopRun(error, closeStep_);
    used_ = 0;
  }
  const uint16_t error = sink_->finish();
  if (error != 0) driver::stopRun(error, closeStep_);
}

// Each stream carries its own steps, so a failure tells which listing it came from.
ListingPair::ListingPair()
    : plain_(driver::Step::plainWrite, driver::Step::plainClose),
      colour_(driver::Step::colourWrite, driver::Step::colourClose) {}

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

void ListingPair::padTo(std::string_view text, std::size_t width) {
  // Also keeps the unsigned subtraction below from wrapping round for a text longer than the
  // width.
  if (text.size() >= width) return;
  const std::string blanks(width - text.size(), ' ');
  write(blanks);
}

void ListingPair::centreTitle(std::string_view title) {
  // Half the free columns, rounded down: a title of 41 bytes gets 17 blanks. The colour line uses
  // the same count, taken without its code, so both titles start in the same column.
  const std::string blanks(title.size() < kTitleColumns ? (kTitleColumns - title.size()) / 2 : 0,
                           ' ');
  std::string colourTitle = "|14";
  colourTitle.append(title);
  // The three bytes of the code count towards the limit, so a title of 255 bytes loses its last
  // three in the colour listing only.
  if (colourTitle.size() > kMaxLine) colourTitle.resize(kMaxLine);
  writeLine(blanks + std::string(title), blanks + colourTitle);
}

void ListingPair::doubleRule() {
  writeLine(std::string(kRuleWidth, '='), "|15" + std::string(kRuleWidth, kDoubleLine));
}

void ListingPair::singleRule() {
  writeLine(std::string(kRuleWidth, '-'), "|15" + std::string(kRuleWidth, kSingleLine));
}

// Every pointer in protectedFiles is dereferenced, so none may be null; a caller with an optional
// file, such as UserFile::wal(), must leave it out when there is none.
void createListing(ListingStream& stream, std::string_view path, driver::Step step,
                   std::initializer_list<const platform::File*> protectedFiles) {
  if (path.empty()) {
    // Standard output may have been opened on the user file or kstn.cfg by
    // the caller (1<>USERS.DAT): writing there would destroy it.
    platform::File output = platform::File::standardOutput();
    for (const platform::File* file : protectedFiles) {
      if (platform::isSameFile(output, *file)) driver::stopRun(5, step);
    }
    stream.open(std::make_unique<FileSink>(std::move(output)));
    return;
  }
  // Compared by path before the file is created, because once createEmpty has run on a protected
  // file it is too late to refuse.
  for (const platform::File* file : protectedFiles) {
    if (platform::namesSameFile(path, *file)) driver::stopRun(5, step);
  }
  platform::OpenResult created = platform::createEmpty(path);
  if (created.error != 0) driver::stopRun(created.error, step);
  stream.open(std::make_unique<FileSink>(std::move(created.file)));
}

}  // namespace kstn::listing
