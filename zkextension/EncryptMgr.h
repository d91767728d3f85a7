// The encrypted key-value store in which the game keeps all of its state, and the game's one
// gateway to the host's cipher and digest functions.
//
// In memory the store is one flat JSON object (a RapidJSON document) whose member names are the
// managers' keys. flush() serialises it to compact JSON, encrypts it with the store key through
// host::current()->encrypt and puts the text into the engine store (engine::UserDefault) under
// the document name ("_1" for the first generation, "_2" once a seed exists), then flushes the
// engine store. The store key is derived from a random seed kept unencrypted under "_0"; a
// first-generation document is migrated to "_2" on first start (init()).
//
// Owns the document; holds the engine store non-owning (the process-wide engine store unless
// setEngineStore() gave another). Main thread only. Not for secrets of other parties: the store
// key is device-local.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace engine {
class UserDefault;
}

namespace zkextension {

class EncryptMgr {
public:
  static EncryptMgr* sharedMgr();
  static void purgeMgr();  // drops the instance without flushing

  EncryptMgr();

  // Switches (set by start-up before anything reads).
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  void setDerivedKeyEnabled(bool on) { derivedKey_ = on; }
  bool isDerivedKeyEnabled() const { return derivedKey_; }
  void setMigrationEnabled(bool on) { migration_ = on; }
  bool isMigrationEnabled() const { return migration_; }

  // The engine store underneath (not owned). Null: engine::UserDefault::getInstance().
  void setEngineStore(engine::UserDefault* store) { engineStore_ = store; }
  engine::UserDefault& engineStore() const;

  // Opens the document (derive or create the key, read, migrate). Every get and set runs it
  // first when it has not run; with the store disabled, or once it has run, it does nothing.
  void init();
  bool isInitialised() const { return initialised_; }

  bool getBoolForKey(std::string_view key, bool defaultValue);
  int getIntegerForKey(std::string_view key, int defaultValue);
  std::int64_t getLongForKey(std::string_view key, std::int64_t defaultValue);
  float getFloatForKey(std::string_view key, float defaultValue);
  double getDoubleForKey(std::string_view key, double defaultValue);
  std::string getStringForKey(std::string_view key, const std::string& defaultValue);

  // Setters replace any member of that name and append the new one at the end of the document.
  // They never write to disk; flush() does.
  void setBoolForKey(std::string_view key, bool value);
  void setIntegerForKey(std::string_view key, int value);
  void setLongForKey(std::string_view key, long value);  // 32-bit integer when it fits, else 64-bit
  void setFloatForKey(std::string_view key, float value);
  void setDoubleForKey(std::string_view key, double value);
  void setStringForKey(std::string_view key, std::string_view value);

  // Raw bytes in the engine store, unencrypted, outside the document.
  host::Bytes getDataForKey(std::string_view key);
  void setDataForKey(std::string_view key, const host::Bytes& data);

  // Writes the document (encrypted) and flushes the engine store. False when the cipher gave no
  // text (the stored document is then left as it was) or the engine store could not be written;
  // lastFlushError() then says why and lastFlushErrorCode() gives the errno of the failed system
  // call (0 when no system call failed). Both are cleared by a flush that succeeds.
  bool flush();
  const std::string& lastFlushError() const { return flushError_; }
  int lastFlushErrorCode() const { return flushErrorCode_; }

  void setKey(const std::string& key) { storeKey_ = key; }
  const std::string& getKey() const { return storeKey_; }
  // True when a document is stored under the current document name and host tryDecrypt
  // accepts it with `key`; false when there is no such document or the host cannot tell.
  bool tryKey(const std::string& key);

  const std::string& getDocumentName() const { return documentName_; }
  float getSeed() const { return seed_; }
  const rapidjson::Document& document() const { return document_; }
  std::string serialise() const;  // compact JSON text of the document

  // Key derivation: the store key for seed s, through the host's SHA-512 (empty without it).
  static std::string keyForSeed(float seed);
  void hashToKey();  // store key := keyForSeed(seed)
  void genHash();    // new random seed in [1, 9), stored under "_0", then hashToKey()

  // Cipher and digests through host::current(); empty results when the host lacks the method.
  std::string encrypt(const std::string& text, const std::string& key, const std::uint8_t* vector,
                      std::size_t vectorLength);
  std::string decrypt(const std::string& text, const std::string& key, const std::uint8_t* vector,
                      std::size_t vectorLength);
  std::string encryptWithDefaultKey(const std::string& text, const std::uint8_t* vector, std::size_t vectorLength);
  std::string decryptWithDefaultKey(const std::string& text, const std::uint8_t* vector, std::size_t vectorLength);
  // A new buffer owned by the caller; its size is the out length. Empty on failure.
  host::Bytes encryptBinary(const std::uint8_t* data, std::size_t length, const std::uint8_t* key,
                            std::size_t keyLength, const std::uint8_t* vector, std::size_t vectorLength);
  host::Bytes decryptBinary(const std::uint8_t* data, std::size_t length, const std::uint8_t* key,
                            std::size_t keyLength, const std::uint8_t* vector, std::size_t vectorLength);
  // Copy the 32 / 64 digest bytes into out; false (out untouched) when the host gave no digest.
  bool sha256(const std::uint8_t* data, std::size_t length, std::uint8_t* out);
  bool sha512(const std::uint8_t* data, std::size_t length, std::uint8_t* out);

  // Engine keys.
  static constexpr const char* kSeedKey = "_0";
  static constexpr const char* kFirstDocumentName = "_1";
  static constexpr const char* kDocumentName = "_2";
  // A stored document that could not be opened is kept under "<document name>.unreadable".
  static constexpr const char* kUnreadableSuffix = ".unreadable";

private:
  void ensureInit();
  void readDocument(bool keepUnreadable);
  bool parseDocument(const std::string& text);
  void put(std::string_view key, rapidjson::Value& value);
  const rapidjson::Value* member(std::string_view key);

  bool enabled_ = false;
  bool derivedKey_ = true;
  bool migration_ = true;
  bool initialised_ = false;
  std::string storeKey_;
  std::string documentName_ = kFirstDocumentName;
  float seed_ = 0.0f;
  rapidjson::Document document_;
  engine::UserDefault* engineStore_ = nullptr;
  std::string flushError_;
  int flushErrorCode_ = 0;
};

}  // namespace zkextension
