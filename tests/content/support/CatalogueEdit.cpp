/*
 * Turns the shipped source files into editable texts, changes single rows in them and reads the
 * result back as a catalogue. The usual path is shippedSourceTexts, applyEdits on that map, then
 * readTexts; the map from file name to JSON text is the only state passed between them. Each edit
 * parses its file, changes the document and writes it back as text, so a later edit sees the
 * effect of an earlier one. Nothing on disk is changed.
 */
#include "content/support/CatalogueEdit.h"

#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSchema.h"
#include "content/tools/SectionReader.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace content_test {

std::map<std::string, std::string> shippedSourceTexts() {
  std::map<std::string, std::string> texts;
  for (const content::SectionSchema& s : content::CatalogueSchema::all()) {
    texts[s.fileName] = readText(catalogueDir() + "/" + s.fileName);
  }
  return texts;
}

namespace {

// A row without the id field, or with an id that is not a whole number, simply does not match:
// neither "4" as a string nor 4.5 is found by 4.
bool matches(const rapidjson::Value& row, const RowEdit& e) {
  const auto m = row.FindMember(e.idField.c_str());
  return m != row.MemberEnd() && m->value.IsInt64() && m->value.GetInt64() == e.idValue;
}

// Changes the first row that matches and returns at once, so a second row with the same id stays
// as it is. When no row matches, the error names the file, the id field and the value.
bool applyOne(rapidjson::Document& doc, const RowEdit& e, std::string& error) {
  rapidjson::Value& rows = doc["rows"];
  auto& a = doc.GetAllocator();
  for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
    if (!matches(rows[i], e)) {
      continue;
    }
    if (e.kind == RowEdit::Kind::DeleteRow) {
      rows.Erase(rows.Begin() + i);
      return true;
    }
    if (e.kind == RowEdit::Kind::MoveToFront) {
      // The row is deep-copied before Erase, which destroys the original and shifts the later rows
      // down. The array is then rebuilt behind the copy: ids 1, 2, 3 with 3 moved become 3, 1, 2.
      rapidjson::Value moved(rows[i], a);
      rows.Erase(rows.Begin() + i);
      rapidjson::Value rebuilt(rapidjson::kArrayType);
      rebuilt.PushBack(moved, a);
      for (auto& r : rows.GetArray()) {
        rebuilt.PushBack(rapidjson::Value(r, a), a);
      }
      rows = rebuilt;
      return true;
    }
    rapidjson::Value* holder = &rows[i];
    std::string name = e.field;
    // Only the first dot splits the name: "cost.production" means member "production" of the
    // object "cost". An absent outer object is created empty, so Set can add a nested field to a
    // row that has none.
    const auto dot = e.field.find('.');
    if (dot != std::string::npos) {
      const std::string top = e.field.substr(0, dot);
      name = e.field.substr(dot + 1);
      if (!holder->HasMember(top.c_str())) {
        holder->AddMember(rapidjson::Value(top.c_str(), a), rapidjson::Value(rapidjson::kObjectType), a);
      }
      holder = &(*holder)[top.c_str()];
    }
    // The old member goes first because AddMember does not replace: the object would end up with
    // two members of the same name. RemoveMember does nothing for an absent field, so Set also
    // adds new ones.
    holder->RemoveMember(name.c_str());
    if (e.kind == RowEdit::Kind::Set) {
      rapidjson::Document value;
      value.Parse(e.json.c_str());
      if (value.HasParseError()) {
        error = "edit value is not JSON: " + e.json;
        return false;
      }
      // The value is copied into the allocator of the edited document, since the temporary
      // document that owns it ends with this block.
      holder->AddMember(rapidjson::Value(name.c_str(), a), rapidjson::Value(value, a), a);
    }
    return true;
  }
  error = e.file + ": no row with " + e.idField + " " + std::to_string(e.idValue);
  return false;
}

}  // namespace

// Stops at the first edit that fails; the edits before it stay in the texts. An unknown file name
// yields an empty text, which does not parse and is reported as not editable.
bool applyEdits(std::map<std::string, std::string>& texts, const std::vector<RowEdit>& edits, std::string& error) {
  for (const RowEdit& e : edits) {
    rapidjson::Document doc;
    doc.Parse(texts[e.file].c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("rows")) {
      error = e.file + ": cannot be edited";
      return false;
    }
    if (!applyOne(doc, e, error)) {
      return false;
    }
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    doc.Accept(w);
    texts[e.file] = b.GetString();
  }
  return true;
}

content::CatalogueSources readTexts(const std::map<std::string, std::string>& texts, std::vector<std::string>& errors) {
  content::CatalogueSources catalogue;
  for (const content::SectionSchema& s : content::CatalogueSchema::all()) {
    const auto it = texts.find(s.fileName);
    // A file absent from the map is read as empty text. Errors are gathered over all sections
    // instead of stopping at the first.
    content::SectionReadResult r = content::SectionReader::read(s, s.fileName, it == texts.end() ? "" : it->second);
    for (const auto& e : r.errors) {
      errors.push_back(e.text());
    }
    catalogue.setSection(s.section, std::move(r.section));
  }
  return catalogue;
}

}  // namespace content_test
