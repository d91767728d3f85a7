// A fresh temporary directory for one server test, removed with its contents afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace servertest {

class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const;
  static std::string read(const std::string& path);

private:
  std::filesystem::path path_;
};

}  // namespace servertest
