/*
 * Turns a map of typed values into one checksummed byte string and back. encode writes the header
 * with a blank digest, appends the entries, then patches in the digest of the payload. decode
 * checks the header and digest before parsing, then reads entries through a Cursor that will not
 * pass the end. Both rely on the same offsets (version at 4, payload length at 8, digest at 16,
 * payload at 48) and the same tags, so a change to one side needs its match in the other.
 */
#include "engine/StoreFile.h"

#include <openssl/evp.h>

#include <cstring>

namespace engine::storefile {
namespace {

// Tags of the value kinds in the file; the order of StoreValue's alternatives.
enum Tag : std::uint8_t { kBool = 0, kInt = 1, kFloat = 2, kDouble = 3, kString = 4, kBytes = 5 };
// Stops the build when an alternative is added or removed. Reordering them still compiles, but
// would change what the tags in existing files mean.
static_assert(std::variant_size_v<StoreValue> == 6);

void putU32(std::string& out, std::uint32_t v) {
  char b[4];
  // Shifting writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  out.append(b, 4);
}

void putU64(std::string& out, std::uint64_t v) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  out.append(b, 8);
}

std::uint64_t getLE(const char* p, int n) {
  std::uint64_t v = 0;
  // Without the cast to unsigned char, a byte of 0x80 or above could be sign-extended and
  // overwrite the higher bytes.
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

bool digest(std::string_view data, unsigned char out[32]) {
  unsigned int length = 0;
  return EVP_Digest(data.data(), data.size(), out, &length, EVP_sha256(), nullptr) == 1 && length == 32;
}

// Must agree with what encode writes for each kind, because the sum goes into the header before
// the payload exists, and decode refuses a file whose length differs. A string of 5 bytes takes 4
// + 5 = 9.
std::size_t encodedSize(const StoreValue& v) {
  switch (v.index()) {
    case kBool:
      return 1;
    case kInt:
      return 8;
    case kFloat:
      return 4;
    case kDouble:
      return 8;
    case kString:
      return 4 + std::get<std::string>(v).size();
    default:
      return 4 + std::get<std::vector<std::uint8_t>>(v).size();
  }
}

// A bounds-checked cursor over the payload.
struct Cursor {
  const char* p;
  std::size_t left;
  bool take(std::size_t n, const char** out) {
    // Comparing with left, rather than advancing p first, keeps a huge length from the file from
    // running past the buffer. On failure the cursor and *out are unchanged.
    if (n > left) return false;
    *out = p;
    p += n;
    left -= n;
    return true;
  }
  bool u32(std::uint32_t* v) {
    const char* b;
    if (!take(4, &b)) return false;
    *v = static_cast<std::uint32_t>(getLE(b, 4));
    return true;
  }
};

}  // namespace

std::string encode(const StoreEntries& entries) {
  std::size_t payloadSize = 4;
  // Each entry is a tag byte, a 4-byte key length, the key and the value: a bool under a two-byte
  // key takes 1 + 4 + 2 + 1 = 8 bytes.
  for (const auto& [key, value] : entries) payloadSize += 1 + 4 + key.size() + encodedSize(value);

  std::string out;
  out.reserve(kHeaderSize + payloadSize);
  out.append(kMagic, 4);
  putU32(out, kVersion);
  putU64(out, payloadSize);
  out.append(32, '\0');  // digest, filled in below

  putU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, value] : entries) {
    out.push_back(static_cast<char>(value.index()));
    putU32(out, static_cast<std::uint32_t>(key.size()));
    out.append(key);
    switch (value.index()) {
      case kBool:
        out.push_back(std::get<bool>(value) ? 1 : 0);
        break;
      case kInt:
        // The conversion to unsigned is modular, so -1 is written as eight 0xff bytes and decode's
        // cast restores it.
        putU64(out, static_cast<std::uint64_t>(std::get<std::int64_t>(value)));
        break;
      case kFloat: {
        std::uint32_t bits;
        float f = std::get<float>(value);
        // Copying the bit pattern keeps the value exact, including -0 and infinities, with no
        // rounding through text.
        std::memcpy(&bits, &f, 4);
        putU32(out, bits);
        break;
      }
      case kDouble: {
        std::uint64_t bits;
        double d = std::get<double>(value);
        std::memcpy(&bits, &d, 8);
        putU64(out, bits);
        break;
      }
      case kString: {
        const auto& s = std::get<std::string>(value);
        putU32(out, static_cast<std::uint32_t>(s.size()));
        out.append(s);
        break;
      }
      default: {
        const auto& b = std::get<std::vector<std::uint8_t>>(value);
        putU32(out, static_cast<std::uint32_t>(b.size()));
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
        break;
      }
    }
  }
  unsigned char sum[32];
  // EVP_Digest on SHA-256 cannot fail short of memory exhaustion; a zero digest is refused on read.
  if (!digest(std::string_view(out).substr(kHeaderSize), sum)) std::memset(sum, 0, 32);
  std::memcpy(out.data() + 16, sum, 32);
  return out;
}

std::optional<StoreEntries> decode(std::string_view file, std::string* reason) {
  auto refuse = [&](const char* why) -> std::optional<StoreEntries> {
    *reason = why;
    return std::nullopt;
  };
  // Has to come first: the header reads below reach up to byte 48, and the subtraction in the
  // length check would wrap round for a shorter file.
  if (file.size() < kHeaderSize) return refuse("shorter than the header");
  if (std::memcmp(file.data(), kMagic, 4) != 0) return refuse("not a store file (bad magic)");
  if (getLE(file.data() + 4, 4) != kVersion) return refuse("unknown format version");
  const std::uint64_t payloadSize = getLE(file.data() + 8, 8);
  if (payloadSize != file.size() - kHeaderSize) return refuse("length does not match (truncated or extended)");
  std::string_view payload = file.substr(kHeaderSize);
  unsigned char sum[32];
  if (!digest(payload, sum) || std::memcmp(sum, file.data() + 16, 32) != 0) return refuse("checksum mismatch");

  Cursor c{payload.data(), payload.size()};
  std::uint32_t count;
  if (!c.u32(&count)) return refuse("malformed payload");
  StoreEntries entries;
  // The count is not used to reserve memory. One that is too high ends in a refused take once the
  // bytes run out, and one that is too low leaves bytes for the check after the loop.
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* b;
    std::uint32_t keyLength;
    if (!c.take(1, &b)) return refuse("malformed payload");
    const auto tag = static_cast<std::uint8_t>(*b);
    if (!c.u32(&keyLength) || !c.take(keyLength, &b)) return refuse("malformed payload");
    std::string key(b, keyLength);
    StoreValue value;
    switch (tag) {
      case kBool:
        if (!c.take(1, &b) || static_cast<unsigned char>(*b) > 1) return refuse("malformed payload");
        value = *b == 1;
        break;
      case kInt:
        if (!c.take(8, &b)) return refuse("malformed payload");
        value = static_cast<std::int64_t>(getLE(b, 8));
        break;
      case kFloat: {
        if (!c.take(4, &b)) return refuse("malformed payload");
        auto bits = static_cast<std::uint32_t>(getLE(b, 4));
        float f;
        std::memcpy(&f, &bits, 4);
        value = f;
        break;
      }
      case kDouble: {
        if (!c.take(8, &b)) return refuse("malformed payload");
        std::uint64_t bits = getLE(b, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        value = d;
        break;
      }
      case kString:
      case kBytes: {
        std::uint32_t length;
        if (!c.u32(&length) || !c.take(length, &b)) return refuse("malformed payload");
        if (tag == kString) {
          value = std::string(b, length);
        } else {
          value = std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b),
                                            reinterpret_cast<const std::uint8_t*>(b) + length);
        }
        break;
      }
      default:
        return refuse("unknown value kind");
    }
    // If a key occurs twice, the later value wins.
    entries.insert_or_assign(std::move(key), std::move(value));
  }
  if (c.left != 0) return refuse("trailing bytes after the entries");
  return entries;
}

}  // namespace engine::storefile
