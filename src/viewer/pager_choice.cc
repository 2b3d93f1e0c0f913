#include "viewer/pager_choice.h"

#include <cstdlib>

#include "base/colour_environment.h"
#include "viewer/platform/pager.h"
#include "viewer/platform/view_files.h"

namespace kstn::view {

std::optional<std::string> pagerFor(const ViewerOptions& options) {
  if (options.noPager || options.output) return std::nullopt;
  if (options.form != Form::terminal && options.form != Form::text) return std::nullopt;
  if (!platform::standardOutputIsTerminal()) return std::nullopt;
  std::string command;
  if (const char* own = std::getenv("KSTNVIEW_PAGER")) {
    command = own;
  } else if (const char* general = std::getenv("PAGER")) {
    command = general;
  } else if (!base::isDumbTerminal(std::getenv("TERM"))) {
    command = platform::systemPager();
  }
  if (command.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
  return command;
}

Paging showThroughPager(const std::string& pager, std::string_view bytes) {
  // F: quit when the text fits one screen; R: colour sequences shown as
  // colours; X: no screen switch, so what was shown stays on the screen.
  platform::setEnvironmentDefault("LESS", "FRX");
  platform::setEnvironmentDefault("LESSCHARSET", "utf-8");
  if (!platform::startPager(pager)) return {};
  // A write that fails here failed because the pager has quit.
  (void)platform::writeAllToStandardOutput(bytes);
  const platform::PagerEnd end = platform::finishPager();
  Paging paging{true, {}};
  switch (end.how) {
    case platform::PagerEnd::How::exited:
      if (end.number != 0) paging.failure = ViewError(ViewErrorKind::pagerExited);
      break;
    case platform::PagerEnd::How::signalled:
      paging.failure = ViewError(ViewErrorKind::pagerSignalled);
      break;
  }
  paging.failure.value = pager;
  paging.failure.number = end.number;
  return paging;
}

}  // namespace kstn::view
