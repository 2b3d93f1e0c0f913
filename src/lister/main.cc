// kstnlist: writes the board's complete user listing, plain and in colour.
#include "lister/driver/command_line.h"

int main(int argc, char** argv) { return kstn::driver::runCommandLine(argc, argv); }
