// The listings reach their files in whole blocks: what a run stopped before
// a listing's close leaves in its file.
#pragma once

#include <cstddef>

#include "lister/listing/listing_stream.h"

namespace kstn::test {

inline constexpr std::size_t kBlock = listing::kBlockBytes;

// The first `bytes` bytes of a text cut down to whole blocks.
inline std::size_t wholeBlocks(std::size_t bytes) { return bytes / kBlock * kBlock; }

}  // namespace kstn::test
