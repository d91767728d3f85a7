/*
 * Builds a one-pixel texture on demand and rebuilds it when the context generation changes, so
 * callers should ask for it anew and not store the pointer.
 */
#include "engine/render/WhiteTexture.h"

#include "engine/RefPtr.h"
#include "engine/render/Configuration.h"
#include "engine/render/Texture2D.h"

namespace engine {

Texture2D* whiteTexture() {
  static RefPtr<Texture2D> texture;
  static unsigned generation = 0;
  const Configuration& config = Configuration::getInstance();
  if (!config.hasContext()) return nullptr;
  if (!texture || generation != config.getContextGeneration()) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    texture = Texture2D::createWithData(white, 1, 1, true);
    generation = config.getContextGeneration();
  }
  return texture.get();
}

}  // namespace engine
