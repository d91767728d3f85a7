// WidgetButton: a touchable picture in a widget tree with a normal, a pressed and a disabled
// picture and an optional title text. It shows the pressed picture while a touch holds it (the
// normal one when no pressed picture exists) and the disabled one while disabled. It takes the
// normal picture's size unless it is a nine-slice button. Touch is on from creation.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "zkextension/widget/Widget.h"

namespace zkextension {

class WidgetButton : public Widget {
public:
  enum class State { Normal, Pressed, Disabled };

  static engine::RefPtr<WidgetButton> create();
  bool init() override;
  std::string getDescription() const override { return "Button"; }

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    bool scale9 = false, const engine::Rect& capInsets = engine::Rect());
  void setBright(bool bright);  // false shows the disabled picture and refuses touches
  State getState() const;
  // The node drawing the picture of that state.
  engine::Node* getRenderer(State state) const;

  void setTitleText(const std::string& text);
  const std::string& getTitleText() const { return title_->getString(); }
  void setTitleFont(const std::string& fontName, float size);
  void setTitleColor(const engine::Color3B& color);
  engine::Label* getTitleLabel() const { return title_.get(); }

protected:
  void onSizeChanged() override;
  void onPressStateChanged() override;

private:
  engine::RefPtr<engine::Node> makeRenderer(const std::string& name, bool scale9, const engine::Rect& capInsets,
                                            bool* present);
  void showState();

  engine::RefPtr<engine::Node> renderers_[3];
  bool present_[3] = {false, false, false};
  bool scale9_ = false;
  engine::RefPtr<engine::Label> title_;
  std::string titleFont_;
  float titleSize_ = 10;
};

}  // namespace zkextension
