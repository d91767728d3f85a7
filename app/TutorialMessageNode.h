// TutorialMessageNode: the talk bubble of the main scene. A nine-slice bubble holding a text,
// with the guide figure at its top-left corner that slides in whenever a message is set. Icon
// codes in the text ("[13]" for gold, "[15]" for a soldier …) are cut out, three spaces take
// their place and the icon is laid over those spaces. The bubble hangs down from the node's
// position: it is as wide as the text plus 36f and as tall as the text plus 40f, never smaller
// than its picture. f is the dimension factor of the application context. The picture's tail
// points down from its lower left corner; mirrored, from its lower right.
//
// A touch that begins on the bubble goes to the tap handler before anything drawn below it (a
// tab's panel) hears it; the handler decides whether the bubble takes it. Touches beside the
// bubble pass by.
//
// Owns its children. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

class TutorialMessageNode : public engine::Node {
public:
  // One icon code found in a text: where its three spaces start (byte offset in the cleaned
  // text) and its number.
  struct IconCode {
    std::size_t offset;
    int code;
  };
  struct IconLook {
    const char* picture;
    float scale;
    float dx;  // points × f
    float dy;
  };

  // Called with a touch's point in the node's parent's space when it begins on the bubble; true
  // takes the touch (nothing below hears it), false lets it pass.
  using TapHandler = std::function<bool(const engine::Vec2&)>;

  static engine::RefPtr<TutorialMessageNode> create();
  bool init() override;

  void setTapHandler(TapHandler handler) { onTap_ = std::move(handler); }

  // The text with every "[n]" replaced by three spaces, and the codes found.
  static std::string cutIconCodes(const std::string& text, std::vector<IconCode>* codes);
  // The icon of a code, or null for a code without one.
  static const IconLook* iconFor(int code);

  // Lines longer than this (points; 0: no limit) are broken at the last space that fits.
  void setMaxTextWidth(float width) { maxTextWidth_ = width; }
  float getMaxTextWidth() const { return maxTextWidth_; }
  // Shows the text in the bubble of that style; when layer is given and the node has no parent
  // yet, the node adds itself to it.
  void setMessage(const std::string& text, int style, engine::Node* layer = nullptr);
  void stop() {
    stopAllActions();
    guide_->stopAllActions();
  }

  const std::string& getShownText() const { return label_->getString(); }
  int getStyle() const { return style_; }
  const std::string& getBubblePicture() const { return bubblePicture_; }
  engine::Node* getBubble() const { return bubble_.get(); }
  engine::Label* getLabel() const { return label_.get(); }
  engine::Sprite* getGuide() const { return guide_.get(); }
  const std::vector<engine::RefPtr<engine::Sprite>>& getIcons() const { return icons_; }
  // The bubble's rectangle in the node's parent's space (for touches).
  engine::Rect getBubbleBox() const;
  engine::Size getBubbleSize() const { return bubble_->getContentSize(); }
  // The tail at the lower right instead of the lower left (the bubble mirrored, the text not).
  void setMirrored(bool mirrored);
  bool isMirrored() const { return mirrored_; }
  // How far the tail tip is in from the bubble's lower corner, and how far the guide figure
  // reaches left of the bubble once it has slid in (points).
  float getTailInset() const { return kTailInset * f_; }
  float getGuideReach() const;

private:
  static constexpr float kTailInset = 1;  // × f: the tip's column in the bubble picture

  void makeBubble(const std::string& picture);
  float textWidth(const std::string& text) const;
  // Replaces spaces by line breaks so that no line is wider than the limit where a space
  // allows; the three spaces of an icon stay together. The length does not change.
  void wrap(std::string& text, const std::vector<IconCode>& codes) const;

  engine::RefPtr<engine::Node> bubble_;
  engine::Size bubbleOriginal_;
  std::string bubblePicture_;
  engine::RefPtr<engine::Label> label_;
  engine::RefPtr<engine::Sprite> guide_;
  std::vector<engine::RefPtr<engine::Sprite>> icons_;
  std::string font_;
  int style_ = 0;
  float f_ = 1;
  float maxTextWidth_ = 0;
  bool mirrored_ = false;
  TapHandler onTap_;
};

}  // namespace app
