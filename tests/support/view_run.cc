#include "support/view_run.h"

#include "support/program_run.h"

namespace kstn::testing {

std::string viewProgram() { return KSTN_VIEW_BINARY; }

std::string goldenPath(const std::string& name) {
  return std::string(KSTN_SOURCE_DIR) + "/tests/viewer/golden/" + name;
}

// The shared runner, with what kstnview's tests ask of it: no date but the
// one given, standard input always a pipe (empty unless bytes are given),
// a terminal read back byte for byte, SIGXFSZ ignored unless asked.
ViewResult runView(const ViewRun& run) {
  ProgramRun options;
  options.program = viewProgram();
  options.directory = run.directory;
  options.arguments = run.arguments;
  options.environment = run.environment;
  // On a terminal kstnview would page through less; a test that does not
  // name a pager sees the output printed directly.
  bool namesPager = false;
  for (const std::string& entry : run.environment) {
    if (entry.rfind("KSTNVIEW_PAGER=", 0) == 0 || entry.rfind("PAGER=", 0) == 0 ||
        entry.rfind("PATH=", 0) == 0) {
      namesPager = true;
    }
  }
  if (!namesPager) options.environment.push_back("KSTNVIEW_PAGER=");
  options.fakeTime = run.fakeTime;
  options.stdinPipeBytes = run.standardInput.value_or("");
  options.withTerminal = run.outputToTerminal;
  options.stdoutToTerminal = run.outputToTerminal;
  options.rawTerminal = run.outputToTerminal;
  options.stdoutFile = run.outputFile;
  options.stdoutDescriptor = run.outputDescriptor;
  options.stderrDescriptor = run.errorDescriptor;
  options.ignoredSignals = run.ignoredSignals;
  options.fileSizeLimit = run.fileSizeLimit;
  options.ignoreFileSizeSignal = run.fileSizeSignalIgnored;
  const ProgramResult result = runProgram(options);
  return ViewResult{result.exitStatus,    result.signal,   result.standardOutput,
                    result.standardError, result.terminal, result.terminalLocalModes};
}

ViewResult viewIn(const TempDir& dir, const std::vector<std::string>& arguments,
                  std::optional<std::string> input) {
  ViewRun run;
  run.directory = dir.path();
  run.arguments = arguments;
  run.standardInput = std::move(input);
  return runView(run);
}

}  // namespace kstn::testing
