// The headless engine the small screen tests run in: a fresh director showing a 320 × 480
// design area on a frame of that size, a running scene, and the built x1 pictures on the search
// path (so sprites and boxes have their sizes); and its tear-down. Header-only, so every test
// program with such a screen can include it.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/render/TextureCache.h"

namespace enginetest {

// Starts the engine and returns its running scene.
inline engine::RefPtr<engine::Scene> startPhoneScene() {
  engine::Director::resetInstance();
  engine::FileUtils::resetInstance();
  auto* files = engine::FileUtils::getInstance();
  files->setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
  files->addSearchPath("graphic/x1");
  auto* director = engine::Director::getInstance();
  director->getView().setFrameSize(320, 480);
  director->getView().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  director->runWithScene(scene.get());
  return scene;
}

// Lets the scene go, ends the director and drops the cached textures and the search path.
inline void stopPhoneScene(engine::RefPtr<engine::Scene>& scene) {
  scene.reset();
  engine::Director::resetInstance();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::FileUtils::resetInstance();
}

}  // namespace enginetest
