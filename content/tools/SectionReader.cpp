/*
 * Turns the JSON text of a section file into positional rows, with a list of problems beside them.
 * readFile loads the bytes and hands them to read, which parses them, checks the outer object and
 * then takes the rows one at a time. For each row, checkUnknownFields looks from the source
 * towards the layout, and writeColumn goes from the layout to the source, appending output values
 * in column order. Both report into one RowProblems, and the row joins the section only if that
 * stays empty. Problems inside a row do not stop the reading, so one run can report several rows,
 * while a failure of the outer structure ends it early.
 */
#include "content/tools/SectionReader.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace content {

namespace {

using rapidjson::Value;

// Wording for the "found ..." half of a message. What reaches the last line is a number RapidJSON
// holds as a double, such as 5.0 or an integer too large for 64 bits.
std::string typeName(const Value& v) {
  if (v.IsNull()) return "null";
  if (v.IsBool()) return "true/false";
  if (v.IsObject()) return "an object";
  if (v.IsArray()) return "an array";
  if (v.IsString()) return "a string";
  if (v.IsInt64() || v.IsUint64()) return "an integer";
  return "a decimal number";
}

// For messages only: a default stream keeps six significant digits, so 0.123456789 is shown as
// 0.123457. The value put in the row does not pass through here.
std::string formatDecimal(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

bool isWholeJsonInteger(const Value& v) {
  // Integers must be written as integers: 5, not 5.0 (RapidJSON reads 5.0 as a double).
  return v.IsInt64();
}

// Collects the problems of one row; a repeated (field, message) pair is reported once.
class RowProblems {
public:
  RowProblems(const std::string& file, std::size_t index) : file_(file), index_(index) {}

  void add(const std::string& field, const std::string& message) {
    // The set decides whether the pair is new and the vector keeps the order of discovery. Repeats
    // do arise: with "cost": 5, each column under "cost" makes locate report the same wrong
    // container.
    if (seen_.insert(field + "\n" + message).second) {
      pending_.push_back({field, message});
    }
  }
  bool empty() const { return pending_.empty(); }
  // Problems wait in this object until the row is finished, so that read can use empty() to decide
  // whether the row is kept. The pending list is not cleared, so a second call would report
  // everything again.
  void flushInto(std::vector<SourceError>& errors, const std::string& label) const {
    for (const auto& [field, message] : pending_) {
      errors.push_back(SourceError{file_, index_, label, field, message});
    }
  }

private:
  std::string file_;
  std::size_t index_;
  std::set<std::string> seen_;
  std::vector<std::pair<std::string, std::string>> pending_;
};

// A field path cut into the names to look up: "id" gives top "id" and no member, "cost.food" gives
// "cost" and "food", and "points[].x" gives "points" and "x" with list set.
struct PathParts {
  std::string top;
  std::string member;  // empty for a plain field
  bool list = false;   // "top[].member"
};

PathParts splitPath(const std::string& path) {
  PathParts p;
  // The list form is tried first because "[]." also contains a dot; the plain dot search would cut
  // "points[].x" into "points[]" and "x".
  const auto bracket = path.find("[].");
  if (bracket != std::string::npos) {
    p.top = path.substr(0, bracket);
    p.member = path.substr(bracket + 3);
    p.list = true;
    return p;
  }
  const auto dot = path.find('.');
  if (dot != std::string::npos) {
    p.top = path.substr(0, dot);
    p.member = path.substr(dot + 1);
    return p;
  }
  p.top = path;
  return p;
}

// The value at a plain or object-member path, or nullptr when absent. A container of the wrong
// type is reported once and treated as absent.
const Value* locate(const Value& row, const PathParts& p, RowProblems& problems) {
  const auto top = row.FindMember(p.top.c_str());
  if (top == row.MemberEnd()) {
    return nullptr;
  }
  if (p.member.empty()) {
    return &top->value;
  }
  if (!top->value.IsObject()) {
    problems.add(p.top, "expected an object, found " + typeName(top->value));
    return nullptr;
  }
  const auto member = top->value.FindMember(p.member.c_str());
  return member == top->value.MemberEnd() ? nullptr : &member->value;
}

// Returns true only when the value fits int64 and lies within the column's bounds, both ends
// included. Callers rely on that before they call GetInt64. The field is passed separately from
// the rule so that a message can name one element, such as "points[2].x".
bool checkInteger(const Value& v, const ColumnRule& c, const std::string& field, RowProblems& problems) {
  // Numbers above the int64 maximum, such as 9223372036854775808, are integers that IsInt64
  // refuses. Without this branch the next one would say "expected an integer, found an integer".
  if (v.IsUint64() && !v.IsInt64()) {
    problems.add(field, "value " + std::to_string(v.GetUint64()) + " is out of range [" + std::to_string(c.minInt) +
                            ", " + std::to_string(c.maxInt) + "]");
    return false;
  }
  if (!isWholeJsonInteger(v)) {
    problems.add(field, "expected an integer, found " + typeName(v));
    return false;
  }
  const std::int64_t n = v.GetInt64();
  if (n < c.minInt || n > c.maxInt) {
    problems.add(field, "value " + std::to_string(n) + " is out of range [" + std::to_string(c.minInt) + ", " +
                            std::to_string(c.maxInt) + "]");
    return false;
  }
  return true;
}

// Returns the message for an unacceptable text, or an empty string when it is acceptable.
// Emptiness is refused before the role is looked at, so it applies to plain text too, and the
// calls to front() further down depend on it.
std::string textProblem(const std::string& s, TextRole role) {
  if (s.empty()) {
    return "must not be empty";
  }
  // The length test must come first: for a text shorter than the tail the subtraction would wrap
  // around and compare would throw.
  const auto endsWith = [&](const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  const bool hasSpace = s.find_first_of(" \t\r\n\\") != std::string::npos;
  switch (role) {
    case TextRole::Plain:
      return {};
    case TextRole::TextId:
      // "t_" alone has size 2 and is refused; "t_a" is the shortest form that passes.
      if (s.size() <= 2 || s.compare(0, 2, "t_") != 0) {
        return "text id \"" + s + "\" must begin with \"t_\" and have more after it";
      }
      if (hasSpace) {
        return "text id \"" + s + "\" must not contain spaces or backslashes";
      }
      return {};
    case TextRole::Image:
      // The size test refuses a bare ".png", which does end correctly but has no name before it.
      if (!endsWith(".png") || s.size() <= 4) {
        return "image name \"" + s + "\" must end with \".png\"";
      }
      if (hasSpace || s.front() == '/') {
        return "image name \"" + s + "\" must be a relative path without spaces or backslashes";
      }
      return {};
    case TextRole::ImageBase:
      if (endsWith(".png")) {
        return "image base name \"" + s + "\" is completed by the game and must not end with \".png\"";
      }
      if (hasSpace || s.front() == '/') {
        return "image base name \"" + s + "\" must be a relative path without spaces or backslashes";
      }
      return {};
  }
  return {};
}

// Appends the value of one column to the output row, which must already be an array. A value's
// position is its meaning, so columns have to be written in layout order and each adds one value,
// with null standing in for a bad one. The exception is an absent optional text, which adds
// nothing and therefore has to be the last column.
void writeColumn(const ColumnRule& c, const Value& row, std::size_t rowIndex, rapidjson::Document& out,
                 RowProblems& problems) {
  // Values are built with the output row's own allocator because the parsed source document is
  // local to read and is gone once it returns.
  auto& a = out.GetAllocator();
  switch (c.kind) {
    case ColumnKind::ConstantInt:
      out.PushBack(Value(static_cast<int64_t>(c.constantInt)), a);
      return;
    case ColumnKind::ConstantDecimal:
      out.PushBack(Value(c.constantDecimal), a);
      return;
    case ColumnKind::RowNumber:
      // The first row, index 0, gets 1. The index is the place in the source array, so refused
      // rows count too, and messages show it from 0.
      out.PushBack(Value(static_cast<int64_t>(rowIndex + 1)), a);
      return;
    default:
      break;
  }

  const PathParts p = splitPath(c.path);

  // Collects one member across a list: for "points[].x", [{"x": 3}, {"x": 5}] becomes [3, 5]. A
  // missing list is a problem here whatever the required setting says. A bad element is reported
  // and skipped, which shortens the list, but the reported problem already keeps the row out of
  // the section.
  if (c.kind == ColumnKind::ListMember) {
    Value list(rapidjson::kArrayType);
    const auto top = row.FindMember(p.top.c_str());
    if (top == row.MemberEnd()) {
      problems.add(p.top, "missing");
    } else if (!top->value.IsArray()) {
      problems.add(p.top, "expected an array, found " + typeName(top->value));
    } else if (top->value.Size() < c.minListSize) {
      problems.add(p.top, "needs at least " + std::to_string(c.minListSize) + " element(s)");
    } else {
      for (rapidjson::SizeType i = 0; i < top->value.Size(); ++i) {
        const Value& e = top->value[i];
        const std::string at = p.top + "[" + std::to_string(i) + "]";
        if (!e.IsObject()) {
          problems.add(at, "expected an object, found " + typeName(e));
          continue;
        }
        const auto m = e.FindMember(p.member.c_str());
        if (m == e.MemberEnd()) {
          problems.add(at + "." + p.member, "missing");
        } else if (checkInteger(m->value, c, at + "." + p.member, problems)) {
          list.PushBack(Value(static_cast<int64_t>(m->value.GetInt64())), a);
        }
      }
    }
    // PushBack moves the value, so list is null afterwards and must not be used again.
    out.PushBack(list, a);
    return;
  }

  const Value* v = locate(row, p, problems);
  // Null means either that the field is absent or that its container had the wrong type. In the
  // second case a required column yields two messages: "cost" expected an object, and "cost.food"
  // is missing.
  if (v == nullptr) {
    if (c.required) {
      problems.add(c.path, "missing");
      out.PushBack(Value(), a);
      return;
    }
    switch (c.kind) {
      case ColumnKind::Integer:
        out.PushBack(Value(static_cast<int64_t>(c.defaultInt)), a);
        break;
      case ColumnKind::Decimal:
        out.PushBack(Value(c.defaultDecimal), a);
        break;
      case ColumnKind::Flag:
        out.PushBack(Value(static_cast<int64_t>(c.defaultFlag ? 1 : 0)), a);
        break;
      case ColumnKind::IntegerList:
        out.PushBack(Value(rapidjson::kArrayType), a);
        break;
      case ColumnKind::MemberTuple: {
        Value tuple(rapidjson::kArrayType);
        // One zero for each member, so the tuple has the same length as one that was given.
        for (std::size_t i = 0; i < c.tupleMembers.size(); ++i) {
          tuple.PushBack(Value(static_cast<int64_t>(0)), a);
        }
        out.PushBack(tuple, a);
        break;
      }
      case ColumnKind::Text:
        // Only a trailing optional text may be absent; it shortens the row.
        break;
      default:
        out.PushBack(Value(), a);
        break;
    }
    return;
  }

  switch (c.kind) {
    case ColumnKind::Integer:
      if (checkInteger(*v, c, c.path, problems)) {
        out.PushBack(Value(static_cast<int64_t>(v->GetInt64())), a);
      } else {
        out.PushBack(Value(), a);
      }
      return;
    case ColumnKind::Decimal:
      if (!v->IsNumber()) {
        problems.add(c.path, "expected a number, found " + typeName(*v));
        out.PushBack(Value(), a);
        return;
      }
      // The finite test is needed beside the bounds because a NaN compares false with both and
      // would slip through. An out-of-range value is still appended below, but the recorded
      // problem keeps the row out.
      if (!std::isfinite(v->GetDouble()) || v->GetDouble() < c.minDecimal || v->GetDouble() > c.maxDecimal) {
        problems.add(c.path, "value " + formatDecimal(v->GetDouble()) + " is out of range [" +
                                 formatDecimal(c.minDecimal) + ", " + formatDecimal(c.maxDecimal) + "]");
      }
      // GetDouble also converts a source integer, so 5 is stored as the double 5.0 and the column
      // holds a decimal however the source wrote it.
      out.PushBack(Value(v->GetDouble()), a);
      return;
    case ColumnKind::Text: {
      if (!v->IsString()) {
        problems.add(c.path, "expected a string, found " + typeName(*v));
        out.PushBack(Value(), a);
        return;
      }
      const std::string s(v->GetString(), v->GetStringLength());
      const std::string problem = textProblem(s, c.role);
      if (!problem.empty()) {
        problems.add(c.path, problem);
      }
      // Passing the allocator makes RapidJSON copy the characters; without it the value would only
      // point into s, which ends with this block. The explicit size keeps any embedded zero
      // character.
      out.PushBack(Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a), a);
      return;
    }
    case ColumnKind::Flag:
      if (!v->IsBool()) {
        problems.add(c.path, "expected true or false, found " + typeName(*v));
        out.PushBack(Value(), a);
        return;
      }
      out.PushBack(Value(static_cast<int64_t>(v->GetBool() ? 1 : 0)), a);
      return;
    case ColumnKind::IntegerList: {
      Value list(rapidjson::kArrayType);
      if (!v->IsArray()) {
        problems.add(c.path, "expected an array of integers, found " + typeName(*v));
      } else {
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
          if (checkInteger((*v)[i], c, c.path + "[" + std::to_string(i) + "]", problems)) {
            list.PushBack(Value(static_cast<int64_t>((*v)[i].GetInt64())), a);
          }
        }
        if (list.Size() < c.minListSize) {
          problems.add(c.path, "needs at least " + std::to_string(c.minListSize) + " element(s)");
        }
      }
      out.PushBack(list, a);
      return;
    }
    case ColumnKind::MemberTuple: {
      Value tuple(rapidjson::kArrayType);
      if (!v->IsObject()) {
        problems.add(c.path, "expected an object, found " + typeName(*v));
      } else {
        for (const std::string& m : c.tupleMembers) {
          const auto it = v->FindMember(m.c_str());
          std::int64_t n = 0;
          // A member left out counts as 0 with no problem reported. A bad one is reported and also
          // yields 0, so later members keep their positions.
          if (it != v->MemberEnd() && checkInteger(it->value, c, c.path + "." + m, problems)) {
            n = it->value.GetInt64();
          }
          tuple.PushBack(Value(static_cast<int64_t>(n)), a);
        }
      }
      out.PushBack(tuple, a);
      return;
    }
    default:
      return;
  }
}

// Fields the layout does not know, at the top and inside objects and list elements.
void checkUnknownFields(const SectionSchema& schema, const Value& row, RowProblems& problems) {
  const std::vector<std::string> tops = schema.topFields();
  std::set<std::string> seenTop;
  for (auto m = row.MemberBegin(); m != row.MemberEnd(); ++m) {
    const std::string name(m->name.GetString(), m->name.GetStringLength());
    // RapidJSON keeps repeated names and FindMember returns the first, so without this test a
    // second value would be ignored silently.
    if (!seenTop.insert(name).second) {
      problems.add(name, "given more than once");
      continue;
    }
    if (name == "note") {
      if (!m->value.IsString()) {
        problems.add(name, "expected a string, found " + typeName(m->value));
      }
      continue;
    }
    if (std::find(tops.begin(), tops.end(), name) == tops.end()) {
      problems.add(name, "unknown field");
      continue;
    }
    const std::vector<std::string> members = schema.membersOf(name);
    if (members.empty()) {
      continue;
    }
    // Shared by single objects and list elements; the second argument is the prefix for messages,
    // such as "cost" or "points[2]".
    const auto checkObject = [&](const Value& object, const std::string& at) {
      std::set<std::string> seen;
      for (auto e = object.MemberBegin(); e != object.MemberEnd(); ++e) {
        const std::string member(e->name.GetString(), e->name.GetStringLength());
        if (!seen.insert(member).second) {
          problems.add(at + "." + member, "given more than once");
        } else if (std::find(members.begin(), members.end(), member) == members.end()) {
          problems.add(at + "." + member, "unknown field");
        }
      }
    };
    if (m->value.IsObject()) {
      checkObject(m->value, name);
    } else if (m->value.IsArray()) {
      for (rapidjson::SizeType i = 0; i < m->value.Size(); ++i) {
        // Elements of another type are passed over here, since writeColumn reports them for list
        // columns.
        if (m->value[i].IsObject()) {
          checkObject(m->value[i], name + "[" + std::to_string(i) + "]");
        }
      }
    }
  }
}

// Builds the text that names a row in messages and also serves as its key for finding repeats, for
// example "id 4", or "id 4, level 2" with two id fields. Strings are quoted, so the id 4 and the
// id "4" stay different keys. If an id field is absent or is neither an integer nor a string, the
// label is empty, because a partial key could match unrelated rows.
std::string rowLabel(const SectionSchema& schema, const Value& row) {
  std::string label;
  for (const std::string& field : schema.idFields) {
    const auto m = row.FindMember(field.c_str());
    if (m == row.MemberEnd()) {
      return {};
    }
    std::string value;
    if (m->value.IsInt64()) {
      value = std::to_string(m->value.GetInt64());
    } else if (m->value.IsString()) {
      value = "\"" + std::string(m->value.GetString(), m->value.GetStringLength()) + "\"";
    } else {
      return {};
    }
    if (!label.empty()) {
      label += ", ";
    }
    label += field + " " + value;
  }
  return label;
}

std::pair<std::size_t, std::size_t> lineAndColumn(const std::string& text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

SectionReadResult SectionReader::read(const SectionSchema& schema, const std::string& fileLabel,
                                      const std::string& text) {
  // The layout is copied once and shared by the section and its rows, so the result stays valid
  // after the caller's schema is gone.
  auto shared = std::make_shared<const SectionSchema>(schema);
  SectionReadResult result{SectionSource(shared), {}};
  // Problems of the file as a whole carry no row index and no label.
  const auto fileError = [&](const std::string& field, const std::string& message) {
    result.errors.push_back(SourceError{fileLabel, std::nullopt, {}, field, message});
  };

  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError()) {
    const auto [line, column] = lineAndColumn(text, doc.GetErrorOffset());
    fileError({}, "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                      rapidjson::GetParseError_En(doc.GetParseError()));
    return result;
  }
  if (!doc.IsObject()) {
    fileError({}, "expected an object {\"rows\": [...]}, found " + typeName(doc));
    return result;
  }
  // These problems do not end the reading, so the rows are still checked and their problems join
  // the same list.
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    const std::string name(m->name.GetString(), m->name.GetStringLength());
    if (name == "note") {
      if (!m->value.IsString()) {
        fileError(name, "expected a string, found " + typeName(m->value));
      }
    } else if (name != "rows") {
      fileError(name, "unknown field (a source file holds \"rows\" and an optional \"note\")");
    }
  }
  const auto rows = doc.FindMember("rows");
  if (rows == doc.MemberEnd()) {
    fileError("rows", "missing");
    return result;
  }
  if (!rows->value.IsArray()) {
    fileError("rows", "expected an array, found " + typeName(rows->value));
    return result;
  }

  // Row ids seen so far: key text → row index.
  std::vector<std::pair<std::string, std::size_t>> seenIds;
  for (rapidjson::SizeType i = 0; i < rows->value.Size(); ++i) {
    const Value& source = rows->value[i];
    RowProblems problems(fileLabel, i);
    if (!source.IsObject()) {
      problems.add({}, "expected a row object with named fields, found " + typeName(source));
      problems.flushInto(result.errors, {});
      // The helpers below call FindMember, which needs an object, so such a row goes no further.
      continue;
    }
    const std::string label = rowLabel(schema, source);
    SourceRow row(shared, i, label);
    checkUnknownFields(schema, source, problems);
    for (const ColumnRule& c : schema.columns) {
      writeColumn(c, source, i, row.mutableOutput(), problems);
    }
    // A row without a full label cannot be compared. The test also protects front() below, since a
    // layout with no id fields always gives an empty label.
    if (!label.empty()) {
      const auto same = std::find_if(seenIds.begin(), seenIds.end(), [&](const auto& s) { return s.first == label; });
      if (same != seenIds.end()) {
        // With ids 4, 7, 4 the row at index 2 is said to repeat "id 4" of row index 0. The first
        // holder stays registered even if that row is refused for other problems.
        problems.add(schema.idFields.front(), "repeats the " + label + " of row index " + std::to_string(same->second));
      } else {
        seenIds.emplace_back(label, i);
      }
    }
    if (problems.empty()) {
      result.section.mutableRows().push_back(std::move(row));
    } else {
      problems.flushInto(result.errors, label);
    }
  }
  return result;
}

SectionReadResult SectionReader::readFile(const SectionSchema& schema, const std::string& path) {
  // Binary mode keeps line endings as they are in the file, so parse offsets match its bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The empty section still gets its layout, because schema() dereferences the pointer and a
    // default-built section has none.
    SectionReadResult result{SectionSource(std::make_shared<const SectionSchema>(schema)), {}};
    result.errors.push_back(SourceError{path, std::nullopt, {}, {}, "cannot be read (missing file?)"});
    return result;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return read(schema, path, text.str());
}

}  // namespace content
