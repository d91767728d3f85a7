// The headless engine the screen tests run in: a fresh director showing a design area on a
// frame of the same size and a running scene; for the small screens also the built x1 pictures
// on the search path (so sprites and boxes have their sizes); and its tear-down. Header-only, so
// every test program with such a screen can include it.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/render/TextureCache.h"

namespace enginetest {

// A fresh director showing width × height points on a frame of that size; returns its running
// scene.
inline engine::RefPtr<engine::Scene> startHeadlessScene(float width, float height) {
  engine::Director::resetInstance();
  auto* director = engine::Director::getInstance();
  director->getView().setFrameSize(width, height);
  director->getView().setDesignResolutionSize(width, height, engine::ResolutionPolicy::ShowAll);
  engine::RefPtr<engine::Scene> scene = engine::Scene::create();
  director->runWithScene(scene.get());
  return scene;
}

// The 320 × 480 phone with the x1 pictures; returns the running scene.
inline engine::RefPtr<engine::Scene> startPhoneScene() {
  engine::FileUtils::resetInstance();
  auto* files = engine::FileUtils::getInstance();
  files->setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
  files->addSearchPath("graphic/x1");
  return startHeadlessScene(320, 480);
}

// Lets the scene go, ends the director and drops the cached textures and the search path.
inline void stopPhoneScene(engine::RefPtr<engine::Scene>& scene) {
  scene.reset();
  engine::Director::resetInstance();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::FileUtils::resetInstance();
}

}  // namespace enginetest
