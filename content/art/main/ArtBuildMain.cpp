// tilvane-art: draws the game's art, bakes its bitmap fonts and synthesises its sounds into the
// built asset tree. Run by the build; see content/art/ART.md.
//
//   tilvane-art --catalogue DIR --graphic DIR --sound DIR --unifont FILE [--stamp FILE]   (--help)
#include "content/art/ArtBook.h"
#include "content/art/FontBaker.h"
#include "content/art/ImageSetWriter.h"
#include "content/art/ImageSets.h"
#include "content/art/OggFile.h"
#include "content/art/SoundBook.h"
#include "content/art/TextCharacters.h"
#include "content/art/UnifontHex.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

int fail(const std::string& message) {
  std::cerr << "tilvane-art: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  CLI::App cli("Draws the game's art, bakes its bitmap fonts and synthesises its sounds.", "tilvane-art");
  cli.add_option("--catalogue", options["--catalogue"], "the catalogue source folder")->type_name("DIR")->required();
  cli.add_option("--graphic", options["--graphic"], "where the image sets go")->type_name("DIR")->required();
  cli.add_option("--sound", options["--sound"], "where the sounds go")->type_name("DIR")->required();
  cli.add_option("--unifont", options["--unifont"], "GNU Unifont's .hex file")->type_name("FILE")->required();
  cli.add_option("--stamp", options["--stamp"], "a file written when everything is built")->type_name("FILE");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is answered with status 0; a wrong command line with the usual usage status 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  auto read = content::CatalogueSources::readFolder(options["--catalogue"]);
  if (!read.errors.empty()) {
    for (const auto& e : read.errors) std::cerr << "tilvane-art: " << e.text() << "\n";
    return fail("the catalogue has problems");
  }

  // The font source first: a missing one stops the build before anything is written.
  const std::set<char32_t> characters = art::TextCharacters::collect(read.catalogue);
  const auto unifont = art::UnifontHex::load(options["--unifont"], characters);
  if (!unifont) return fail("cannot read " + options["--unifont"]);

  // Pictures.
  const art::ArtBook book = art::ArtBook::forCatalogue(read.catalogue);
  const art::ImageSetReport images = art::ImageSetWriter::write(book, options["--graphic"]);
  for (const std::string& e : images.errors) std::cerr << "tilvane-art: " << e << "\n";
  if (!images.errors.empty()) return 1;

  // Fonts: the game asks for size 1 and 2 fonts, scaled by the set's factor.
  int fonts = 0;
  std::set<char32_t> missing;
  for (const art::ImageSet& set : art::ImageSets::all()) {
    const std::string folder = options["--graphic"] + "/" + set.folder + "/font";
    std::filesystem::create_directories(folder);
    for (int size : {1, 2})
      for (char variant : {'b', 'w'}) {
        std::string error;
        if (!art::FontBaker::bake(*unifont, characters, variant, size * set.factor, folder, missing, error))
          return fail(error);
        ++fonts;
      }
  }
  if (!missing.empty()) {
    std::string list;
    for (char32_t c : missing) list += " U+" + std::to_string(static_cast<unsigned long>(c));
    return fail("Unifont lacks characters the texts use:" + list);
  }

  // Sounds.
  std::filesystem::create_directories(options["--sound"]);
  for (const art::Sound& s : art::SoundBook::all()) {
    const std::string path = options["--sound"] + "/" + s.name + ".ogg";
    if (!art::OggFile::write(path, art::SoundBook::render(s.name), art::SoundBook::kRate))
      return fail("cannot write " + path);
  }

  std::cout << "tilvane-art: " << images.pictures << " pictures, " << images.files << " image files, " << images.atlases
            << " atlases, " << fonts << " fonts, " << art::SoundBook::all().size() << " sounds\n";
  if (!options["--stamp"].empty()) std::ofstream(options["--stamp"]) << "built\n";
  return 0;
}
