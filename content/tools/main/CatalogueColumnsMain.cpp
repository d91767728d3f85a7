// tilvane-catalogue-columns: writes the header of named column positions the game's catalogue
// readers use (catalogue/CatalogueColumns.h), from the section layouts the content tool builds
// the settings file with.
//
//   tilvane-catalogue-columns --output <header file>
//
// Exits with status 1 without writing when two columns of a section would get one name.
#include "content/tools/CatalogueSchema.h"
#include "content/tools/ColumnNames.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  std::string output;
  CLI::App cli("Writes the catalogue readers' column header from the section layouts.", "tilvane-catalogue-columns");
  cli.add_option("--output", output, "the header file to write")->type_name("FILE")->required();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : 2;
  }

  const auto schemas = content::CatalogueSchema::all();
  const auto clashes = content::ColumnNames::clashes(schemas);
  if (!clashes.empty()) {
    for (const std::string& c : clashes) std::fprintf(stderr, "error: %s\n", c.c_str());
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << content::ColumnNames::header(schemas);
  out.close();
  if (!out) {
    std::fprintf(stderr, "tilvane-catalogue-columns: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
