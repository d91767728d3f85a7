/*
 * Reads the source files of a folder into one catalogue and gives access to its sections by name.
 * The constructor fills every slot with a section made from its schema alone; readFolder then
 * replaces the slots one by one and gathers the errors of all files in one list. The named
 * accessors only turn a name into a section number.
 */
#include "content/tools/CatalogueSources.h"

#include "content/tools/CatalogueSchema.h"
#include "content/tools/SectionReader.h"

#include <filesystem>
#include <memory>

namespace content {

// A file with errors does not end the loop: its section is stored and the next file is read, so
// one run shows the errors of them all. The caller should find `errors` empty before using
// CatalogueCheck, which assumes rows that passed the schema.
CatalogueSources::ReadResult CatalogueSources::readFolder(const std::string& folder) {
  ReadResult result;
  for (const SectionSchema& schema : CatalogueSchema::all()) {
    const std::string path = (std::filesystem::path(folder) / schema.fileName).string();
    SectionReadResult read = SectionReader::readFile(schema, path);
    result.catalogue.setSection(schema.section, std::move(read.section));
    for (SourceError& e : read.errors) {
      result.errors.push_back(std::move(e));
    }
  }
  return result;
}

CatalogueSources::CatalogueSources() {
  for (int i = 0; i < CatalogueSchema::kSectionCount; ++i) {
    // Added in number order, so that a slot's index equals its section number.
    sections_.emplace_back(std::make_shared<const SectionSchema>(CatalogueSchema::forSection(i)));
  }
}

void CatalogueSources::setSection(int index, SectionSource section) {
  // at() throws std::out_of_range for an index without a slot, so the catalogue cannot grow here.
  sections_.at(static_cast<std::size_t>(index)) = std::move(section);
}

const SectionSource& CatalogueSources::texts() const {
  return section(CatalogueSchema::Texts);
}
const SectionSource& CatalogueSources::resources() const {
  return section(CatalogueSchema::Resources);
}
const SectionSource& CatalogueSources::jobs() const {
  return section(CatalogueSchema::Jobs);
}
const SectionSource& CatalogueSources::items() const {
  return section(CatalogueSchema::Items);
}
const SectionSource& CatalogueSources::technologies() const {
  return section(CatalogueSchema::Technologies);
}
const SectionSource& CatalogueSources::milestones() const {
  return section(CatalogueSchema::Milestones);
}
const SectionSource& CatalogueSources::organisms() const {
  return section(CatalogueSchema::Organisms);
}
const SectionSource& CatalogueSources::hairLevels() const {
  return section(CatalogueSchema::HairLevels);
}
const SectionSource& CatalogueSources::hairColours() const {
  return section(CatalogueSchema::HairColours);
}
const SectionSource& CatalogueSources::tutorialSteps() const {
  return section(CatalogueSchema::TutorialSteps);
}
const SectionSource& CatalogueSources::tutorialTexts() const {
  return section(CatalogueSchema::TutorialTexts);
}

}  // namespace content
