// RuleBook: the game's rules as the server runs them: the catalogue read from the same settings
// file the game ships ("01", decrypted with the settings key of the build settings file), and
// what the status and battle checks derive from it. Built once at start-up; read-only and shared
// by every worker thread afterwards.
#pragma once

#include "catalogue/CatalogueRecords.h"
#include "simulation/StatusBounds.h"

#include <memory>
#include <optional>
#include <string>

namespace server {

class RuleBook {
public:
  // From the encrypted settings file and the build settings file holding its key
  // ("settingsFileKey"); none with `error` when either cannot be read or the catalogue has no items.
  static std::unique_ptr<RuleBook> fromSettingsFile(const std::string& settingsFile, const std::string& keyFile,
                                                    std::string& error);
  // The decrypted settings document of a settings file; none with `error` when it cannot be read.
  static std::optional<std::string> readSettingsDocument(const std::string& settingsFile, const std::string& keyFile,
                                                         std::string& error);
  // From a decrypted settings document ({"d": [...]}); none with `error` as above.
  static std::unique_ptr<RuleBook> fromDocumentText(const std::string& documentText, std::string& error);

  const catalogue::CatalogueRecords& records() const { return records_; }
  const simulation::rules::RuleCatalogue& catalogue() const { return catalogue_; }

private:
  RuleBook() = default;
  catalogue::CatalogueRecords records_;
  simulation::rules::RuleCatalogue catalogue_;
};

}  // namespace server
