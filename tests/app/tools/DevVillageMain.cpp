// tilvane-dev-village: writes the developer's village (tests/app/support/DevVillage.h) into a
// writable folder, for looking at every screen of the game with it:
//
//   build/tests/app/tilvane-dev-village --writable /tmp/village
//   build/app/tilvane --writable /tmp/village --offline
//
// For the online screens (clan, war targets) the village needs an account on the server: start
// the game once on the folder first (scripts/play --writable /tmp/village, then quit; the server
// makes the account), then write the village over it; the account's keys are left as they are.
// Started a minute or more after the village was written, the game shows its return report.
//
// A development tool; not installed with the game.
#include "app/support/DevVillage.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
  CLI::App cli("Writes a village with every tab open and large numbers on every screen");
  std::string assets = TILVANE_ASSETS_DIR;
  std::string writable;
  cli.add_option("--assets", assets, "the built asset tree")->capture_default_str();
  cli.add_option("--writable", writable, "the game's writable folder to write the village into")->required();
  std::string notation = "short";
  cli.add_option("--notation", notation, "the player's number notation")
      ->check(CLI::IsMember({"short", "scientific", "engineering"}))
      ->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  const apptest::DevVillageResult result =
      apptest::writeDevVillage(assets, writable,
                               notation == "scientific"    ? zkextension::NumberNotation::Scientific
                               : notation == "engineering" ? zkextension::NumberNotation::Engineering
                                                           : zkextension::NumberNotation::Short);
  if (!result.ok) {
    std::cerr << "tilvane-dev-village: " << result.error << "\n";
    return 1;
  }
  std::cout << "village written to " << writable << ": " << result.technologies << " technologies, " << result.items
            << " kinds of items\n";
  return 0;
}
