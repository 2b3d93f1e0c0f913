// kstnview's files as both platforms have them, on the one File of the
// file layer: its read-all and write-all loops and its same-file rule.
#include "platform/view_files.h"

#include "platform/file_system_core.h"
#include "platform/view_files_core.h"

namespace kstn::platform {

namespace {

// Reads `file` into `whole` to its end, or up to `most` bytes.
void readInto(const File& file, WholeFile& whole, std::size_t most) {
  whole.error = reasonFor(readAll(file, whole.bytes, most));
}

}  // namespace

std::string reasonFor(const Failure& failure) {
  return failure.error == 0 ? std::string() : reasonText(failure.system);
}

WholeFile readWholeFile(const std::string& path, std::size_t most) {
  OpenedToView opened = openToView(path);
  WholeFile whole;
  whole.modified = opened.modified;
  whole.error = std::move(opened.error);
  if (whole.error.empty()) readInto(opened.file, whole, most);
  return whole;
}

WholeFile readWholeStandardInput(std::size_t most) {
  WholeFile whole;
  whole.modified = todaysDate();
  // A stream closed by the caller fails as a closed descriptor does, rather
  // than read its placeholder.
  readInto(File::standardInput(), whole, most);
  return whole;
}

std::string writeAllToStandardOutput(std::string_view bytes) {
  // A stream closed at the start is held by a placeholder: writing that
  // would report success for bytes that went nowhere.
  return reasonFor(writeShown(File::standardOutput(), bytes));
}

void writeStandardError(std::string_view bytes) { (void)writeShown(File::standardError(), bytes); }

std::optional<std::string> writeThroughStandardStream(const std::string& path,
                                                      std::string_view bytes) {
  switch (standardStreamAt(path)) {
    case StandardStream::output:
      return reasonFor(writeShown(File::standardOutput(), bytes));
    case StandardStream::error:
      return reasonFor(writeShown(File::standardError(), bytes));
    case StandardStream::none:
      break;
  }
  return std::nullopt;
}

}  // namespace kstn::platform
