/*
 * Turns the store's document into a checksummed JSON text and back. Both directions digest the
 * compact form of the keys object, so spacing in the file is irrelevant while member order and
 * number digits count. Imports run in two stages: check() parses and verifies without changing the
 * store's keys, then apply() writes through the typed setters and flushes once. importReplacing
 * puts a backup between the stages, so a refused file leaves no backup behind. Refusals reach the
 * caller as error texts.
 */
#include "zkextension/SaveTransfer.h"

#include "engine/AtomicFileWriter.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

namespace zkextension::save_transfer {

namespace {

std::string compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives 64 lowercase hex characters, or an empty string when the host has no digest. Both callers
// test for empty before they use or compare the result.
std::string digestOf(EncryptMgr& store, const std::string& text) {
  std::uint8_t digest[32];
  if (!store.sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest)) return {};
  std::string hex;
  UtilMgr::convertBinaryToHexString(digest, 32, hex);
  return hex;
}

ImportResult refused(std::string why) {
  ImportResult r;
  r.error = std::move(why);
  return r;
}

}  // namespace

std::string exportText(EncryptMgr& store) {
  rapidjson::Document keys;
  // Full precision: the checksum covers the numbers as written, and the default reader may be
  // a unit in the last place off, which would make a sound file read as damaged.
  keys.Parse<rapidjson::kParseFullPrecisionFlag>(store.serialise().c_str());
  if (keys.HasParseError() || !keys.IsObject()) keys.SetObject();
  // The parsed keys are written out again instead of hashing serialise() directly, since check()
  // can only hash what a parse and compact() reproduce.
  const std::string keysText = compact(keys);
  const std::string digest = digestOf(store, keysText);
  if (digest.empty()) return {};
  rapidjson::Document file;
  file.SetObject();
  auto& a = file.GetAllocator();
  file.AddMember("format", rapidjson::Value(kFormat, a), a);
  file.AddMember("version", kVersion, a);
  file.AddMember("sha256", rapidjson::Value(digest.c_str(), a), a);
  file.AddMember("keys", rapidjson::Value(keys, a), a);
  return compact(file);
}

namespace {

// A file checked and ready to go into the store, or why it is refused. Nothing is written.
struct CheckedFile {
  // rapidjson documents cannot be copied, so the caller owns this one and check() fills it. The
  // keys value handed to apply() lives in its allocator, so it must outlive that call.
  rapidjson::Document file;
  // Empty after check() means format, version, sha256 and keys are present with the right types,
  // so callers index "keys" without testing.
  std::string error;
};

void check(EncryptMgr& store, const std::string& text, CheckedFile& out) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    out.error = "the file is empty";
    return;
  }
  rapidjson::Document& file = out.file;
  // The same full-precision flag as in exportText, so that compact() gives back the digits the
  // checksum was made over.
  file.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
  if (file.HasParseError()) {
    // A save's text broken off before its end (a copy that did not finish) reads to the end
    // and then misses the rest; anything else is another kind of file.
    const bool startsAsASave = text.find(std::string("\"format\":\"") + kFormat + "\"") != std::string::npos;
    const bool ranOut = file.GetErrorOffset() >= text.size();
    out.error = startsAsASave ? (ranOut ? "the save is cut short (the copy did not finish)" : "the save is damaged")
                              : "it is not a Tilvane save";
    return;
  }
  if (!file.IsObject()) {
    out.error = "it is not a Tilvane save";
    return;
  }
  const auto format = file.FindMember("format");
  if (format == file.MemberEnd() || !format->value.IsString() || std::strcmp(format->value.GetString(), kFormat) != 0) {
    out.error = "it is not a Tilvane save";
    return;
  }
  const auto version = file.FindMember("version");
  // Only a JSON integer equal to kVersion passes; 1.0 and the text "1" are refused.
  if (version == file.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kVersion) {
    out.error = "a save of another version";
    return;
  }
  const auto keys = file.FindMember("keys");
  const auto digest = file.FindMember("sha256");
  if (keys == file.MemberEnd() || !keys->value.IsObject() || digest == file.MemberEnd() || !digest->value.IsString()) {
    out.error = "the save is incomplete";
    return;
  }
  const std::string expected = digestOf(store, compact(keys->value));
  if (expected.empty()) {
    out.error = "the save cannot be checked here";
    return;
  }
  // An exact text comparison with lowercase hex: the same digest in capitals would be refused.
  if (expected != digest->value.GetString()) out.error = "the save is damaged (its checksum does not match)";
}

ImportResult apply(EncryptMgr& store, const rapidjson::Value& keys, const std::vector<std::string>& kept) {
  ImportResult result;
  for (const auto& m : keys.GetObject()) {
    const std::string_view key(m.name.GetString(), m.name.GetStringLength());
    if (key.empty() || key.front() == '_') continue;  // the engine's own keys are not the player's
    if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
    const rapidjson::Value& v = m.value;
    // The order matters: IsNumber() is also true for integers, so the narrower tests come first. 5
    // goes in as an int, 5000000000 as a 64-bit integer and 5.0 as a double, as does an integer
    // above the signed 64-bit range.
    if (v.IsBool()) {
      store.setBoolForKey(key, v.GetBool());
    } else if (v.IsInt()) {
      store.setIntegerForKey(key, v.GetInt());
    } else if (v.IsInt64()) {
      store.setLongForKey(key, static_cast<long>(v.GetInt64()));
    } else if (v.IsNumber()) {
      store.setDoubleForKey(key, v.GetDouble());
    } else if (v.IsString()) {
      store.setStringForKey(key, std::string_view(v.GetString(), v.GetStringLength()));
    } else {
      continue;  // the store holds no other kinds
    }
    ++result.keys;
  }
  // The setters change only memory, so one flush at the end stores all the keys together.
  if (!store.flush()) return refused("the store could not be written");
  result.ok = true;
  return result;
}

// The file's text, or the refusal naming the path.
std::optional<std::string> readSaveFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // A path that cannot be queried gives false here and goes on to the read, whose error code then
  // supplies the reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a file";
    return std::nullopt;
  }
  engine::AtomicFileWriter reader;
  int code = 0;
  auto text = reader.read(path, &code, std::size_t{16} << 20);
  if (!text)
    error =
        code == ENOENT ? "no file at " + path : "the file could not be read (" + std::string(std::strerror(code)) + ")";
  return text;
}

}  // namespace

ImportResult importText(EncryptMgr& store, const std::string& text, const std::vector<std::string>& kept) {
  CheckedFile checked;
  check(store, text, checked);
  if (!checked.error.empty()) return refused(checked.error);
  return apply(store, checked.file["keys"], kept);
}

std::string exportToFile(EncryptMgr& store, const std::string& path) {
  const std::string text = exportText(store);
  if (text.empty()) return "the save could not be sealed";
  engine::AtomicFileWriter writer;
  const auto written = writer.write(path, text, false);
  return written.ok ? std::string() : written.error;
}

ImportResult importFromFile(EncryptMgr& store, const std::string& path, const std::vector<std::string>& kept) {
  std::string error;
  const auto text = readSaveFile(path, error);
  if (!text) return refused(error);
  return importText(store, *text, kept);
}

ImportResult importReplacing(EncryptMgr& store, const std::string& path, const std::string& backupPath,
                             const std::vector<std::string>& kept) {
  std::string error;
  const auto text = readSaveFile(path, error);
  if (!text) return refused(error);
  CheckedFile checked;
  check(store, *text, checked);
  if (!checked.error.empty()) return refused(checked.error);
  store.flush();
  // The backup comes before apply() because the setters overwrite values in the document that
  // exportText serialises; taken later, it would hold the imported ones.
  const std::string backupError = exportToFile(store, backupPath);
  if (!backupError.empty()) return refused("the village you have could not be kept first (" + backupError + ")");
  return apply(store, checked.file["keys"], kept);
}

std::string backupFileName(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  // Gives 15 characters for a four-digit year, well within the 32 bytes. The stamp counts whole
  // seconds, so two calls within one second give the same name.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string("tilvane-backup-") + stamp + ".json";
}

}  // namespace zkextension::save_transfer
