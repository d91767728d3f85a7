/*
 * Starts the game on a device and keeps its screen state afterwards. The constructor registers the
 * app context and settles the store key; initSetting then picks the layout, sets the design
 * resolution, loads shared resources and runs the first scene. Orientation requests made before
 * initSetting are only remembered, later ones go through updateOrientation to the view and the two
 * main layers. Scene changes and cache purges run as delayed timers on a small target object,
 * which the destructor unschedules.
 */
#include "app/GameMgr.h"

#include "app/DeviceKey.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/StartupAtlases.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/UserDefault.h"
#include "engine/render/Configuration.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "host/Host.h"
#include "services/AdMgr.h"
#include "services/SoundMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace app {
namespace {
GameMgr* instance = nullptr;
constexpr const char* kReplaceSceneTimer = "replaceScene";
constexpr const char* kPurgeTimer = "purgeCachedData";
}  // namespace

// The scheduler keys its timers by a Ref target; GameMgr is not one, so it owns this small one.
class GameMgr::TimerTarget : public engine::Ref {
public:
  TimerTarget() = default;
};

GameMgr* GameMgr::sharedMgr() {
  if (!instance) instance = new GameMgr();
  return instance;
}

GameMgr* GameMgr::peekMgr() {
  return instance;
}

void GameMgr::purgeMgr() {
  delete instance;
  instance = nullptr;
}

// The static instance is still null while this runs, so nothing called from here may call
// sharedMgr(): it would start constructing a second manager.
GameMgr::GameMgr() : timers_(engine::makeRef<TimerTarget>()) {
  // Seeds lrand48, from which getDeviceName draws its digits.
  srand48(static_cast<long>(std::time(nullptr)));
  zkextension::setAppContext(this);
  services::AdMgr::sharedMgr()->setPackageName("com.zkapp.tilvane");

  // The engine store lives in the writable directory unless the caller placed it already.
  if (engine::UserDefault::getStoreDirectory().empty()) {
    engine::UserDefault::setStoreDirectory(engine::FileUtils::getInstance()->getWritablePath());
  }

  auto* store = zkextension::EncryptMgr::sharedMgr();
  store->setEnabled(true);
  store->setDerivedKeyEnabled(true);
  store->setMigrationEnabled(true);

  // A first-generation document may have been written under the host's raw key; otherwise the
  // derived key opens it.
  const std::string rawKey = getKey();
  if (!rawKey.empty() && store->tryKey(rawKey)) {
    store->setKey(rawKey);
  } else {
    store->setKey(getUniqueKey());
  }
}

GameMgr::~GameMgr() {
  // Peeks so as not to create a director during shutdown, when it may already be gone. The scene
  // timer captures this, so it must not outlive the manager.
  if (auto* director = engine::Director::peekInstance()) {
    director->getScheduler()->unscheduleAllForTarget(timers_.get());
  }
  if (zkextension::appContext() == this) zkextension::setAppContext(nullptr);
}

void GameMgr::initSetting() {
  // Set before the layout below, because orientationUpdate only stores its argument while this is
  // false.
  initialised_ = true;
  zkextension::EncryptMgr::sharedMgr()->init();

  auto* director = engine::Director::getInstance();
  engine::View& view = director->getView();
  const engine::Size window = view.getFrameSize();

  // Screen class and image set.
  layoutType_ = chooseLayoutType(window.width, window.height, view.getDpi());
  designSize_ = designSizeFor(layoutType_);
  dimensionFactor_ = dimensionFactorFor(layoutType_);
  // The shorter side is passed, so the image set is the same whichever way the window is turned.
  resourceType_ = chooseResourceType(layoutType_, std::min(window.width, window.height));

  // Frame size turned to the requested orientation, then the first layout.
  const SizeF oriented = orientFrameSize({window.width, window.height}, requestedOrientation_);
  setFrameSize(oriented.width, oriented.height);
  updateFrameSize();
  // Forced because shownOrientation_ starts at 0: a portrait request would otherwise look
  // unchanged and the view would get no design resolution.
  orientationUpdate(requestedOrientation_, true);

  contentScaleFactor_ = referenceHeightFor(resourceType_, layoutType_) / designSize_.height;
  director->setContentScaleFactor(contentScaleFactor_);

  auto* files = engine::FileUtils::getInstance();
  files->setSearchResolutionsOrder({getResourcePath()});
  files->setSearchPaths({"graphic", "snd"});

  // Text-table columns: 1 English, 2 Chinese, 3 a third language.
  zkextension::TextMgr::sharedMgr()->setMapping({{1, 0}, {2, 1}, {3, 17}});

  // The image set's shared atlases (those present; missing art does not stop the start).
  loadStartupAtlases(resourceType_);

  // Sound effects, numbered in this order, and the music level of every start.
  auto* sound = services::SoundMgr::sharedMgr();
  for (const char* name : {"clicker01", "clicker02", "clicker03", "clicker04", "confirm", "disable", "godpower",
                           "scroll", "tap", "coin01"}) {
    sound->loadSoundEffect(name);  // the manager adds ".ogg"
  }
  sound->setBGMDefaultVolume(0.1f);
  sound->setBGMVolume(0.1f, false);

  director->runWithScene(MainGameLayer::scene().get());

  // The extension's shader programs, compiled once there is a GL context to compile them in.
  if (engine::Configuration::getInstance().hasContext()) zkextension::ZkShaderMgr::sharedMgr();
}

// Without an active main layer there is no game to pause, and LogicMgr is left alone.
void GameMgr::pause() {
  if (activeLayer_) LogicMgr::sharedMgr()->pauseGame();
}

void GameMgr::resume() {
  if (activeLayer_) LogicMgr::sharedMgr()->resumeGame();
}

void GameMgr::setFrameSize(float w, float h) {
  frameSize_ = {w, h};
  currentFrameSize_ = frameSize_;
}

int GameMgr::getOrientationType() {
  // Until initSetting has run nothing has been laid out, so the requested orientation is the
  // answer.
  return initialised_ ? shownOrientation_ : requestedOrientation_;
}

int GameMgr::getDeviceOrientationType() {
  const auto direction = host::current().getDeviceOrientationDirection();
  // The flag tells a real direction of 0 from a host that gave no answer.
  return mapDeviceOrientationDirection(direction.value_or(0), direction.has_value());
}

// Takes 0 for portrait, 1 for landscape and 3 for either. The value is stored before the host is
// involved, so nativeOnSurfaceChanged follows the new lock on every path below.
void GameMgr::lockOrientation(int orientation) {
  if (orientation == lockOrientation_) return;
  lockOrientation_ = orientation;
  // The host answers 2 for landscape; no answer counts as landscape.
  const int current = host::current().getDeviceOrientation().value_or(2) == 2 ? 1 : 0;
  if (orientation == 3) {
    host::current().lockOrientationFree();
  } else if (orientation == current) {
    return;
  } else if (orientation == 0) {
    host::current().lockPortrait();
  } else if (orientation == 1) {
    host::current().lockLandscape();
  }
}

void GameMgr::orientationUpdate(int orientation, bool force) {
  if (!initialised_) {
    requestedOrientation_ = orientation;
    return;
  }
  if (orientation != shownOrientation_ || force) {
    requestedOrientation_ = orientation;
    updateOrientation();
  }
}

void GameMgr::updateOrientation() {
  engine::View& view = engine::Director::getInstance()->getView();
  view.setFrameSize(currentFrameSize_.width, currentFrameSize_.height);
  if (requestedOrientation_ == 1) {
    // designSize_ is kept in landscape form, so portrait swaps its sides. ShowAll scales evenly
    // and leaves bars where the shapes differ.
    view.setDesignResolutionSize(designSize_.width, designSize_.height, engine::ResolutionPolicy::ShowAll);
  } else {
    view.setDesignResolutionSize(designSize_.height, designSize_.width, engine::ResolutionPolicy::ShowAll);
  }
  // The layers receive the old and the new orientation, so shownOrientation_ may change only after
  // both calls.
  if (activeLayer_) activeLayer_->orientationUpdate(shownOrientation_, requestedOrientation_, false);
  if (topLayer_) topLayer_->orientationUpdate(shownOrientation_, requestedOrientation_, false);
  shownOrientation_ = requestedOrientation_;
}

// Accepts a surface only if its shape fits the lock; otherwise the stored sizes stay as they were.
// With lock 3, a surface of 1280x720 asks for orientation 1 and one of 720x1280 for 0. A square
// one counts as portrait.
void GameMgr::nativeOnSurfaceChanged(int width, int height) {
  engine::View& view = engine::Director::getInstance()->getView();
  const engine::Size frame = view.getFrameSize();
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  if (frame.width == w && frame.height == h) return;
  const bool landscape = width > height;
  const bool accepted =
      landscape ? (lockOrientation_ == 1 || lockOrientation_ == 3) : (lockOrientation_ == 0 || lockOrientation_ == 3);
  if (!accepted) return;
  setFrameSize(w, h);
  orientationUpdate(landscape ? 1 : 0, false);
  // A surface that changed size without turning (a resized desktop window) still needs the new
  // frame size, or the letter-boxing would be computed for the old one.
  if (initialised_ && (view.getFrameSize().width != w || view.getFrameSize().height != h)) {
    view.setFrameSize(w, h);
  }
}

void GameMgr::removeActiveLayer(zkextension::ZkMainLayer* layer) {
  // Compares first, so a layer that leaves late does not clear the one that has taken its place.
  if (activeLayer_ == layer) activeLayer_ = nullptr;
}

std::string GameMgr::getResourcePath(int type) const {
  // The value -1 stands for the current image set, so getHigherResourcePath at type 0 also gives
  // the current set.
  return resourcePathFor(type == -1 ? resourceType_ : type);
}

void GameMgr::replaceScene(engine::Scene* scene) {
  // Holds a reference so the scene survives the delay. A second call before the timer fires puts
  // its own scene here instead.
  pendingScene_ = engine::RefPtr<engine::Scene>::retain(scene);
  engine::Director::getInstance()->getScheduler()->scheduleOnce(
      [this](float) {
        // Taken out before the switch, so a replaceScene call made during it can store its own
        // scene.
        engine::RefPtr<engine::Scene> next = std::move(pendingScene_);
        if (next) engine::Director::getInstance()->replaceScene(next.get());
      },
      timers_.get(), kReplaceSceneTimer, 0.2f, false);
}

void GameMgr::purgeCachedData() {
  engine::Director::getInstance()->getScheduler()->scheduleOnce(
      [](float) {
        // Fonts go before textures, since a cached font may still hold a texture that would then
        // count as used.
        engine::BitmapFont::purgeCachedData();
        engine::TextureCache::getInstance().removeUnusedTextures();
        engine::FileUtils::getInstance()->purgeCachedEntries();
      },
      timers_.get(), kPurgeTimer, 2.0f, false);
}

std::string GameMgr::getKey() {
  return host::current().getUniqueKey().value_or("");
}

std::string GameMgr::getUniqueKey() {
  // A flag marks the cached key, since an empty text is a possible result and would otherwise be
  // derived again on each call.
  if (!keyDerived_) {
    derivedKey_ = deriveStoreKey(getKey());
    keyDerived_ = true;
  }
  return derivedKey_;
}

std::string GameMgr::getDeviceName() {
  std::string name = "Player";
  // Adds one digit per pass, leading zeros included. The name is not stored, so each call draws a
  // new one.
  for (int i = 0; i < 8; ++i) name.push_back(static_cast<char>('0' + lrand48() % 10));
  return name;
}

void GameMgr::openURL(const std::string& link) {
  host::current().openURL(link);
}
void GameMgr::showQuitPopup() {
  host::current().showQuitPopup();
}
void GameMgr::showGameCenter(const std::string& board) {
  host::current().showLeaderboards(board);
}
// The id is ignored: the host opens its achievements as a whole.
void GameMgr::showAchievement(const std::string&) {
  host::current().showAchievements();
}
std::string GameMgr::getDateTimeString() {
  return host::current().getDateTimeString().value_or("");
}
std::string GameMgr::getClientVersion() {
  return host::current().getClientVersion().value_or("");
}

}  // namespace app
