// GameMgr: the device side of the game. Chooses the screen layout and image set at start-up,
// keeps the orientation (shown, requested, locked) and the frame and design sizes, selects the key
// of the encrypted store, and runs the start-up sequence that ends with the first scene. It also
// holds the active and top main layers (non-owning) that receive pause/resume and orientation
// changes, and the scene waiting to replace the running one.
//
// Lower layers reach the values they need (derived key, image set, layout, orientation) through
// zkextension::AppContext, which GameMgr implements and registers when it is created.
#pragma once

#include "app/ScreenClass.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMainLayer.h"

#include <string>

namespace app {

class GameMgr : public zkextension::AppContext {
public:
  static GameMgr* sharedMgr();
  static void purgeMgr();
  static GameMgr* peekMgr();  // the instance if it exists

  // The start-up sequence: opens the store, picks layout and image set, sets up file search,
  // loads shared resources and runs the first scene.
  void initSetting();
  bool isInitialised() const { return initialised_; }

  void pause();
  void resume();

  void setLayoutType(ZkLayoutType t) { layoutType_ = t; }
  ZkLayoutType getLayoutType() override { return layoutType_; }
  bool is16_9Size() const { return app::is16_9Size(layoutType_); }
  bool isPadSize() const { return app::isPadSize(layoutType_); }

  void setFrameSize(float w, float h);
  void updateFrameSize() { currentFrameSize_ = frameSize_; }
  SizeF getFrameSize() const { return frameSize_; }
  SizeF getCurrentFrameSize() const { return currentFrameSize_; }
  SizeF getDesignSize() const { return designSize_; }

  int getOrientationType() override;
  int getDeviceOrientationType();
  void lockOrientation(int orientation);
  int getLockOrientation() const { return lockOrientation_; }
  void orientationUpdate(int orientation, bool force);
  void updateOrientation();
  // The host reports a new surface size.
  void nativeOnSurfaceChanged(int width, int height);

  void setActiveLayer(zkextension::ZkMainLayer* layer) { activeLayer_ = layer; }
  zkextension::ZkMainLayer* getActiveLayer() const { return activeLayer_; }
  void removeActiveLayer(zkextension::ZkMainLayer* layer);
  void setTopLayer(zkextension::ZkMainLayer* layer) { topLayer_ = layer; }
  zkextension::ZkMainLayer* getTopLayer() const { return topLayer_; }

  float getDimensionFactor() override { return dimensionFactor_; }
  int getResourceType() override { return resourceType_; }
  std::string getResourcePath(int type = -1) const;
  std::string getHigherResourcePath() const { return getResourcePath(resourceType_ - 1); }
  float getContentScaleFactor() const { return contentScaleFactor_; }

  void setEditMode(bool on) { editMode_ = on; }
  bool getEditMode() const { return editMode_; }

  // Keeps the scene and makes it the running one 0.2 s later.
  void replaceScene(engine::Scene* scene);
  bool hasPendingScene() const { return static_cast<bool>(pendingScene_); }
  // 2 s later: drops cached file paths (and, with the renderer, unused textures and fonts).
  void purgeCachedData();

  std::string getKey();                 // the host's key as it is
  std::string getUniqueKey() override;  // the derived 32-character store key, cached
  std::string getDeviceName();          // "Player" and 8 random digits

  void openURL(const std::string& link);
  void showQuitPopup();
  void showGameCenter(const std::string& board);
  void showAchievement(const std::string& id);
  std::string getDateTimeString();
  std::string getClientVersion();
  void quitGame() {}
  void reloadAllTexture() {}

private:
  GameMgr();
  ~GameMgr() override;
  class TimerTarget;

  bool initialised_ = false;
  int shownOrientation_ = 0;
  int requestedOrientation_ = 0;
  int lockOrientation_ = 0;
  float dimensionFactor_ = 1;
  int resourceType_ = 2;
  ZkLayoutType layoutType_ = 0;
  bool editMode_ = false;
  float contentScaleFactor_ = 1;
  SizeF frameSize_;
  SizeF currentFrameSize_;
  SizeF designSize_;
  zkextension::ZkMainLayer* activeLayer_ = nullptr;  // non-owning
  zkextension::ZkMainLayer* topLayer_ = nullptr;     // non-owning
  engine::RefPtr<engine::Scene> pendingScene_;
  std::string derivedKey_;
  bool keyDerived_ = false;
  engine::RefPtr<TimerTarget> timers_;
};

}  // namespace app
