/*
 * Fills one text table per language from JSON rows and answers lookups from a copy of the selected
 * one. The language may be requested before or after loading: setLanguage records the request, and
 * loadString applies it once the tables exist. Lookups before loading return the id itself.
 */
#include "zkextension/TextMgr.h"

#include "zkextension/UtilMgr.h"

#include <memory>

namespace zkextension {
namespace {
std::unique_ptr<TextMgr> sharedInstance;

bool isShownLanguage(int code) {
  return code == 0 || code == 1 || code == 9 || code == 17;
}
}  // namespace

TextMgr* TextMgr::sharedMgr() {
  if (!sharedInstance) sharedInstance = std::make_unique<TextMgr>();
  return sharedInstance.get();
}

void TextMgr::purgeMgr() {
  sharedInstance.reset();
}

void TextMgr::loadString(const rapidjson::Value& section) {
  if (section.IsArray()) {
    for (const rapidjson::Value& row : section.GetArray()) {
      if (!row.IsArray() || row.Empty() || !row[0].IsString()) continue;
      std::string id(row[0].GetString(), row[0].GetStringLength());
      for (rapidjson::SizeType column = 1; column < row.Size(); ++column) {
        const rapidjson::Value& cell = row[column];
        if (!cell.IsString()) continue;
        auto mapped = mapping_.find(static_cast<int>(column));
        int language = mapped == mapping_.end() ? 0 : mapped->second;
        // Two columns that share a language write to the same entry, so the later column wins.
        tables_[language][id] = UtilMgr::changeNewLine(std::string(cell.GetString(), cell.GetStringLength()), "\n");
      }
    }
  }
  loaded_ = true;
  // current_ is a copy, so texts loaded into an already selected table show only after this
  // reselection.
  setLanguage(requested_);
}

void TextMgr::setLanguage(int code) {
  requested_ = code;
  language_ = isShownLanguage(code) ? code : 0;
  if (!loaded_) return;
  auto table = tables_.find(language_);
  if (table != tables_.end()) current_ = table->second;
}

std::string TextMgr::getString(const std::string& id) const {
  if (id.size() <= 2 || id.compare(0, 2, "t_") != 0) return id;
  auto text = current_.find(id);
  return text == current_.end() ? id : text->second;
}

}  // namespace zkextension
