/*
 * Builds the rule book in three steps: read the key from its JSON file, decrypt the settings file
 * with it, and load the records from which the catalogue is derived. Each step that fails sets
 * `error` and returns nothing, so a caller never gets a half-built book. fromDocumentText is the
 * last step alone, for a document that is already decrypted.
 */
#include "server/RuleBook.h"

#include "host/Cipher.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace server {

namespace {

bool readWhole(const std::string& path, std::string& out) {
  // Binary mode keeps the bytes as they are; the sealed file would not survive line-end
  // translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

std::optional<std::string> RuleBook::readSettingsDocument(const std::string& settingsFile, const std::string& keyFile,
                                                          std::string& error) {
  std::string keyDocument, sealed;
  // The comma sets `error` first and then returns the empty result, a form used throughout this
  // code.
  if (!readWhole(keyFile, keyDocument)) return error = "cannot read the key file " + keyFile, std::nullopt;
  rapidjson::Document keys;
  keys.Parse(keyDocument.data(), keyDocument.size());
  if (keys.HasParseError() || !keys.IsObject() || !keys.HasMember("settingsFileKey") ||
      !keys["settingsFileKey"].IsString())
    return error = keyFile + " has no settingsFileKey", std::nullopt;
  if (!readWhole(settingsFile, sealed)) return error = "cannot read the settings file " + settingsFile, std::nullopt;
  auto plain = host::cipher::decryptText(keys["settingsFileKey"].GetString(), sealed, host::Bytes{});
  if (!plain) return error = settingsFile + " does not open with the key of " + keyFile, std::nullopt;
  return plain;
}

std::unique_ptr<RuleBook> RuleBook::fromSettingsFile(const std::string& settingsFile, const std::string& keyFile,
                                                     std::string& error) {
  const auto plain = readSettingsDocument(settingsFile, keyFile, error);
  if (!plain) return nullptr;
  auto book = fromDocumentText(*plain, error);
  // Puts the file's name before the message, which fromDocumentText cannot know.
  if (!book) error = settingsFile + ": " + error;
  return book;
}

std::unique_ptr<RuleBook> RuleBook::fromDocumentText(const std::string& documentText, std::string& error) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<RuleBook> book(new RuleBook());
  if (!book->records_.loadDocumentText(documentText)) return error = "not a settings document", nullptr;
  // Derived from the records, so it has to follow their loading.
  book->catalogue_ = simulation::rules::ruleCatalogue(book->records_);
  if (book->catalogue_.items.empty()) return error = "the catalogue has no items", nullptr;
  return book;
}

}  // namespace server
