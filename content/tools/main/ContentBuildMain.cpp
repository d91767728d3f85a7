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

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string sources;
  std::string settings;
  std::string output;
  std::string imageList;
  bool check = false;
  CLI::App cli("Builds the game's settings file from the catalogue sources.", "tilvane-content");
  cli.add_option("--sources", sources, "the catalogue source folder")->type_name("DIR")->required();
  auto* settingsOption =
      cli.add_option("--settings", settings, "the build settings (the settings file's key)")->type_name("FILE");
  cli.add_option("--output", output, "write the encrypted settings file here")
      ->type_name("FILE")
      ->needs(settingsOption);
  cli.add_option("--image-list", imageList, "write the list of image names the catalogue uses here")->type_name("FILE");
  cli.add_flag("--check", check, "check that every id, text id and image name the catalogue uses exists");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is answered with status 0; a wrong command line with the usual usage status 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  if (output.empty() && imageList.empty() && !check) {
    std::fprintf(stderr, "tilvane-content: nothing to do: give --output, --image-list or --check\n%s",
                 cli.help().c_str());
    return 2;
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
