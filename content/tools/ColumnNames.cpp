#include "content/tools/ColumnNames.h"

#include <cctype>
#include <set>

namespace content {

namespace {

// Words of a name, split at every character that is not a letter or a digit, each begun with a
// capital: "picture.scale" → "PictureScale", "hair levels" → "HairLevels".
std::string capitalisedWords(const std::string& text) {
  std::string out;
  bool startWord = true;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u)) {
      startWord = true;
      continue;
    }
    out.push_back(startWord ? static_cast<char>(std::toupper(u)) : c);
    startWord = false;
  }
  return out;
}

}  // namespace

std::string ColumnNames::sectionIdentifier(const std::string& sectionName) {
  return capitalisedWords(sectionName);
}

std::vector<std::string> ColumnNames::columnIdentifiers(const SectionSchema& schema) {
  std::vector<std::string> names;
  int spare = 0;
  for (const ColumnRule& c : schema.columns) {
    if (c.kind == ColumnKind::RowNumber) {
      names.push_back("kRowNumber");
    } else if (c.isGenerated()) {
      names.push_back("kSpare" + std::to_string(++spare));
    } else {
      names.push_back("k" + capitalisedWords(c.path));
    }
  }
  return names;
}

std::vector<std::string> ColumnNames::clashes(const std::vector<SectionSchema>& schemas) {
  std::vector<std::string> problems;
  std::set<std::string> sections;
  for (const SectionSchema& s : schemas) {
    const std::string section = sectionIdentifier(s.name);
    if (!sections.insert(section).second) problems.push_back("section name " + section + " appears twice");
    std::set<std::string> seen = {"kSection", "kCount"};
    for (const std::string& name : columnIdentifiers(s)) {
      if (!seen.insert(name).second) problems.push_back(section + ": column name " + name + " appears twice");
    }
  }
  return problems;
}

std::string ColumnNames::header(const std::vector<SectionSchema>& schemas) {
  std::string out =
      "// Generated at build time by tilvane-catalogue-columns from the content tool's section layouts\n"
      "// (content/tools/CatalogueSchema.cpp). Do not edit: change the layout and rebuild.\n"
      "//\n"
      "// The position of every column of every settings-file section, and of each section in the\n"
      "// file's \"d\" array, for the game's readers of those rows.\n"
      "#pragma once\n"
      "\n"
      "namespace catalogue::columns {\n";
  for (const SectionSchema& s : schemas) {
    out += "\nstruct " + sectionIdentifier(s.name) + " {\n";
    out += "  static constexpr int kSection = " + std::to_string(s.section) + ";\n";
    out += "  static constexpr int kCount = " + std::to_string(s.columns.size()) + ";\n";
    const std::vector<std::string> names = columnIdentifiers(s);
    for (std::size_t i = 0; i < names.size(); ++i) {
      out += "  static constexpr int " + names[i] + " = " + std::to_string(i) + ";\n";
    }
    out += "};\n";
  }
  out += "\n}  // namespace catalogue::columns\n";
  return out;
}

}  // namespace content
