/*
 * Creates a randomly named directory under the system's temporary path for the object's lifetime,
 * and writes and reads whole files as raw bytes.
 */
#include "server/support/ScratchDir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace servertest {

ScratchDir::ScratchDir() {
  std::random_device device;
  const auto base = std::filesystem::temp_directory_path();
  do {
    path_ = base / ("tilvane-server-" + std::to_string(device()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // Given an error_code, remove_all reports a failed removal here; a filesystem error thrown out
  // of a destructor would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const std::string full = file(name);
  std::ofstream out(full, std::ios::binary);
  out << bytes;
  return full;
}

std::string ScratchDir::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace servertest
