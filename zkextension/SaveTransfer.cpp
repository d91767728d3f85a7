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

namespace zkextension::save_transfer {

namespace {

std::string compact(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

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
  keys.Parse(store.serialise().c_str());
  if (keys.HasParseError() || !keys.IsObject()) keys.SetObject();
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

ImportResult importText(EncryptMgr& store, const std::string& text, const std::vector<std::string>& kept) {
  rapidjson::Document file;
  file.Parse(text.c_str(), text.size());
  if (file.HasParseError() || !file.IsObject()) return refused("not a save file");
  const auto format = file.FindMember("format");
  if (format == file.MemberEnd() || !format->value.IsString() || std::strcmp(format->value.GetString(), kFormat) != 0)
    return refused("not a save file");
  const auto version = file.FindMember("version");
  if (version == file.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kVersion)
    return refused("a save of another version");
  const auto keys = file.FindMember("keys");
  const auto digest = file.FindMember("sha256");
  if (keys == file.MemberEnd() || !keys->value.IsObject() || digest == file.MemberEnd() || !digest->value.IsString())
    return refused("the save is incomplete");
  const std::string expected = digestOf(store, compact(keys->value));
  if (expected.empty() || expected != digest->value.GetString()) return refused("the save is damaged");

  ImportResult result;
  for (const auto& m : keys->value.GetObject()) {
    const std::string_view key(m.name.GetString(), m.name.GetStringLength());
    if (key.empty() || key.front() == '_') continue;  // the engine's own keys are not the player's
    if (std::find(kept.begin(), kept.end(), key) != kept.end()) continue;
    const rapidjson::Value& v = m.value;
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
  if (!store.flush()) return refused("the store could not be written");
  result.ok = true;
  return result;
}

std::string exportToFile(EncryptMgr& store, const std::string& path) {
  const std::string text = exportText(store);
  if (text.empty()) return "the save could not be sealed";
  engine::AtomicFileWriter writer;
  const auto written = writer.write(path, text, false);
  return written.ok ? std::string() : written.error;
}

ImportResult importFromFile(EncryptMgr& store, const std::string& path, const std::vector<std::string>& kept) {
  engine::AtomicFileWriter reader;
  int error = 0;
  const auto text = reader.read(path, &error, std::size_t{16} << 20);
  if (!text) return refused(error == ENOENT ? "no save file at " + path : "the save file could not be read");
  return importText(store, *text, kept);
}

}  // namespace zkextension::save_transfer
