// The per-installation key of the desktop host: 128 random bits from the system's random
// source, kept as 32 lower-case hexadecimal characters in one file of the writable directory.
// The first start creates the file (written atomically: temporary file, fsync, then published
// under its final name, then fsync of the folder); later starts read it back. A file that does
// not hold a well-formed key is replaced by a new key, with a note on stderr.
//
// Owns nothing beyond the file it manages. Not a secret store: the file is readable by the user
// that runs the game (mode 0600), and the key identifies the installation, it authenticates
// nothing on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

class InstallationKey {
public:
  static constexpr const char* kFileName = "installation.key";
  static constexpr std::size_t kLength = 32;

  // The key stored in `directory`, created (or replaced when malformed) as needed. The directory
  // is created when missing. When the key cannot be read or made durable (I/O error, read-only
  // folder), a fresh key is returned for this run only and stderr says so; a file that exists but
  // cannot be read is left in place rather than overwritten. None only when the system's random
  // source cannot be read at all.
  static std::optional<std::string> loadOrCreate(const std::string& directory);

  // 32 lower-case hexadecimal characters.
  static bool isWellFormed(std::string_view text);

  // A new key from the system's random source (getrandom, falling back to /dev/urandom); none
  // only when neither can be read.
  static std::optional<std::string> generate();

  // Path of the key file inside `directory`.
  static std::string pathIn(const std::string& directory);
};

}  // namespace host
