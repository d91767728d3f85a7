// The desktop game executable.
#include "app/GameRunner.h"

#include <iostream>

#ifndef TILVANE_DEFAULT_ASSETS_DIR
#define TILVANE_DEFAULT_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  if (app::wantsHelp(argc, argv)) {
    std::cout << app::runUsage();
    return 0;
  }
  auto options = app::parseRunOptions(argc, argv, std::cerr);
  // Rejected options end with status 2, apart from the 0 of the help path.
  if (!options) return 2;
  // A directory given in the options wins over the built-in default.
  if (options->assetsDirectory.empty()) options->assetsDirectory = TILVANE_DEFAULT_ASSETS_DIR;
  return app::runGame(*options, std::cout);
}
