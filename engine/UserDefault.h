// The engine's persistent key-value store: typed values (bool, int, float, double, text, bytes)
// kept in memory and written as one checksummed file by flush().
//
// Two ways to get one:
//   - the process-wide store of the game: UserDefault::setStoreDirectory(dir) once at start-up
//     (the writable directory), then UserDefault::getInstance(); destroyInstance() drops it
//     (unflushed changes are lost, as after a crash);
//   - an instance of its own on any folder (tests, tools): UserDefault store(dir).
//
// The file is "<dir>/UserDefault.tvkv" (see StoreFile.h for its form). flush() replaces it
// atomically and keeps the replaced file as "UserDefault.tvkv.bak" (see AtomicFileWriter.h), so
// a crash or a power cut at any point leaves the old or the new state openable. Opening takes
// the current file if it passes its checks, otherwise the backup, otherwise starts empty; a
// damaged file is never taken as valid and nothing throws. A file that exists but cannot be
// used is moved aside (see KeepAside.h) before anything can write over it, and opening() tells
// what happened so the game can tell the player; while such a file could not be moved aside,
// every flush is refused, so it is never overwritten.
// A failed flush leaves the files as they were, keeps the values in memory and reports false
// (with the error and its errno), so a later flush can still write them.
//
// Getters return their default when the key is absent or holds another kind of value (an int
// getter does not read a float). Main thread only; one instance per file.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/StoreFile.h"

namespace engine {

class UserDefault {
public:
  static constexpr const char* kFileName = "UserDefault.tvkv";

  // Where the process-wide store lives; takes effect at the next getInstance() that creates it.
  // Unset or empty means the current directory.
  static void setStoreDirectory(std::string directory);
  static const std::string& getStoreDirectory();
  static UserDefault* getInstance();
  static void destroyInstance();

  // Opens "<directory>/<fileName>". `fs` is not owned and must outlive the store; null means
  // the real file system.
  explicit UserDefault(std::string directory, std::string fileName = kFileName, FileSystem* fs = nullptr);

  UserDefault(const UserDefault&) = delete;
  UserDefault& operator=(const UserDefault&) = delete;

  bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
  int getIntegerForKey(std::string_view key, int defaultValue = 0) const;  // default when out of int range
  std::int64_t getLongForKey(std::string_view key, std::int64_t defaultValue = 0) const;
  float getFloatForKey(std::string_view key, float defaultValue = 0.0f) const;
  double getDoubleForKey(std::string_view key, double defaultValue = 0.0) const;
  std::string getStringForKey(std::string_view key, const std::string& defaultValue = {}) const;
  std::vector<std::uint8_t> getDataForKey(std::string_view key,
                                          const std::vector<std::uint8_t>& defaultValue = {}) const;

  void setBoolForKey(std::string_view key, bool value);
  void setIntegerForKey(std::string_view key, int value);
  void setLongForKey(std::string_view key, std::int64_t value);
  void setFloatForKey(std::string_view key, float value);
  void setDoubleForKey(std::string_view key, double value);
  void setStringForKey(std::string_view key, std::string value);
  void setDataForKey(std::string_view key, std::vector<std::uint8_t> value);

  bool hasKey(std::string_view key) const;
  void deleteValueForKey(std::string_view key);
  const StoreEntries& entries() const { return entries_; }

  // Writes every value to disk. True when the new file is durably in place; false (with
  // lastError() and lastErrorCode(), the errno of the failed call) otherwise. Without changes
  // since the last good flush it writes nothing.
  bool flush();
  const std::string& lastError() const { return lastError_; }
  int lastErrorCode() const { return lastErrorCode_; }

  // Which file the values were read from when the store was opened. Unreadable: files were
  // there but neither could be used; the store starts empty.
  enum class Source { Empty, Current, Backup, Unreadable };
  Source openedFrom() const { return openedFrom_; }

  // What opening found, for telling the player.
  struct Opening {
    Source source = Source::Empty;
    std::string currentProblem;          // why the current file was not taken ("checksum mismatch"), empty if it was
    std::string backupProblem;           // why the backup was not taken, when it was looked at
    std::vector<std::string> keptAside;  // where unusable files were moved, in the order current, backup
    std::string keepAsideError;          // set when an unusable file could not be moved (flushes are then refused)
    // Seconds of play the backup lacks: from the backup's writing to the damaged file's
    // writing, when both times are known.
    std::optional<std::int64_t> secondsLost;
    std::optional<std::time_t> backupWrittenAt;
  };
  const Opening& opening() const { return opening_; }
  const std::string& filePath() const { return path_; }
  std::string backupPath() const;

private:
  void load();
  void keepUnusableAside(const std::string& path);
  void set(std::string_view key, StoreValue value);
  const StoreValue* find(std::string_view key) const;

  std::string directory_;
  std::string path_;
  FileSystem* fs_;
  StoreEntries entries_;
  bool dirty_ = false;
  bool currentFileValid_ = false;  // the file now under path_ passed its checks (so it may become the backup)
  Source openedFrom_ = Source::Empty;
  Opening opening_;
  bool writesRefused_ = false;  // an unusable file is still under a name a flush would write
  int keepAsideErrorCode_ = 0;
  std::string lastError_;
  int lastErrorCode_ = 0;
};

}  // namespace engine
