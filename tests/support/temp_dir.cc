/*
 * Gives a test a directory of its own that lasts as long as its TempDir object, and reads and
 * writes whole files in binary. The constructor claims an unused name and keeps the path, and the
 * destructor removes the tree. The member functions turn a name into a path with file() first.
 */
#include "support/temp_dir.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kstn::test {

TempDir::TempDir() {
  // A random name, taken only if nobody has it yet (tests run in parallel
  // processes); the standard library alone, so that it builds for every
  // target.
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device device;
  // The clock is mixed in as well, so that processes still differ where random_device yields a
  // fixed sequence.
  std::mt19937_64 names(
      (static_cast<uint64_t>(device()) << 32) ^ static_cast<uint64_t>(device()) ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "kstn-test-";
    // sizeof counts the closing NUL, hence the - 1: the index runs from 0 to 35.
    for (int i = 0; i < 10; ++i) name += kLetters[names() % (sizeof kLetters - 1)];
    const std::filesystem::path candidate = base / name;
    std::error_code error;
    // Returns false without an error when the directory already exists, so a taken name leads to
    // another attempt, while a real failure throws below.
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      // Forward slashes on every system: the tests join names with '/'.
      path_ = candidate.generic_string();
      return;
    }
    if (error) throw std::runtime_error("cannot make a directory in " + base.string());
  }
  throw std::runtime_error("no free temporary directory name in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only directories behind; make them removable.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  writeFile(file(name), bytes);
}

std::string TempDir::read(const std::string& name) const { return readFile(file(name)); }

bool TempDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file sets failbit on `bytes`, not on `in`, and still gives an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string contentOrMissing(const std::string& path) {
  std::error_code error;
  // Does not follow links, so a dangling link counts as present; status() below does follow it and
  // finds no regular file. A link to a regular file gives that file's content.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status)) return "<missing>";
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) {
    return "<not a regular file>";
  }
  return readFile(path);
}

}  // namespace kstn::test
