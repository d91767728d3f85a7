// FileUtils: finds and reads the files the game ships with, and gives the writable directory.
// A name is resolved against the resource root: for each search path in order, for each
// resolution directory in order, root/search/resolution/name, then root/search/name; the first
// file that exists wins. With no search paths set, the root itself is the one search path. A
// search path that is absolute is used as it is instead of below the root; an absolute name is
// used as it is. Resolved names are cached until purgeCachedEntries() or a change of root,
// search paths or resolution order. Failures are results: an empty path, none, false.
//
// getInstance() gives the process-wide instance; tests may build their own. Main thread only.
// Holds no files open. Not for the persistent key-value store (engine/UserDefault).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
  static FileUtils* getInstance();
  // Drops the process-wide instance; the next getInstance() starts from the defaults.
  static void resetInstance();

  FileUtils();

  // The root of the shipped files; default: the build's asset tree.
  void setDefaultResourceRootPath(const std::string& path);
  const std::string& getDefaultResourceRootPath() const { return root_; }
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  // Resolution directories such as "x2", tried in order inside each search path.
  void setSearchResolutionsOrder(const std::vector<std::string>& order);
  const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutions_; }

  // The full path of an existing file, or empty when none is found (or the name is empty).
  std::string fullPathForFilename(const std::string& filename);
  bool isFileExist(const std::string& filename);
  void purgeCachedEntries();

  std::optional<std::string> getStringFromFile(const std::string& filename);
  std::optional<std::vector<std::uint8_t>> getDataFromFile(const std::string& filename);

  // The directory the game may write to, ending in "/"; created on first use. Default:
  // $XDG_DATA_HOME/tilvane/, else ~/.local/share/tilvane/. Empty if it cannot be created.
  std::string getWritablePath();
  void setWritablePath(const std::string& path);

  // Writes a whole file (a relative path is taken inside the writable directory).
  bool writeStringToFile(const std::string& data, const std::string& path);
  bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path);
  // Removes a file (a relative path is taken inside the writable directory); false when there
  // was no such file or it could not be removed.
  bool removeFile(const std::string& path);

  static bool isAbsolutePath(const std::string& path);

private:
  std::string resolve(const std::string& filename) const;
  std::string writableTarget(const std::string& path);

  std::string root_;
  std::vector<std::string> searchPaths_;
  std::vector<std::string> resolutions_;
  std::unordered_map<std::string, std::string> cache_;
  std::string writablePath_;  // as set, or empty for the default
  bool writableReady_ = false;
};

}  // namespace engine
