// WidgetText: a text in a widget tree, drawn in a system font or in a bitmap font (when the
// file names one). Its size is the laid-out text unless the file gives a text area, in which the
// text wraps and aligns.
#pragma once

#include "engine/text/Label.h"
#include "zkextension/widget/Widget.h"

namespace zkextension {

class WidgetText : public Widget {
public:
  static engine::RefPtr<WidgetText> create();
  bool init() override;
  std::string getDescription() const override { return isBitmapFont() ? "LabelBMFont" : "Label"; }

  void setText(const std::string& text);
  const std::string& getText() const { return label_->getString(); }
  void setFont(const std::string& fontName, float size);
  // A bitmap font (.fnt); falls back to the system font when it cannot be read.
  void setBitmapFont(const std::string& fntFile);
  bool isBitmapFont() const { return label_->isBMFont(); }
  void setTextAreaSize(const engine::Size& size);
  void setTextHorizontalAlignment(engine::TextHAlignment h);
  void setTextVerticalAlignment(engine::TextVAlignment v);
  void setTextColor(const engine::Color3B& color);
  engine::Label* getLabel() const { return label_.get(); }

protected:
  void onSizeChanged() override;

private:
  void rebuild(engine::RefPtr<engine::Label> label);
  void adaptSize();

  std::string fontName_;
  float fontSize_ = 10;
  engine::Size area_;
  engine::RefPtr<engine::Label> label_;
};

}  // namespace zkextension
