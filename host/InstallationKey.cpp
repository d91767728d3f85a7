/*
 * Loads the installation's key from its file, or makes one and publishes it so that several
 * processes starting together settle on the same key. loadOrCreate() drives the rest: readKey()
 * sorts the file into good, missing, malformed or unreadable, and that result decides whether
 * writeKey() creates, replaces or is not called at all. When the key cannot be read or stored,
 * sessionKey() supplies one that lasts for this run. Files are handled with plain system calls, so
 * each loop copes with short transfers and EINTR itself.
 */
#include "host/InstallationKey.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

// Fills `out` entirely from getrandom(2), or from /dev/urandom where the call is missing.
bool systemRandom(std::uint8_t* out, std::size_t length) {
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, hence the loop.
  // Any other failure leaves the rest to the device file below.
  while (filled < length) {
    const ssize_t got = getrandom(out + filled, length - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (filled == length) return true;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Continues at filled, keeping the bytes already obtained. End of file also ends the loop, so a
  // source that yields nothing gives false instead of spinning.
  while (filled < length) {
    const ssize_t got = ::read(fd, out + filled, length - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (!(got < 0 && errno == EINTR)) {
      break;
    }
  }
  ::close(fd);
  return filled == length;
}

enum class ReadResult { Ok, Missing, Malformed, Failed };

// Reads the key file: exactly 32 lower-case hexadecimal characters, optionally followed by one
// line feed.
ReadResult readKey(const std::string& path, std::string& key, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  }
  // The buffer is larger than the 33 bytes of a valid file so that an overlong file shows itself.
  // A key ending in CR LF reads as 34 bytes and is malformed; a file of 1000 bytes stops at 40 and
  // is malformed too.
  std::array<char, InstallationKey::kLength + 8> buffer{};
  std::size_t total = 0;
  bool failed = false;
  while (total < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // errno is saved here because the close below may change it.
      error = errno;
      failed = true;
      break;
    }
  }
  ::close(fd);
  if (failed) return ReadResult::Failed;
  std::string_view text(buffer.data(), total);
  if (text.size() == InstallationKey::kLength + 1 && text.back() == '\n') text.remove_suffix(1);
  if (!InstallationKey::isWellFormed(text)) return ReadResult::Malformed;
  key.assign(text);
  return ReadResult::Ok;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put > 0) {
      written += static_cast<std::size_t>(put);
    } else if (!(put < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

enum class WriteResult { Written, LostRace, Failed };

// Writes `key` to a temporary file beside `path`, syncs it and publishes it. With `replace`
// false the file is published with link(2), which fails when another process created the key
// first (that key is then the one to use); with `replace` true it is renamed over the old file.
WriteResult writeKey(const std::string& directory, const std::string& path, const std::string& key, bool replace) {
  // The temporary file lies in the same folder as the key because rename and link cannot cross
  // file systems. mkostemp writes the chosen name back into this string, which the later calls
  // rely on.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return WriteResult::Failed;
  // The contents are synced before the file gets its final name; otherwise a crash could leave
  // that name on an empty or partial key.
  const bool written = writeAll(fd, key + "\n") && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return WriteResult::Failed;
  }
  WriteResult result = WriteResult::Written;
  if (replace) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      result = WriteResult::Failed;
      ::unlink(temporary.c_str());
    }
  } else {
    if (::link(temporary.c_str(), path.c_str()) != 0) {
      // errno has to be read before the unlink below can overwrite it.
      result = errno == EEXIST ? WriteResult::LostRace : WriteResult::Failed;
    }
    ::unlink(temporary.c_str());  // the key lives on under its final name
  }
  // Makes the new directory entry durable. It runs after a lost race too, since the other
  // process's key is then the one in use.
  if (result != WriteResult::Failed) syncDirectory(directory);
  return result;
}

// The key returned here is never written, so the next start will come up with a different one
// unless the file can be used by then.
std::optional<std::string> sessionKey(const std::string& why) {
  const std::optional<std::string> fresh = InstallationKey::generate();
  if (!fresh) {
    std::fprintf(stderr, "host: %s, and the system's random source cannot be read: no key\n", why.c_str());
    return std::nullopt;
  }
  std::fprintf(stderr, "host: %s; using a key for this run only\n", why.c_str());
  return fresh;
}

}  // namespace

bool InstallationKey::isWellFormed(std::string_view text) {
  if (text.size() != kLength) return false;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    // Upper-case digits are refused, so a key has one spelling only and a file holding "AB..."
    // counts as malformed.
    const bool letter = c >= 'a' && c <= 'f';
    if (!digit && !letter) return false;
  }
  return true;
}

std::optional<std::string> InstallationKey::generate() {
  std::array<std::uint8_t, kLength / 2> bits{};
  if (!systemRandom(bits.data(), bits.size())) return std::nullopt;
  static const char* digits = "0123456789abcdef";
  std::string key;
  key.reserve(kLength);
  for (std::uint8_t b : bits) {
    // The high half of the byte goes first: 0xa7 gives 10, then 7, and so "a7". Sixteen bytes fill
    // the 32 characters exactly.
    key.push_back(digits[b >> 4]);
    key.push_back(digits[b & 15]);
  }
  return key;
}

std::string InstallationKey::pathIn(const std::string& directory) {
  return (std::filesystem::path(directory) / kFileName).string();
}

std::optional<std::string> InstallationKey::loadOrCreate(const std::string& directory) {
  std::error_code error;
  // The error is not examined here, because a folder that could not be made shows up below as a
  // failed read or write and ends in a session key.
  std::filesystem::create_directories(directory, error);
  const std::string path = pathIn(directory);

  // Two passes at most: the second only after another process published its key first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string key;
    int readError = 0;
    const ReadResult read = readKey(path, key, readError);
    if (read == ReadResult::Ok) return key;
    if (read == ReadResult::Failed) return sessionKey("cannot read " + path + ": " + std::strerror(readError));

    // A malformed file has to be renamed over: link would fail with EEXIST on it and be mistaken
    // for a lost race.
    const bool replace = read == ReadResult::Malformed;
    if (replace)
      std::fprintf(stderr, "host: %s does not hold a valid key; replacing it with a new one\n", path.c_str());
    const std::optional<std::string> fresh = generate();
    if (!fresh) {
      std::fprintf(stderr, "host: the system's random source cannot be read: no key\n");
      return std::nullopt;
    }
    switch (writeKey(directory, path, *fresh, replace)) {
      case WriteResult::Written:
        return *fresh;
      case WriteResult::LostRace:
        // Continues the for loop, not the switch. The key just generated is dropped and the next
        // pass reads the winner's.
        continue;
      case WriteResult::Failed:
        return sessionKey("cannot write " + path);
    }
  }
  // Reached only when both passes lost the race, for example when the winner's file vanished
  // before it was read and another then appeared.
  return sessionKey("the key file " + path + " keeps changing");
}

}  // namespace host
