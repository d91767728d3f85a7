/*
 * Turns file names into full paths by probing the disk, remembers the hits, and reads or writes
 * whole files through those paths. Reads go through fullPathForFilename and its cache, while
 * writes and removals go through writableTarget, which puts relative names below the writable
 * directory. The setters that change where names are looked up empty the cache, because an old hit
 * could hide the file that should now win. Failures come back as empty strings, nullopt or false.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

#ifndef TILVANE_ASSETS_DIR
#define TILVANE_ASSETS_DIR "assets"
#endif

// The slot lives inside a function so that it is constructed on first use, whatever the order in
// which other statics are initialized.
std::unique_ptr<FileUtils>& instanceSlot() {
  static std::unique_ptr<FileUtils> slot;
  return slot;
}

// An empty path stays empty instead of becoming "/", which would turn a relative location into the
// file system root.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// The error_code overload reports a missing or unreadable path as false instead of throwing.
// Directories do not count as files.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over and HOME is tried next; with neither usable the result
  // is empty.
  if (xdg && *xdg == '/') return withSlash(xdg) + "tilvane/";
  const char* home = std::getenv("HOME");
  if (home && *home) return withSlash(home) + ".local/share/tilvane/";
  return {};
}

// An empty path, which is what a failed lookup yields, gives nullopt, whereas an existing empty
// file gives an empty container.
template <class Container>
std::optional<Container> readWhole(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Container out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return out;
}

bool writeWhole(const std::string& path, const char* data, std::size_t size) {
  if (path.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so an error such as a full disk may only show here; the stream
  // state is therefore tested afterwards.
  out.close();
  return !out.fail();
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<FileUtils>();
  return slot.get();
}

// Destroys the instance, so a pointer obtained earlier from getInstance() must not be used after
// this call.
void FileUtils::resetInstance() {
  instanceSlot().reset();
}

FileUtils::FileUtils() : root_(withSlash(TILVANE_ASSETS_DIR)) {}

bool FileUtils::isAbsolutePath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
  root_ = withSlash(path);
  cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  cache_.clear();
}

// Once a path is added the root is no longer searched by itself, unless an empty search path is in
// the list too.
void FileUtils::addSearchPath(const std::string& path, bool front) {
  searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), path);
  cache_.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
  resolutions_ = order;
  cache_.clear();
}

std::string FileUtils::resolve(const std::string& filename) const {
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
  // A single empty search path makes base equal to root_, so the loop below needs no special case.
  static const std::vector<std::string> kRootOnly{""};
  const std::vector<std::string>& searches = searchPaths_.empty() ? kRootOnly : searchPaths_;
  for (const std::string& search : searches) {
    const std::string base = isAbsolutePath(search) ? withSlash(search) : root_ + withSlash(search);
    for (const std::string& resolution : resolutions_) {
      // With root "assets/", search path "ui", resolution "x2" and name "a.png", this tries
      // "assets/ui/x2/a.png", and the fallback after the loop tries "assets/ui/a.png".
      const std::string candidate = base + withSlash(resolution) + filename;
      if (isRegularFile(candidate)) return candidate;
    }
    const std::string candidate = base + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
  if (filename.empty()) return {};
  if (auto it = cache_.find(filename); it != cache_.end()) return it->second;
  std::string full = resolve(filename);
  // Misses are not cached, so a file that appears later is found without a purge.
  if (!full.empty()) cache_.emplace(filename, full);
  return full;
}

bool FileUtils::isFileExist(const std::string& filename) {
  return !fullPathForFilename(filename).empty();
}

void FileUtils::purgeCachedEntries() {
  cache_.clear();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& filename) {
  return readWhole<std::string>(fullPathForFilename(filename));
}

std::optional<std::vector<std::uint8_t>> FileUtils::getDataFromFile(const std::string& filename) {
  return readWhole<std::vector<std::uint8_t>>(fullPathForFilename(filename));
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withSlash(path);
  // The new directory has not been created or checked yet, so the next getWritablePath() must do
  // it.
  writableReady_ = false;
}

std::string FileUtils::getWritablePath() {
  const std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  if (path.empty()) return {};
  if (!writableReady_) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The directory test decides, not the result of create_directories, which is also false when
    // the directory already exists.
    if (!fs::is_directory(path, ec)) return {};
    writableReady_ = true;
  }
  return path;
}

// An empty result means there is no place to write, and the callers turn it into false.
std::string FileUtils::writableTarget(const std::string& path) {
  if (path.empty()) return {};
  if (isAbsolutePath(path)) return path;
  const std::string dir = getWritablePath();
  return dir.empty() ? std::string() : dir + path;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
  return writeWhole(writableTarget(path), data.data(), data.size());
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) {
  return writeWhole(writableTarget(path), reinterpret_cast<const char*>(data.data()), data.size());
}

bool FileUtils::removeFile(const std::string& path) {
  const std::string target = writableTarget(path);
  if (target.empty()) return false;
  std::error_code ec;
  if (!fs::is_regular_file(target, ec)) return false;
  const bool removed = fs::remove(target, ec);
  if (removed) {
    // Several names can resolve to the same file, so entries are matched by their path, not by
    // their key; otherwise lookups would keep returning the removed file.
    std::erase_if(cache_, [&](const auto& entry) { return entry.second == target; });
  }
  return removed && !ec;
}

}  // namespace engine
