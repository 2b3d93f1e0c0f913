// The two listing files and the writing rules they share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "base/text_length.h"
#include "lister/failure/stop.h"
#include "platform/file_system.h"

namespace kstn::listing {

inline constexpr std::size_t kBlockBytes = 128;
inline constexpr std::string_view kLineEnd = "\r\n";
// The width of the rules, the titles and the fixed lines of both listings.
inline constexpr std::size_t kLineColumns = 76;

// A run of blanks, for padding taken as a piece of it: never built anew.
inline constexpr std::string_view kBlanks =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                               ";
static_assert(kBlanks.size() == base::kLongestText);

// Where a listing's bytes go once they leave its buffer.
class ListingSink {
 public:
  virtual ~ListingSink() = default;
  // Hands bytes over; how that failed, if it did.
  virtual platform::Failure put(std::string_view bytes) = 0;
  // Closes the destination; how that failed, if it did.
  virtual platform::Failure finish() = 0;
  // A device takes its bytes at the end of every write instead of in blocks.
  virtual bool isDevice() const = 0;
};

// A listing file, or standard output for an empty path.
class FileSink : public ListingSink {
 public:
  FileSink(platform::File file, bool standardOutput);
  platform::Failure put(std::string_view bytes) override;
  platform::Failure finish() override;
  bool isDevice() const override { return device_; }

  const platform::File& file() const { return file_; }
  // True for the listing of an empty path.
  bool onStandardOutput() const { return standardOutput_; }

 private:
  platform::File file_;
  bool device_;
  bool standardOutput_;
};

// One listing: a 128-byte buffer in front of its sink. Until it is closed its
// file holds exactly the first 128 x j bytes of its text, which may end in the
// middle of a line. A failure stops the run at once, and the bytes still in
// the buffer are lost with it.
class ListingStream {
 public:
  // A listing exists only with its destination: it is made from the sink
  // that createListing opened.
  ListingStream(std::unique_ptr<ListingSink> sink, failure::Step writeStep,
                failure::Step closeStep);

  void write(std::string_view piece);
  // `count` blanks (at most 255), from the one run of blanks.
  void writeBlanks(std::size_t count) { write(kBlanks.substr(0, count)); }
  void endLine() { write(kLineEnd); }
  void close();

 private:
  void handOver(std::size_t count);

  std::unique_ptr<ListingSink> sink_;
  bool device_;
  failure::Step writeStep_;
  failure::Step closeStep_;
  std::array<char, kBlockBytes> buffer_{};
  std::size_t used_ = 0;
};

// The plain listing and the colour listing, always written in step: every
// line goes to both, the plain one first.
class ListingPair {
 public:
  ListingPair(std::unique_ptr<ListingSink> plain, std::unique_ptr<ListingSink> colour);

  ListingStream& plain() { return plain_; }
  ListingStream& colour() { return colour_; }

  // A piece to each listing, plain first.
  void write(std::string_view plainPiece, std::string_view colourPiece);
  // The same piece to both.
  void write(std::string_view piece) { write(piece, piece); }
  // The last piece of a line and its line end, to the plain listing and then
  // to the colour listing.
  void writeLine(std::string_view plainPiece, std::string_view colourPiece);
  void writeLine(std::string_view piece) { writeLine(piece, piece); }
  // A whole line of pieces to the plain listing and its line end, then a
  // whole line to the colour listing: the same bytes, in the same order, as
  // writeLine of the two lines joined.
  void writeLine(std::initializer_list<std::string_view> plainPieces,
                 std::initializer_list<std::string_view> colourPieces);

  // width - length(text) blanks, or none, to both listings. The caller has
  // written the text itself, with whatever colour codes belong around it; the
  // count depends on the text alone.
  void padTo(std::string_view text, std::size_t width);

  // The title centred on 76 columns: (76 - length) / 2 blanks, none for a
  // title of 75 or more. The colour form puts "|14" before the title and is
  // held to 255 bytes, so a title of 253 to 255 loses its last 1 to 3 bytes
  // there.
  void centreTitle(std::string_view title);

  // 76 "=" / "|15" and 76 x 0xCD.
  void doubleRule();
  // 76 "-" / "|15" and 76 x 0xC4.
  void singleRule();

 private:
  ListingStream plain_;
  ListingStream colour_;
};

// Creates the listing at `path` (an empty path: standard output), emptying an
// earlier file of that name, and returns its destination. Refused with error
// 5, before anything is emptied: a path, or a standard output, that is one of
// `readFiles` (the user file, an ENiGMA½ database's WAL, kstn.cfg; a null one
// is none; a FIFO counts, a character device does not), or that is the disk
// file of `other`, the listing created before (the two would write their
// blocks over each other; a device or a pipe they may share, and both on
// standard output go through its one stream). A path that reaches a standard
// stream closed when the run started fails as the stream would, with 9.
// Failures stop the run at `step`.
std::unique_ptr<FileSink> createListing(std::string_view path, failure::Step step,
                                        std::initializer_list<const platform::File*> readFiles,
                                        const FileSink* other = nullptr);

}  // namespace kstn::listing
