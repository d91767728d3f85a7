/*
 * Claims a randomly named folder on construction, fills it on request and deletes the whole tree
 * on destruction.
 */
#include "engine/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace enginetest {

TempDir::TempDir() {
  std::random_device device;
  const auto base = std::filesystem::temp_directory_path();
  // Draws again while the name is taken, because the destructor removes everything under it.
  do {
    path_ = base / ("tilvane-engine-" + std::to_string(device()));
  } while (std::filesystem::exists(path_));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error-code overload reports a failed removal without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  const std::string full = file(name);
  // Lets `name` contain subfolders, such as "a/b.txt".
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary);
  out << text;
  return full;
}

}  // namespace enginetest
