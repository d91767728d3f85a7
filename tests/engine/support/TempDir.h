// A fresh temporary directory for one test, removed with everything in it when the object dies.
#pragma once

#include <filesystem>
#include <string>

namespace enginetest {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes text to a file in the directory and returns its full path.
  std::string write(const std::string& name, const std::string& text) const;

private:
  std::filesystem::path path_;
};

}  // namespace enginetest
