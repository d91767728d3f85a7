/*
 * Loads pictures through ZkNodeFactory and gives their textures nearest-neighbour sampling, which
 * is set again after a picture change because it belongs to the texture, not the sprite.
 */
#include "screens/management/RowArt.h"

#include "engine/render/Texture2D.h"
#include "zkextension/ZkNodeFactory.h"

namespace screens::row_art {

engine::RefPtr<engine::Sprite> sprite(const std::string& name) {
  auto s = zkextension::ZkNodeFactory::sprite(name);
  if (auto* texture = s->getTexture()) texture->setAliasTexParameters();
  return s;
}

bool setPicture(engine::Sprite* sprite, const std::string& name) {
  if (!zkextension::ZkNodeFactory::setPicture(sprite, name)) return false;
  if (auto* texture = sprite->getTexture()) texture->setAliasTexParameters();
  return true;
}

engine::Size sizeOr(const engine::Sprite* sprite, const engine::Size& fallback) {
  const engine::Size size = sprite->getContentSize();
  // One zero side is enough for the fallback, as StepBar divides by the width.
  return size.width > 0 && size.height > 0 ? size : fallback;
}

}  // namespace screens::row_art
