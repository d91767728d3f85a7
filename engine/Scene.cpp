/*
 * Sets up a scene whose anchor is its centre but whose position ignores that anchor.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
  return createWithInit<Scene>();
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
  return Node::init();
}

}  // namespace engine
