// UIAlertLayer: one alert shown inside the game window, for hosts whose own dialog cannot open.
// A dark veil over the whole window, a panel with the alert's title, its message (wrapped to the
// panel) and a row of buttons in the order alertDialogButtons gives. It swallows every touch
// while it shows, so nothing below it can be played; only a tap that begins and ends on one of
// its buttons answers the alert, once, through the answer callback (the button index the host
// reports). It never answers by itself.
//
// Owns its nodes and the answer callback. Not for queueing alerts (InGameAlerts shows one at a
// time) or for the talk-bubble messages of the game (MainGameLayer's bubble).
#pragma once

#include "app/AlertButtons.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "host/AlertQueue.h"
#include "zkextension/ZkLayer.h"

#include <functional>
#include <vector>

namespace app {

class UIAlertLayer : public zkextension::ZkLayer {
public:
  using Answer = std::function<void(int buttonIndex)>;

  static constexpr engine::Color4B kVeil{0, 0, 0, 190};
  static constexpr engine::Color4B kPanel{40, 74, 87, 255};
  static constexpr engine::Color4B kBorder{214, 236, 240, 255};
  static constexpr const char* kMainButton = "ui/ui_butbox02.png";
  static constexpr const char* kOtherButton = "ui/ui_butbox01.png";

  static engine::RefPtr<UIAlertLayer> create(const host::Alert& alert, Answer answer);
  bool init(const host::Alert& alert, Answer answer);
  void onEnter() override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Answers with button i (as a tap on it would); false when there is no such button or the
  // alert was answered already.
  bool press(std::size_t i);

  const host::Alert& getAlert() const { return alert_; }
  bool isAnswered() const { return answered_; }
  engine::Label* getTitleLabel() const { return title_.get(); }
  engine::Label* getMessageLabel() const { return message_.get(); }
  engine::Node* getPanel() const { return panel_.get(); }
  std::size_t getButtonCount() const { return buttons_.size(); }
  engine::Node* getButton(std::size_t i) const { return i < buttons_.size() ? buttons_[i].get() : nullptr; }
  const DialogButton* getButtonAnswer(std::size_t i) const { return i < answers_.size() ? &answers_[i] : nullptr; }
  // The window size the layer was laid out for.
  const engine::Size& getLaidOutSize() const { return laidOut_; }

private:
  void layOut();
  int buttonAt(const engine::Vec2& world) const;

  host::Alert alert_;
  Answer answer_;
  std::vector<DialogButton> answers_;
  engine::RefPtr<engine::LayerColor> veil_;
  engine::RefPtr<engine::LayerColor> border_;
  engine::RefPtr<engine::LayerColor> panel_;
  engine::RefPtr<engine::Label> title_;
  engine::RefPtr<engine::Label> message_;
  std::vector<engine::RefPtr<engine::Node>> buttons_;
  engine::Size laidOut_;
  int pressedButton_ = -1;
  bool answered_ = false;
};

}  // namespace app
