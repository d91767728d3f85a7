// Paths the content tests use: the content folder of the source tree, the built graphic folder
// (where the settings file "01" and the art land) and the build tool. Fixed at build time.
#pragma once

#include <string>

namespace content_test {

inline std::string contentDir() {
  return TILVANE_CONTENT_DIR;
}
inline std::string catalogueDir() {
  return contentDir() + "/catalogue";
}
inline std::string settingsJson() {
  return contentDir() + "/settings.json";
}
inline std::string graphicDir() {
  return TILVANE_GRAPHIC_DIR;
}
inline std::string settingsFile() {
  return graphicDir() + "/01";
}
inline std::string toolPath() {
  return TILVANE_CONTENT_TOOL;
}

// The whole text of a file; empty when it cannot be read.
std::string readText(const std::string& path);
// A fresh empty folder under the system temporary folder, removed by the caller.
std::string freshTempDir(const std::string& tag);

}  // namespace content_test
