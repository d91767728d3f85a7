/*
 * Serialises a catalogue to compact JSON, converts such text to and from its encrypted form, and
 * stores text on disk. The steps are independent: a caller passes the result of one to the next.
 */
#include "content/tools/SettingsFileWriter.h"

#include "host/Cipher.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace content {

std::string SettingsFileWriter::plainText(const CatalogueSources& catalogue) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("d");
  writer.StartArray();
  for (std::size_t s = 0; s < catalogue.sectionCount(); ++s) {
    // An empty section still writes [], since a section is known only by its position.
    writer.StartArray();
    for (const SourceRow& row : catalogue.section(static_cast<int>(s)).rows()) {
      row.output().Accept(writer);
    }
    writer.EndArray();
  }
  writer.EndArray();
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<std::string> SettingsFileWriter::encrypt(const std::string& plain, const std::string& key) {
  const host::Bytes data(plain.begin(), plain.end());
  return host::cipher::encryptText(key, data, host::Bytes{});
}

std::optional<std::string> SettingsFileWriter::decrypt(const std::string& cipherText, const std::string& key) {
  return host::cipher::decryptText(key, cipherText, host::Bytes{});
}

bool SettingsFileWriter::writeFile(const std::string& path, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  // Placed beside the target, so the rename does not cross file systems.
  const fs::path temporary = target.string() + ".tmp";
  {
    // The enclosing block closes the stream before the rename; Windows can refuse to rename an
    // open file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered data out so that the check below sees late write errors.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + target.string() + ": " + ec.message();
    // Reuses ec, so the message must be built first.
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace content
