// The eleven section layouts of the settings file, in section order: how each named-field
// source file maps onto the positional rows the game reads. This is the one place that knows
// the column order of every row kind.
//
// Stateless; the tables are built on each call. Not a reader: see SectionReader.
#pragma once

#include "content/tools/SectionSchema.h"

#include <vector>

namespace content {

class CatalogueSchema {
public:
  static constexpr int kSectionCount = 11;

  enum Section : int {
    Texts = 0,
    Resources = 1,
    Jobs = 2,
    Items = 3,
    Technologies = 4,
    Milestones = 5,
    Organisms = 6,
    HairLevels = 7,
    HairColours = 8,
    TutorialSteps = 9,
    TutorialTexts = 10
  };

  // All eleven layouts, index = section.
  static std::vector<SectionSchema> all();
  static SectionSchema forSection(int section);
};

}  // namespace content
