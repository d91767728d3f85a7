/*
 * Keeps typed values in memory and moves them between there and two files, the current one and its
 * backup. The constructor loads at once; after that getters and setters touch only memory, and
 * changes reach the disk in flush(). Loading settles the flags that flush() obeys: dirty_ says
 * there is something to write, currentFileValid_ whether the file being replaced may become the
 * backup, and writesRefused_ blocks writing altogether.
 */
#include "engine/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <system_error>

#include "engine/AtomicFileWriter.h"
#include "engine/KeepAside.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a caller that runs during static
// initialisation still finds a constructed string.
std::string& storeDirectory() {
  static std::string directory;
  return directory;
}

std::unique_ptr<UserDefault>& sharedInstance() {
  static std::unique_ptr<UserDefault> instance;
  return instance;
}

void warn(const std::string& message) {
  std::cerr << "UserDefault: warning: " << message << '\n';
}

}  // namespace

void UserDefault::setStoreDirectory(std::string directory) {
  storeDirectory() = std::move(directory);
}
const std::string& UserDefault::getStoreDirectory() {
  return storeDirectory();
}

UserDefault* UserDefault::getInstance() {
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_unique<UserDefault>(storeDirectory());
  return instance.get();
}

// The directory setting survives this, so the next getInstance() reopens the same store from disk.
// Pointers handed out earlier dangle.
void UserDefault::destroyInstance() {
  sharedInstance().reset();
}

// directory_ must stay declared before path_: members initialise in declaration order, and path_
// is built from the directory_ that already has its "." default.
UserDefault::UserDefault(std::string directory, std::string fileName, FileSystem* fs)
    : directory_(directory.empty() ? std::string(".") : std::move(directory)),
      path_((std::filesystem::path(directory_) / fileName).string()),
      fs_(fs ? fs : &FileSystem::posix()) {
  load();
}

std::string UserDefault::backupPath() const {
  return AtomicFileWriter::backupPath(path_);
}

// Tries the current file, then the backup, and takes the first that decodes. ENOENT separates a
// missing file from one that exists but cannot be read or decoded; only the second kind is
// recorded as a problem and moved aside.
void UserDefault::load() {
  AtomicFileWriter files(*fs_);
  int error = 0;
  std::string reason;

  bool currentExists = false;
  std::string currentSaid = path_ + " is missing";  // for the warning
  if (auto content = files.read(path_, &error)) {
    currentExists = true;
    if (auto parsed = storefile::decode(*content, &reason)) {
      entries_ = std::move(*parsed);
      // Lets the next flush turn this file into the backup. The backup itself is not looked at on
      // this path.
      currentFileValid_ = true;
      openedFrom_ = opening_.source = Source::Current;
      return;
    }
    opening_.currentProblem = reason;
    currentSaid = path_ + " failed its check (" + reason + ")";
  } else if (error != ENOENT) {
    currentExists = true;
    opening_.currentProblem = std::string("could not be read: ") + std::strerror(error);
    currentSaid = path_ + " " + opening_.currentProblem;
  }

  const std::string backup = backupPath();
  bool backupExists = false;
  std::optional<StoreEntries> fromBackup;
  if (auto content = files.read(backup, &error)) {
    backupExists = true;
    fromBackup = storefile::decode(*content, &reason);
    if (!fromBackup) opening_.backupProblem = reason;
  } else if (error != ENOENT) {
    backupExists = true;
    opening_.backupProblem = std::string("could not be read: ") + std::strerror(error);
  }

  if (fromBackup) {
    entries_ = std::move(*fromBackup);
    openedFrom_ = opening_.source = Source::Backup;
    dirty_ = true;  // the next flush repairs the current file even without changes
    // Both times are read before keepUnusableAside() below, because once the damaged file is moved
    // there is nothing under path_ to stat.
    struct stat backupInfo {};
    if (fs_->stat(backup.c_str(), &backupInfo) == 0) {
      opening_.backupWrittenAt = backupInfo.st_mtime;
      struct stat currentInfo {};
      if (currentExists && fs_->stat(path_.c_str(), &currentInfo) == 0) {
        // A damaged file written at 1000 and a backup written at 940 give 60 seconds. A backup
        // with the later time gives 0, not a negative loss.
        opening_.secondsLost = std::max<std::int64_t>(0, currentInfo.st_mtime - backupInfo.st_mtime);
      }
    }
    warn(currentSaid + "; using the backup " + backup);
    if (currentExists) keepUnusableAside(path_);
    return;
  }
  // The source stays Empty and dirty_ stays false, so a flush before the first change creates no
  // file.
  if (!currentExists && !backupExists) return;  // a new store, nothing to say

  openedFrom_ = opening_.source = Source::Unreadable;
  warn(currentSaid + " and the backup " + backup +
       (backupExists ? " is not usable (" + opening_.backupProblem + ")" : " is missing") +
       "; starting empty, the unreadable files are kept aside");
  if (currentExists) keepUnusableAside(path_);
  if (backupExists) keepUnusableAside(backup);
}

// May run twice in one load, for the current file and the backup. The first error is the one kept
// for the report and for flush(), and a single failure refuses writes for the rest of this
// object's life.
void UserDefault::keepUnusableAside(const std::string& path) {
  KeptAside kept = keepAside(*fs_, path, std::time(nullptr));
  if (kept.ok) {
    opening_.keptAside.push_back(kept.path);
    warn(path + " kept as " + kept.path);
    return;
  }
  if (opening_.keepAsideError.empty()) {
    opening_.keepAsideError = kept.error;
    keepAsideErrorCode_ = kept.errorCode;
  }
  writesRefused_ = true;
  warn(path + " could not be moved aside (" + kept.error + "); the store will not write over it");
}

// The pointer leads into entries_ and dangles once its key is deleted, so the getters use it at
// once.
const StoreValue* UserDefault::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

// Replaces the value whatever kind it held before, and marks the store dirty even when the new
// value equals the old one.
void UserDefault::set(std::string_view key, StoreValue value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  dirty_ = true;
}

// The kind is tested before std::get, which would throw on a mismatch. The other getters follow
// the same pattern.
bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) const {
  const StoreValue* v = find(key);
  return v && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : defaultValue;
}

// Integers are held as 64 bits, so a value from setLongForKey() may not fit: 3000000000 returns
// the default, not a truncated number.
int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) const {
  const StoreValue* v = find(key);
  if (!v || !std::holds_alternative<std::int64_t>(*v)) return defaultValue;
  std::int64_t i = std::get<std::int64_t>(*v);
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(i);
}

std::int64_t UserDefault::getLongForKey(std::string_view key, std::int64_t defaultValue) const {
  const StoreValue* v = find(key);
  return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : defaultValue;
}

float UserDefault::getFloatForKey(std::string_view key, float defaultValue) const {
  const StoreValue* v = find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

double UserDefault::getDoubleForKey(std::string_view key, double defaultValue) const {
  const StoreValue* v = find(key);
  return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : defaultValue;
}

std::string UserDefault::getStringForKey(std::string_view key, const std::string& defaultValue) const {
  const StoreValue* v = find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : defaultValue;
}

std::vector<std::uint8_t> UserDefault::getDataForKey(std::string_view key,
                                                     const std::vector<std::uint8_t>& defaultValue) const {
  const StoreValue* v = find(key);
  using Bytes = std::vector<std::uint8_t>;
  return v && std::holds_alternative<Bytes>(*v) ? std::get<Bytes>(*v) : defaultValue;
}

void UserDefault::setBoolForKey(std::string_view key, bool value) {
  set(key, value);
}
// Widening puts int and long values under one kind, which is what lets either integer getter read
// them.
void UserDefault::setIntegerForKey(std::string_view key, int value) {
  set(key, std::int64_t{value});
}
void UserDefault::setLongForKey(std::string_view key, std::int64_t value) {
  set(key, value);
}
void UserDefault::setFloatForKey(std::string_view key, float value) {
  set(key, value);
}
void UserDefault::setDoubleForKey(std::string_view key, double value) {
  set(key, value);
}
void UserDefault::setStringForKey(std::string_view key, std::string value) {
  set(key, std::move(value));
}
void UserDefault::setDataForKey(std::string_view key, std::vector<std::uint8_t> value) {
  set(key, std::move(value));
}

// True for a value of whatever kind, so a typed getter may still return its default for this key.
bool UserDefault::hasKey(std::string_view key) const {
  return find(key) != nullptr;
}

// An absent key leaves dirty_ alone, so deleting nothing causes no write.
void UserDefault::deleteValueForKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = true;
}

// Refusal is checked before dirty_, so a refused store reports false even when nothing has
// changed. A failed write returns with dirty_ still set, so the next call tries again.
bool UserDefault::flush() {
  if (writesRefused_) {
    lastError_ = "an unreadable save could not be moved aside (" + opening_.keepAsideError + "); not writing over it";
    lastErrorCode_ = keepAsideErrorCode_;
    return false;
  }
  if (!dirty_) {
    lastError_.clear();
    lastErrorCode_ = 0;
    return true;
  }
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);  // usually exists; a failure shows in the open below

  AtomicFileWriter files(*fs_);
  // Keep the file being replaced as the backup only when it is known good: after opening from the
  // backup (current file damaged) the backup must stay as it is.
  AtomicFileWriter::Result result = files.write(path_, storefile::encode(entries_), currentFileValid_);
  // Tested apart from ok: a result that is committed but not ok still marks the file under path_
  // as valid, while dirty_ stays set and the next flush writes again.
  if (result.committed) currentFileValid_ = true;
  if (!result.ok) {
    lastError_ = result.error;
    lastErrorCode_ = result.errorCode;
    return false;
  }
  lastError_.clear();
  lastErrorCode_ = 0;
  dirty_ = false;
  return true;
}

}  // namespace engine
