// The localised text table: texts by text id ("t_…") for each language, filled from the text
// section of the settings file, and the table of the language the game shows.
//
// Owns: the column-to-language mapping, one table per language code, a copy of the selected
// language's table, and the requested and effective language. One instance per process through
// sharedMgr(); tests may build a TextMgr directly.
//
// Not for: formatting numbers or times (UtilMgr), or texts that are not looked up by id.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <unordered_map>

namespace zkextension {

class TextMgr {
public:
  using Table = std::unordered_map<std::string, std::string>;

  static TextMgr* sharedMgr();  // created on first use
  static void purgeMgr();

  // Text-table column (1, 2, 3 …) → language code. A column without a mapping goes to language 0.
  void setMapping(const std::map<int, int>& mapping) { mapping_ = mapping; }
  // Rows [text id, text of column 1, text of column 2, …]; "<br>" in a text becomes "\n"; a later
  // row with the same id replaces the text. A row that is not an array or whose id is not a text
  // is skipped, and so is a column whose cell is not a text. Then marks the table loaded and
  // selects the requested language again.
  void loadString(const rapidjson::Value& section);
  // Stores the request; the effective language is the request when it is 0, 1, 9 or 17, else 0.
  // Once loaded, the shown table becomes the effective language's; a language that has no table
  // cannot be selected and the shown table stays as it was.
  void setLanguage(int code);
  int getLanguage() const { return language_; }  // the effective language
  int getRequestedLanguage() const { return requested_; }
  bool isLoaded() const { return loaded_; }

  // For an id longer than 2 characters that starts with "t_": its text in the shown table, or the
  // id itself when the table has none. Any other id is returned unaltered.
  std::string getString(const std::string& id) const;

private:
  std::map<int, int> mapping_;
  std::unordered_map<int, Table> tables_;
  Table current_;
  int requested_ = 0;
  int language_ = 0;
  bool loaded_ = false;
};

}  // namespace zkextension
