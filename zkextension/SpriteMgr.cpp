/*
 * Computes one scale factor on first request from the director and the application context, then
 * keeps it, so both must be set up before that call.
 */
#include "zkextension/SpriteMgr.h"

#include "engine/Director.h"
#include "zkextension/AppContext.h"

#include <cmath>

namespace zkextension {

namespace {

engine::RefPtr<SpriteMgr>& instance() {
  static engine::RefPtr<SpriteMgr> mgr;
  return mgr;
}

}  // namespace

SpriteMgr* SpriteMgr::sharedMgr() {
  if (!instance()) instance() = engine::RefPtr<SpriteMgr>::adopt(new SpriteMgr());
  return instance().get();
}

void SpriteMgr::purgeMgr() {
  instance().reset();
}

float SpriteMgr::scaleFactorFor(float contentScaleFactor, int resourceType) {
  // Content scale 2 with type 2 gives 1 / (2 × 2) = 0.25; with type 1 it gives 0.5.
  return 1.0f / (contentScaleFactor * std::ldexp(1.0f, resourceType - 1));
}

SpriteMgr::SpriteMgr() {
  AppContext* context = appContext();
  resourceType_ = context != nullptr ? context->getResourceType() : 2;
  scaleFactor_ = scaleFactorFor(engine::Director::getInstance()->getContentScaleFactor(), resourceType_);
}

}  // namespace zkextension
