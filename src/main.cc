// kstnlist: writes the board's complete user listing, plain and in colour.
#include "driver/run.h"

int main() { return kstn::driver::runLister(); }
