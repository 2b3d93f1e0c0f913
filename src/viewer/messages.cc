#include "viewer/messages.h"

#include <string>

#include "base/control_bytes.h"
#include "viewer/platform/view_files.h"

namespace kstn::view {

namespace {

// "kstnview: WHAT: " to `put`, piece by piece.
template <typename Put>
void putLead(std::string_view what, const Put& put) {
  base::putShown(kProgram, put);
  base::putShown(": ", put);
  if (!what.empty()) {
    base::putShown(what, put);
    base::putShown(": ", put);
  }
}

}  // namespace

int fail(std::string_view what, std::string_view reason) {
  std::string message;
  const auto put = [&message](std::string_view piece) { message += piece; };
  putLead(what, put);
  base::putShown(reason, put);
  message += '\n';
  platform::writeStandardError(message);
  return 1;
}

std::string describe(const platform::ViewFailure& failure) {
  const std::string system = platform::reasonText(failure.failure.system);
  switch (failure.trouble) {
    case platform::FileTrouble::system:
      break;
    case platform::FileTrouble::isDirectory:
      return "Is a directory";
    case platform::FileTrouble::linkWithoutName:
      return "the file this link leads to has no name to replace (" + system + ")";
    case platform::FileTrouble::isInput:
      return std::string(kOutputIsInput);
    case platform::FileTrouble::inputRenamedHere:
      return "the input file was renamed to this name meanwhile, and has been replaced";
  }
  return system;
}

int fail(std::string_view what, const platform::ViewFailure& failure) {
  return fail(failure.folder.empty() ? what : std::string_view(failure.folder), describe(failure));
}

int fail(std::string_view what, const platform::Failure& failure) {
  return fail(what, platform::ViewFailure{failure});
}

int failForMemory(std::string_view what) {
  // Written piece by piece: building the line could itself need memory.
  const auto put = [](std::string_view piece) { platform::writeStandardError(piece); };
  putLead(what, put);
  put("out of memory\n");
  return 1;
}

}  // namespace kstn::view
