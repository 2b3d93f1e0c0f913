#include "view/pager_choice.h"

#include <cstdlib>

#include "platform/pager.h"
#include "platform/view_files.h"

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
  } else {
    command = platform::systemPager();
  }
  if (command.empty()) return std::nullopt;
  return command;
}

bool showThroughPager(const std::string& pager, std::string_view bytes) {
  // F: quit when the text fits one screen; R: colour sequences shown as
  // colours; X: no screen switch, so what was shown stays on the screen.
  platform::setEnvironmentDefault("LESS", "FRX");
  platform::setEnvironmentDefault("LESSCHARSET", "utf-8");
  if (!platform::startPager(pager)) return false;
  // A write that fails here failed because the pager has quit.
  (void)platform::writeAllToStandardOutput(bytes);
  return platform::finishPager() == platform::PagerEnd::shown;
}

}  // namespace kstn::view
