// All eleven catalogue sections read from one folder of source files (texts.json,
// resources.json, ..., tutorial_texts.json), in settings-file section order.
//
// Owns the sections. Reading collects every problem of every file; a catalogue with problems
// must not be written.
#pragma once

#include "content/tools/SectionSource.h"
#include "content/tools/SourceError.h"

#include <string>
#include <vector>

namespace content {

class CatalogueSources {
public:
  struct ReadResult;

  // Eleven empty sections with their layouts.
  CatalogueSources();

  // Reads every section file from `folder`.
  static ReadResult readFolder(const std::string& folder);

  const SectionSource& section(int index) const { return sections_.at(static_cast<std::size_t>(index)); }
  std::size_t sectionCount() const { return sections_.size(); }

  const SectionSource& texts() const;
  const SectionSource& resources() const;
  const SectionSource& jobs() const;
  const SectionSource& items() const;
  const SectionSource& technologies() const;
  const SectionSource& milestones() const;
  const SectionSource& organisms() const;
  const SectionSource& hairLevels() const;
  const SectionSource& hairColours() const;
  const SectionSource& tutorialSteps() const;
  const SectionSource& tutorialTexts() const;

  // For readers and tests that assemble a catalogue section by section.
  void setSection(int index, SectionSource section);

private:
  std::vector<SectionSource> sections_;
};

struct CatalogueSources::ReadResult {
  CatalogueSources catalogue;
  std::vector<SourceError> errors;
};

}  // namespace content
