/*
 * Reads files whole and makes temporary folders for the content tests.
 */
#include "content/support/ContentPaths.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace content_test {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string freshTempDir(const std::string& tag) {
  namespace fs = std::filesystem;
  static int counter = 0;
  // The process id separates test programs running at the same time and the counter separates
  // calls within one. A folder left over under the same name is emptied first.
  const fs::path dir = fs::temp_directory_path() /
                       ("tilvane-content-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

}  // namespace content_test
