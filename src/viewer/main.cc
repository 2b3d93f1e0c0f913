// kstnview: shows a pipe-coded display file, such as the colour listing, as
// callers see it: on the terminal, or as ANSI, HTML, PNG or plain text.
#include <new>
#include <string>
#include <vector>

#include "platform/process.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  try {
    return kstn::view::runViewer(kstn::platform::argumentsAsNames(argc, argv));
  } catch (const std::bad_alloc&) {
    return kstn::view::failForMemory({});
  }
}
