// kstnview: shows a pipe-coded display file, such as the colour listing, as
// callers see it: on the terminal, or as ANSI, HTML, PNG or plain text.
#include <new>
#include <string>
#include <vector>

#include "viewer/viewer.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return kstn::view::runViewer(arguments);
  } catch (const std::bad_alloc&) {
    return kstn::view::failForMemory({});
  }
}
