// The shared atlases the start-up sequence puts into the sprite-frame cache for the chosen image
// set: the largest set ("x4", resource type 1) has seven ("p1" … "p7"), "x2" two, "x1" one; each
// is a property list "pN.plist" with its image "pN.png", found through the file utilities'
// search paths and resolution order. Atlas textures are sampled nearest-neighbour (pixel art).
// Holds nothing; main thread only.
#pragma once

#include <string>
#include <vector>

namespace app {

// The atlas names ("p1" …) of a resource type (1 "x4", 2 "x2", 3 "x1"; any other counts as 1).
std::vector<std::string> startupAtlasNames(int resourceType);

// Loads the atlases of the resource type that exist in the asset tree; one that is missing or
// cannot be read is skipped without a word (the art may not be built yet) and start-up goes on.
// Returns the names of the atlases now loaded.
std::vector<std::string> loadStartupAtlases(int resourceType);

}  // namespace app
