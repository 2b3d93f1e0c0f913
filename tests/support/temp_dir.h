// A fresh directory per test, removed afterwards, with small file helpers.
#pragma once

#include <string>

namespace kstn::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The bytes of a regular file; "<missing>" when nothing has that name and
// "<not a regular file>" for a FIFO, a device or a directory (never read).
std::string contentOrMissing(const std::string& path);

}  // namespace kstn::test
