// tilvane-content: builds the game's settings file "01" from the catalogue sources.
//
//   tilvane-content --sources <catalogue folder> --settings <settings.json> --output <file>
//   tilvane-content --sources <catalogue folder> --image-list <file>
//   tilvane-content --sources <catalogue folder> --check
//
// Reads and validates every source file; on any problem prints one line per problem (file,
// row, field) and exits with status 1 without writing. Otherwise writes the encrypted settings
// file (key from the build settings), the art list, or runs the content check.
#include "content/tools/CatalogueCheck.h"
#include "content/tools/CatalogueSources.h"
#include "content/tools/ImageNames.h"
#include "content/tools/SettingsFileWriter.h"
#include "content/tools/SettingsKeyFile.h"

#include <cstdio>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tilvane-content --sources DIR (--settings FILE --output FILE | --image-list FILE | --check)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources;
  std::string settings;
  std::string output;
  std::string imageList;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--sources") {
      if (!value(sources)) return usage();
    } else if (arg == "--settings") {
      if (!value(settings)) return usage();
    } else if (arg == "--output") {
      if (!value(output)) return usage();
    } else if (arg == "--image-list") {
      if (!value(imageList)) return usage();
    } else if (arg == "--check") {
      check = true;
    } else {
      return usage();
    }
  }
  if (sources.empty() || (output.empty() && imageList.empty() && !check) || (!output.empty() && settings.empty())) {
    return usage();
  }

  const content::CatalogueSources::ReadResult read = content::CatalogueSources::readFolder(sources);
  if (!read.errors.empty()) {
    for (const content::SourceError& e : read.errors) {
      std::fprintf(stderr, "error: %s\n", e.text().c_str());
    }
    std::fprintf(stderr, "tilvane-content: %zu problem(s) in the catalogue sources; nothing written\n",
                 read.errors.size());
    return 1;
  }

  if (check) {
    const auto problems = content::CatalogueCheck::all(read.catalogue);
    for (const std::string& p : problems) {
      std::fprintf(stderr, "check: %s\n", p.c_str());
    }
    if (!problems.empty()) {
      return 1;
    }
  }

  if (!imageList.empty()) {
    std::string error;
    if (!content::SettingsFileWriter::writeFile(imageList, content::ImageNames::listText(read.catalogue), error)) {
      std::fprintf(stderr, "tilvane-content: %s\n", error.c_str());
      return 1;
    }
  }

  if (!output.empty()) {
    std::string error;
    const auto key = content::SettingsKeyFile::read(settings, error);
    if (!key) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 1;
    }
    const std::string plain = content::SettingsFileWriter::plainText(read.catalogue);
    const auto sealed = content::SettingsFileWriter::encrypt(plain, *key);
    if (!sealed) {
      std::fprintf(stderr, "tilvane-content: the cipher failed; nothing written\n");
      return 1;
    }
    if (!content::SettingsFileWriter::writeFile(output, *sealed, error)) {
      std::fprintf(stderr, "tilvane-content: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
