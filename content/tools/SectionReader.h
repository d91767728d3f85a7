// Reads one catalogue source file against its section layout: the file must be a JSON object
// {"rows": [...], "note": "..."} whose rows are objects with named fields. Every field is checked
// for presence, type and range; fields the layout does not know are refused; a repeated id is
// refused. Each problem names the file, the row (index and id) and the field.
//
// Stateless. The returned section holds only the rows that had no problem; callers that got
// any error must not write a settings file from it.
#pragma once

#include "content/tools/SectionSchema.h"
#include "content/tools/SectionSource.h"
#include "content/tools/SourceError.h"

#include <string>
#include <vector>

namespace content {

struct SectionReadResult {
  SectionSource section;
  std::vector<SourceError> errors;
};

class SectionReader {
public:
  // fileLabel is used in the messages (normally the path of the file).
  static SectionReadResult read(const SectionSchema& schema, const std::string& fileLabel, const std::string& text);
  static SectionReadResult readFile(const SectionSchema& schema, const std::string& path);
};

}  // namespace content
