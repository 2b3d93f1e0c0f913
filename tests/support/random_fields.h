// The random draws the generated tests of the user bases make: bounded
// integers, chances, texts from an alphabet and numbers of any width, from
// a seeded engine, so that a failing base can be made again from its seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace kstn::test {

class RandomFields {
 public:
  explicit RandomFields(uint64_t seed) : engine_(seed) {}
  uint64_t below(uint64_t bound) { return engine_() % bound; }
  std::size_t index(std::size_t bound) { return static_cast<std::size_t>(below(bound)); }
  bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }
  int between(int low, int high) {
    return low + static_cast<int>(below(static_cast<uint64_t>(high - low + 1)));
  }
  // Up to `longest` bytes drawn from `alphabet`, often an ordinary word.
  std::string text(std::size_t longest, const std::string& alphabet) {
    std::string out;
    const std::size_t length = index(longest + 1);
    for (std::size_t i = 0; i < length; ++i) out += alphabet[index(alphabet.size())];
    return out;
  }
  // A number of any width up to 64 bits, often a small one.
  uint64_t number(int bits) {
    const uint64_t value = engine_();
    const int kept = chance(50) ? between(1, 16) : between(1, bits);
    return kept >= 64 ? value : value & ((uint64_t{1} << kept) - 1);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace kstn::test
