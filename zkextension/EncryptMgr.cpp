/*
 * Keeps typed settings in one JSON document, stored as a single encrypted string in the engine's
 * UserDefault store. init() settles the key and document name, then decrypts and parses the stored
 * text into document_; getters and setters work on that copy in memory, and flush() serialises,
 * encrypts and writes it back. The key is either the one already held or one derived from a random
 * seed saved in the same store. With enabled_ off, the typed calls go straight to the engine
 * store. The cipher and digest methods pass their work to the host and turn its failure into an
 * empty value or false.
 */
#include "zkextension/EncryptMgr.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/UserDefault.h"
#include "zkextension/ZkMath.h"

namespace zkextension {
namespace {

// Numbers are read in full precision so every stored double reads back bit for bit; NaN and
// the infinities are written and read as such, so one odd value cannot make the whole document
// unwritable; the parser is iterative, so no text can exhaust the stack.
constexpr unsigned kParseFlags =
    rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag;
constexpr unsigned kWriteFlags = rapidjson::kWriteNanAndInfFlag;

std::unique_ptr<EncryptMgr>& instance() {
  static std::unique_ptr<EncryptMgr> mgr;
  return mgr;
}

host::Bytes toBytes(const std::uint8_t* data, std::size_t length) {
  return data && length ? host::Bytes(data, data + length) : host::Bytes{};
}

// StringRef copies nothing, so this value serves lookups only while the key's characters live;
// put() copies the name it stores.
rapidjson::Value nameRef(std::string_view key) {
  return rapidjson::Value(rapidjson::StringRef(key.data(), key.size()));
}

// The index of the key in the hexadecimal digest: the seed rounded half away from zero. A seed
// from a damaged store could be huge; the index is kept inside the digest.
std::size_t keyIndex(float seed) {
  constexpr std::size_t kLast = 128 - 10;
  // The negated less-than also sends NaN to 118, the last start that leaves ten of the 128 digits.
  if (!(seed < static_cast<float>(kLast))) return kLast;
  long i = std::lround(seed);
  return i < 0 ? 0 : static_cast<std::size_t>(i);
}

}  // namespace

EncryptMgr* EncryptMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) mgr = std::make_unique<EncryptMgr>();
  return mgr.get();
}

// Pointers from sharedMgr() go stale here, and the next sharedMgr() call builds a fresh manager.
// It makes no flush() call of its own, so flush first if recent sets must last.
void EncryptMgr::purgeMgr() {
  instance().reset();
}

// A new rapidjson document holds null, and member lookup needs an object.
EncryptMgr::EncryptMgr() {
  document_.SetObject();
}

engine::UserDefault& EncryptMgr::engineStore() const {
  return engineStore_ ? *engineStore_ : *engine::UserDefault::getInstance();
}

// --- key derivation ---------------------------------------------------------------------------

std::string EncryptMgr::keyForSeed(float seed) {
  // All ten bytes are hashed, not just the printed text: seed 2.5 prints as "2.5000", and the four
  // bytes after it must be zero or the same seed could give another key next time.
  char text[10];
  std::memset(text, 0, sizeof text);
  std::snprintf(text, sizeof text, "%0.4f", static_cast<double>(seed));
  std::optional<host::Bytes> digest = host::current().sha512(
      host::Bytes(reinterpret_cast<std::uint8_t*>(text), reinterpret_cast<std::uint8_t*>(text) + 10));
  if (!digest || digest->empty()) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest->size() * 2);
  for (std::uint8_t b : *digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  // A 64-byte digest gives 128 digits. Seed 2.5 rounds to index 3, so the key is digits 3 to 12,
  // counted from 0.
  std::size_t index = keyIndex(seed);
  // substr would throw when started past the end of a shorter digest.
  if (index >= hex.size()) return {};
  return hex.substr(index, 10);
}

void EncryptMgr::hashToKey() {
  storeKey_ = keyForSeed(seed_);
}

// Replaces the key, so text encrypted under the old one must be read before this runs. The seed is
// saved because a later init() needs it to derive the same key.
void EncryptMgr::genHash() {
  seed_ = ZkMath::randomFloat(1.0f, 9.0f);
  engineStore().setFloatForKey(kSeedKey, seed_);
  hashToKey();
}

// --- opening ----------------------------------------------------------------------------------

void EncryptMgr::init() {
  // Once open, the document in memory is the truth: reading it again would drop unflushed sets.
  if (!enabled_ || initialised_) return;
  bool migrate = false;
  if (derivedKey_) {
    float stored = engineStore().getFloatForKey(kSeedKey, 0.0f);
    // A positive seed means a key was derived before; the default 0 stands for none. With
    // migration on, it also shows that the document now belongs under kDocumentName.
    if (stored > 0.0f) {
      seed_ = stored;
      hashToKey();
      if (migration_) documentName_ = kDocumentName;
    } else if (migration_) {
      migrate = true;  // the key given by setKey() reads the first-generation document
    } else {
      genHash();
    }
  }
  // Set before the flush() below, which calls ensureInit() and would otherwise enter init() again.
  initialised_ = true;
  // A migration reads with the old name and key, so this has to come before genHash(). Unreadable
  // text needs no copy then, since the flush writes under another name.
  readDocument(/*keepUnreadable=*/!migrate);
  if (migrate) {
    // The first-generation value under "_1" stays where it is.
    documentName_ = kDocumentName;
    genHash();
    flush();
  }
}

void EncryptMgr::readDocument(bool keepUnreadable) {
  document_.SetObject();
  std::string text = engineStore().getStringForKey(documentName_, "");
  if (text.empty()) return;
  // Serialised text is at least "{}", so an empty result is treated as a failed decryption.
  std::string plain = decrypt(text, storeKey_, nullptr, 0);
  if (!plain.empty() && parseDocument(plain)) return;
  if (keepUnreadable) {
    // Stored, but not readable with this key (or damaged): the document starts empty. The next
    // flush rewrites it under the same name, so the old text is kept aside instead of lost.
    engineStore().setStringForKey(documentName_ + kUnreadableSuffix, std::move(text));
  }
}

// Parses into a separate document and swaps only on success, so a failure leaves document_ as it
// was.
bool EncryptMgr::parseDocument(const std::string& text) {
  rapidjson::Document parsed;
  parsed.Parse<kParseFlags>(text.data(), text.size());
  if (parsed.HasParseError() || !parsed.IsObject()) return false;
  document_.Swap(parsed);
  return true;
}

void EncryptMgr::ensureInit() {
  if (!initialised_) init();
}

// --- document access --------------------------------------------------------------------------

const rapidjson::Value* EncryptMgr::member(std::string_view key) {
  ensureInit();
  // The pointer returned leads into document_ and holds only until the next put() or parse changes
  // it.
  auto it = document_.FindMember(nameRef(key));
  return it == document_.MemberEnd() ? nullptr : &it->value;
}

// Removes every member of that name, then appends the new one. Parsed text may hold duplicates and
// a lookup finds the first, so one left behind would hide the new value: setting a to 4 in
// {"a":1,"b":2,"a":3} leaves {"b":2,"a":4}. The value is moved, so the caller's is null
// afterwards.
void EncryptMgr::put(std::string_view key, rapidjson::Value& value) {
  ensureInit();
  for (auto it = document_.FindMember(nameRef(key)); it != document_.MemberEnd();
       it = document_.FindMember(nameRef(key))) {
    document_.EraseMember(it);  // keeps the order of the other members
  }
  auto& allocator = document_.GetAllocator();
  rapidjson::Value name(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator);
  document_.AddMember(name, value, allocator);
}

// As in the other typed getters, a member of an unsuitable type counts as missing and gives the
// default.
bool EncryptMgr::getBoolForKey(std::string_view key, bool defaultValue) {
  if (!enabled_) return engineStore().getBoolForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  return v && v->IsBool() ? v->GetBool() : defaultValue;
}

// Only a 32-bit integer is accepted: a stored 3000000000 or 5.0 gives the default.
int EncryptMgr::getIntegerForKey(std::string_view key, int defaultValue) {
  if (!enabled_) return engineStore().getIntegerForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  return v && v->IsInt() ? v->GetInt() : defaultValue;
}

std::int64_t EncryptMgr::getLongForKey(std::string_view key, std::int64_t defaultValue) {
  if (!enabled_) return engineStore().getLongForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  return v && v->IsInt64() ? v->GetInt64() : defaultValue;
}

// Integers are accepted as well, so a 5 stored through setIntegerForKey() reads back as 5.0.
float EncryptMgr::getFloatForKey(std::string_view key, float defaultValue) {
  if (!enabled_) return engineStore().getFloatForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  if (!v) return defaultValue;
  if (v->IsDouble()) return static_cast<float>(v->GetDouble());
  if (v->IsInt64()) return static_cast<float>(v->GetInt64());
  return defaultValue;
}

double EncryptMgr::getDoubleForKey(std::string_view key, double defaultValue) {
  if (!enabled_) return engineStore().getDoubleForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  if (!v) return defaultValue;
  if (v->IsDouble()) return v->GetDouble();
  if (v->IsInt64()) return static_cast<double>(v->GetInt64());
  return defaultValue;
}

std::string EncryptMgr::getStringForKey(std::string_view key, const std::string& defaultValue) {
  if (!enabled_) return engineStore().getStringForKey(key, defaultValue);
  const rapidjson::Value* v = member(key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : defaultValue;
}

void EncryptMgr::setBoolForKey(std::string_view key, bool value) {
  if (!enabled_) return engineStore().setBoolForKey(key, value);
  rapidjson::Value v(value);
  put(key, v);
}

void EncryptMgr::setIntegerForKey(std::string_view key, int value) {
  if (!enabled_) return engineStore().setIntegerForKey(key, value);
  rapidjson::Value v(value);
  put(key, v);
}

void EncryptMgr::setLongForKey(std::string_view key, long value) {
  if (!enabled_) return engineStore().setLongForKey(key, value);
  // A value that fits is stored as a 32-bit integer (what integer getters read); a wider one as
  // 64-bit, which the long, float and double getters accept, rather than cut to its low 32 bits.
  rapidjson::Value v;
  if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    v.SetInt(static_cast<int>(value));
  } else {
    v.SetInt64(static_cast<std::int64_t>(value));
  }
  put(key, v);
}

void EncryptMgr::setFloatForKey(std::string_view key, float value) {
  if (!enabled_) return engineStore().setFloatForKey(key, value);
  rapidjson::Value v(static_cast<double>(value));
  put(key, v);
}

void EncryptMgr::setDoubleForKey(std::string_view key, double value) {
  if (!enabled_) return engineStore().setDoubleForKey(key, value);
  rapidjson::Value v(value);
  put(key, v);
}

void EncryptMgr::setStringForKey(std::string_view key, std::string_view value) {
  if (!enabled_) return engineStore().setStringForKey(key, std::string(value));
  rapidjson::Value v(value.data(), static_cast<rapidjson::SizeType>(value.size()), document_.GetAllocator());
  put(key, v);
}

// Binary data uses the engine store whatever enabled_ says, so it takes no part in the document.
host::Bytes EncryptMgr::getDataForKey(std::string_view key) {
  return engineStore().getDataForKey(key);
}

void EncryptMgr::setDataForKey(std::string_view key, const host::Bytes& data) {
  engineStore().setDataForKey(key, data);
}

// --- writing ----------------------------------------------------------------------------------

std::string EncryptMgr::serialise() const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, kWriteFlags>
      writer(buffer);
  document_.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

bool EncryptMgr::flush() {
  engine::UserDefault& store = engineStore();
  if (enabled_) {
    // Without opening first, a flush before any access would replace the stored document with an
    // empty one.
    ensureInit();
    std::string cipherText = encrypt(serialise(), storeKey_, nullptr, 0);
    if (cipherText.empty()) {
      // No cipher: writing an empty value would destroy the stored document.
      flushError_ = "the host cipher gave no text";
      flushErrorCode_ = 0;
      // store.flush() is skipped too, so other values waiting in the engine store are not written
      // by this call.
      return false;
    }
    store.setStringForKey(documentName_, std::move(cipherText));
  }
  // This covers the seed and binary values too, and is the whole of the work when enabled_ is off.
  const bool ok = store.flush();
  flushError_ = store.lastError();
  flushErrorCode_ = store.lastErrorCode();
  return ok;
}

// Tests the key against the text in the store, not the document in memory, and changes neither. It
// does not open the manager, so documentName_ is used as it stands.
bool EncryptMgr::tryKey(const std::string& key) {
  std::string text = engineStore().getStringForKey(documentName_, "");
  if (text.empty()) return false;
  return host::current().tryDecrypt(key, text, {}).value_or(false);
}

// --- cipher and digests -----------------------------------------------------------------------

std::string EncryptMgr::encrypt(const std::string& text, const std::string& key, const std::uint8_t* vector,
                                std::size_t vectorLength) {
  host::Bytes data(text.begin(), text.end());
  // A host failure becomes an empty string, which flush() takes as the sign not to write.
  return host::current().encrypt(key, data, toBytes(vector, vectorLength)).value_or(std::string{});
}

std::string EncryptMgr::decrypt(const std::string& text, const std::string& key, const std::uint8_t* vector,
                                std::size_t vectorLength) {
  return host::current().decrypt(key, text, toBytes(vector, vectorLength)).value_or(std::string{});
}

// Uses storeKey_ as it stands and does not open the manager, so a derived key is in use only after
// init() has run.
std::string EncryptMgr::encryptWithDefaultKey(const std::string& text, const std::uint8_t* vector,
                                              std::size_t vectorLength) {
  return encrypt(text, storeKey_, vector, vectorLength);
}

std::string EncryptMgr::decryptWithDefaultKey(const std::string& text, const std::uint8_t* vector,
                                              std::size_t vectorLength) {
  return decrypt(text, storeKey_, vector, vectorLength);
}

// The key comes as raw bytes here, and storeKey_ plays no part.
host::Bytes EncryptMgr::encryptBinary(const std::uint8_t* data, std::size_t length, const std::uint8_t* key,
                                      std::size_t keyLength, const std::uint8_t* vector, std::size_t vectorLength) {
  return host::current()
      .encryptBinary(toBytes(data, length), toBytes(key, keyLength), toBytes(vector, vectorLength))
      .value_or(host::Bytes{});
}

host::Bytes EncryptMgr::decryptBinary(const std::uint8_t* data, std::size_t length, const std::uint8_t* key,
                                      std::size_t keyLength, const std::uint8_t* vector, std::size_t vectorLength) {
  return host::current()
      .decryptBinary(toBytes(data, length), toBytes(key, keyLength), toBytes(vector, vectorLength))
      .value_or(host::Bytes{});
}

// out must have room for 32 bytes; on failure it is left untouched, as the size check precedes the
// copy.
bool EncryptMgr::sha256(const std::uint8_t* data, std::size_t length, std::uint8_t* out) {
  std::optional<host::Bytes> digest = host::current().sha256(toBytes(data, length));
  if (!digest || digest->size() != 32) return false;
  std::memcpy(out, digest->data(), 32);
  return true;
}

// Same contract as sha256(), with 64 bytes.
bool EncryptMgr::sha512(const std::uint8_t* data, std::size_t length, std::uint8_t* out) {
  std::optional<host::Bytes> digest = host::current().sha512(toBytes(data, length));
  if (!digest || digest->size() != 64) return false;
  std::memcpy(out, digest->data(), 64);
  return true;
}

}  // namespace zkextension
