// The one 128-bit integer type of the exact arithmetic.
#pragma once

namespace kstn::numbers {

// A GNU extension of g++ and clang, hence the marker that keeps -Wpedantic
// quiet.
__extension__ typedef unsigned __int128 Uint128;

}  // namespace kstn::numbers
