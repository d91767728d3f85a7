// How the renderer turns a resource name (an image, atlas or font file) into a path: through
// the engine's file utilities (search paths, resolution directories). One seam so every loader
// of the renderer resolves names the same way.
#pragma once

#include <string>

namespace engine::resourcepath {

// The full path of a resource, or empty when it cannot be found.
std::string fullPathForFilename(const std::string& name);
// The path of a file named relative to another file's directory (an atlas's texture, a font's
// page image); an absolute name stays as it is.
std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo);

}  // namespace engine::resourcepath
