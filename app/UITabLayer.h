// UITabLayer: the tab bar at the foot of the screen. Nine tab buttons in nine fixed slots (the
// ninth, hair, shows once it is unlocked, so no button moves when it comes), each unlocked by a
// tutorial state and tinted grey while locked, with an attention mark; the selected tab shows its
// "01" picture, the others their "00" one. A touch on an unlocked tab plays the confirm click and
// runs the tab callback; a locked tab plays the refusal sound, runs the locked-tab callback (the
// main scene says what unlocks it) and lets the search go on. Touches count only while the bar is active and the logo
// screen is not showing. It also hosts a stack of screens of its own.
//
// The tutorial gate, the logo query and the sound player are replaceable (tests); by default
// they ask TutorialMgr, answer "not showing" and play through SoundMgr.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/render/Sprite.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <array>
#include <functional>
#include <string>

namespace app {

class UITabLayer : public zkextension::ZkLayer, public zkextension::ZkMainLayer {
public:
  static constexpr int kTabs = 9;
  static constexpr float kTouchMargin = 5.0f;
  static constexpr engine::Color3B kLockedTint{80, 80, 80};
  static constexpr int kConfirmEffect = 8;
  static constexpr int kRefuseEffect = 5;

  using TabCallback = std::function<void(int)>;
  using TabGate = std::function<bool(int)>;
  using EffectPlayer = std::function<void(int)>;

  static engine::RefPtr<UITabLayer> create();
  static engine::RefPtr<UITabLayer> layer() { return create(); }
  static engine::RefPtr<engine::Scene> scene();
  bool init() override;
  void onEnter() override;

  void setFunc(TabCallback callback) { callback_ = std::move(callback); }
  void setLockedFunc(TabCallback callback) { lockedCallback_ = std::move(callback); }
  void setTabGate(TabGate gate) { gate_ = std::move(gate); }
  void setLogoQuery(std::function<bool()> logoShowing) { logoShowing_ = std::move(logoShowing); }
  void setEffectPlayer(EffectPlayer player) { effects_ = std::move(player); }

  // Unlocked flags from the tutorial gate; unlocked tabs white, locked ones grey.
  void updateTabButton();
  void setSelect(int tab);
  int getSelect() const { return selected_; }
  void showAttention(int tab);
  void hideAttention(int tab);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  void orientationUpdate(int, int, bool) override {}
  void onSubLayerCallback(zkextension::ZkLayer* layer, int code) override;
  void pushSubLayer(zkextension::ZkLayer* layer) override { stack_.push(layer); }
  int popSubLayer() override { return stack_.pop(); }
  void eraseSubLayer(zkextension::ZkLayer* layer) override { stack_.erase(layer); }
  zkextension::ZkLayer* asLayer() override { return this; }
  const zkextension::ZkSubLayerStack& subLayers() const { return stack_; }

  // The image base name of a tab ("ico/btn/btn_clicker" …), empty outside 0–8.
  static std::string imageBase(int tab);
  engine::Sprite* getButton(int tab) const;
  engine::Sprite* getAttention(int tab) const;
  bool isUnlocked(int tab) const { return tab >= 0 && tab < kTabs && unlocked_[static_cast<std::size_t>(tab)]; }
  // The picture a tab button shows now.
  const std::string& getButtonPicture(int tab) const { return pictures_[static_cast<std::size_t>(tab)]; }

private:
  void showPicture(int tab, const char* suffix);
  void playEffect(int id);

  std::array<engine::RefPtr<engine::Sprite>, kTabs> buttons_;
  std::array<engine::RefPtr<engine::Sprite>, kTabs> attention_;
  std::array<std::string, kTabs> pictures_;
  std::array<bool, kTabs> unlocked_{};
  int selected_ = -1;
  bool built_ = false;
  TabCallback callback_;
  TabCallback lockedCallback_;
  TabGate gate_;
  std::function<bool()> logoShowing_;
  EffectPlayer effects_;
  zkextension::ZkSubLayerStack stack_;
};

}  // namespace app
