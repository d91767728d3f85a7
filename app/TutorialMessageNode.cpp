/*
 * Draws a talk bubble with text, inline icons and a sliding guide figure, and offers touches on it
 * to a handler. setMessage drives the work: it cuts the icon codes out of the text, wraps what is
 * left, sizes the bubble to the result and then lays icons over the gaps. The recorded code
 * offsets tie these steps together, so nothing between cutting and placing may change the text's
 * length. init must have built the bubble, label and guide before a message is set.
 */
#include "app/TutorialMessageNode.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/MoveTo.h"
#include "engine/Touch.h"
#include "engine/render/Scale9Sprite.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace app {

namespace {

constexpr const char* kGuidePicture = "ico/btn/but_help.png";
constexpr float kGuideSlide = 0.2f;

// A code is its position in this table counted from 1, so [1] is food and [13] is gold. Inserting
// or reordering rows changes the icons of existing texts; new rows belong at the end.
constexpr TutorialMessageNode::IconLook kIcons[] = {
    {"ico/resource/ico_food.png", 0.5f, 0, 0},    {"ico/resource/ico_water.png", 0.5f, 0, 0},
    {"ico/resource/ico_product.png", 0.5f, 0, 0}, {"ico/resource/ico_pop.png", 0.5f, 0, 0},
    {"ico/btn/btn_pop00.png", 0.5f, 0, 0},        {"ico/btn/btn_home00.png", 0.5f, 0, 0},
    {"ico/btn/btn_weapon00.png", 0.5f, 0, 0},     {"ico/btn/btn_war00.png", 0.5f, 0, 0},
    {"ico/btn/btn_clan00.png", 0.5f, 0, 0},       {"ico/btn/btn_research00.png", 0.5f, 0, 0},
    {"ico/btn/btn_hair00.png", 0.5f, 0, 0},       {"ico/btn/btn_setting00.png", 0.5f, 0, 0},
    {"ico/resource/ico_gold.png", 0.6f, -2, 0},   {"ico/pop/pop_unemployed.png", 0.5f, 0, 0},
    {"ico/pop/pop_soldier.png", 0.4f, 0, -3},     {"ico/pop/pop_food.png", 0.4f, 0, -3},
    {"ico/pop/pop_water.png", 0.4f, 0, -3},       {"ico/pop/pop_production.png", 0.4f, 0, -3},
};

// The style is padded to two digits: style 3 gives "ui/ui_talkbubble03.png".
std::string bubbleName(int style) {
  char name[48];
  std::snprintf(name, sizeof name, "ui/ui_talkbubble%02d.png", style);
  return name;
}

}  // namespace

engine::RefPtr<TutorialMessageNode> TutorialMessageNode::create() {
  return engine::createWithInit<TutorialMessageNode>();
}

const TutorialMessageNode::IconLook* TutorialMessageNode::iconFor(int code) {
  return code >= 1 && code <= static_cast<int>(std::size(kIcons)) ? &kIcons[code - 1] : nullptr;
}

// For "Pay [13]50" the result is "Pay", four spaces and "50", with code 13 at offset 4: one space
// was there already and three replace the code. The codes pointer may be null when only the
// cleaned text is wanted.
std::string TutorialMessageNode::cutIconCodes(const std::string& text, std::vector<IconCode>* codes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      std::size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      // At least one digit and a closing bracket are required, so "[]" and "[a]" stay as plain
      // text. The limit of nine digits keeps std::stoi within the range of a 32-bit int.
      if (j > i + 1 && j < text.size() && text[j] == ']' && j - i - 1 <= 9) {
        if (codes) codes->push_back({out.size(), std::stoi(text.substr(i + 1, j - i - 1))});
        out += "   ";
        i = j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool TutorialMessageNode::init() {
  if (!Node::init()) return false;
  auto* context = zkextension::appContext();
  // The factor and the font are set first because makeBubble scales its slice rectangle by f_ and
  // the label needs the font.
  f_ = context ? context->getDimensionFactor() : 1.0f;
  font_ = catalogue::GameSettingMgr::getTTFFont(1, 1);
  makeBubble(bubbleName(0));
  label_ = zkextension::ZkNodeFactory::bitmapLabel(font_, "");
  label_->setAnchorPoint(engine::Vec2(0, 1));
  label_->setPosition(18 * f_, -20 * f_);
  addChild(label_, 1);
  guide_ = zkextension::ZkNodeFactory::sprite(kGuidePicture);
  guide_->setAnchorPoint(engine::Vec2(0.8f, 0.9f));
  guide_->setScale(2);
  addChild(guide_, 3);

  // The bubble hears touches in its drawing order: above the panels it stands over.
  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    if (!onTap_ || getParent() == nullptr) return false;
    // getBubbleBox is in the parent's space, so the touch is converted to that space and not to
    // the node's own.
    const engine::Vec2 p = getParent()->convertToNodeSpace(touch->getLocation());
    if (!getBubbleBox().containsPoint(p)) return false;
    // The handler may put the bubble away: the node and the handler live until it returns.
    const auto keep = engine::RefPtr<TutorialMessageNode>::retain(this);
    const TapHandler handler = onTap_;
    return handler(p);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

// Replaces the bubble node and leaves label, icons and guide alone. The new bubble has its
// picture's own size until setMessage fits it to the text.
void TutorialMessageNode::makeBubble(const std::string& picture) {
  if (bubble_) bubble_->removeFromParent();
  const float f = f_;
  if (auto nine = engine::Scale9Sprite::create(picture, engine::Rect(28 * f, 9 * f, 6 * f, 3 * f))) {
    bubble_ = nine;
    bubbleOriginal_ = nine->getOriginalSize();
  } else {
    bubble_ = engine::Node::create();  // no picture: the bubble keeps its size and draws nothing
    // A zero original size lets the text alone decide the bubble's size in setMessage.
    bubbleOriginal_ = engine::Size();
  }
  bubblePicture_ = picture;
  bubble_->setAnchorPoint(engine::Vec2(0, 1));
  addChild(bubble_, 0);
  // A fresh bubble node starts unmirrored, so the remembered state is applied again.
  setMirrored(mirrored_);
}

void TutorialMessageNode::setMirrored(bool mirrored) {
  mirrored_ = mirrored;
  // Mirrored about its own middle: it covers the same rectangle with the tail on the other side.
  bubble_->setScaleX(mirrored ? -1.0f : 1.0f);
  // The anchor is the left edge, so a negative scale flips the bubble out to the left; moving it
  // right by its width brings it back. The shift depends on the content size, so this must run
  // again after each resize.
  bubble_->setPosition(mirrored ? bubble_->getContentSize().width : 0.0f, 0);
}

float TutorialMessageNode::getGuideReach() const {
  const engine::Vec2 anchor = guide_->getAnchorPoint();
  // With the anchor at 0.8 and scale 2, a figure 50 wide reaches 80 to the left.
  return anchor.x * guide_->getContentSize().width * guide_->getScaleX();
}

// Measures by building a throwaway label in the bubble's font, so each call costs a label.
float TutorialMessageNode::textWidth(const std::string& text) const {
  if (text.empty()) return 0;
  return zkextension::ZkNodeFactory::bitmapLabel(font_, text)->getContentSize().width;
}

// Greedy wrapping: when the line up to a word's end is too wide, the space before that word
// becomes the break. If seven characters fit, "aaa bbb ccc" is still fine at "aaa bbb" and breaks
// at offset 7 once "ccc" is measured. Spaces are overwritten, never removed, which keeps the icon
// offsets valid.
void TutorialMessageNode::wrap(std::string& text, const std::vector<IconCode>& codes) const {
  if (maxTextWidth_ <= 0) return;
  auto inIcon = [&codes](std::size_t i) {
    for (const IconCode& c : codes) {
      if (i >= c.offset && i < c.offset + 3) return true;
    }
    return false;
  };
  std::size_t lineStart = 0;
  std::size_t lastBreak = std::string::npos;  // a space of this line where it may break
  // The index runs one past the last character so that the final word is measured too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i] == '\n';
    const bool space = !end && text[i] == ' ' && !inIcon(i);
    if (!end && !space) continue;
    // A word ends at i: does the line up to here still fit?
    if (lastBreak != std::string::npos && textWidth(text.substr(lineStart, i - lineStart)) > maxTextWidth_) {
      text[lastBreak] = '\n';
      lineStart = lastBreak + 1;
      lastBreak = std::string::npos;  // a single word wider than the limit stays whole
    }
    if (end) {
      lineStart = i + 1;
      lastBreak = std::string::npos;
    } else {
      lastBreak = i;
    }
  }
}

void TutorialMessageNode::setMessage(const std::string& text, int style, engine::Node* layer) {
  // A node that already has a parent stays where it is, whatever layer is passed.
  if (layer && !getParent()) layer->addChild(this);
  std::vector<IconCode> codes;
  std::string shown = cutIconCodes(text, &codes);
  wrap(shown, codes);
  if (style != style_ || !bubble_) {
    style_ = style;
    makeBubble(bubbleName(style));
  }
  label_->setString(shown);

  // The bubble fits the text.
  const engine::Size textSize = label_->getContentSize();
  // With f at 1, a text of 100 by 20 asks for a bubble of 136 by 60; a larger picture size wins on
  // either side.
  const engine::Size size(std::max(textSize.width + 36 * f_, bubbleOriginal_.width),
                          std::max(textSize.height + 40 * f_, bubbleOriginal_.height));
  bubble_->setContentSize(size);
  setMirrored(mirrored_);

  // Icons over their spaces: the line a code is on and the width of the text before it.
  for (auto& icon : icons_) icon->removeFromParent();
  icons_.clear();
  const int lines = std::max(1, label_->getLineCount());
  const float lineHeight = textSize.height / static_cast<float>(lines);
  const float spaces = textWidth("   ");
  for (const IconCode& c : codes) {
    const IconLook* look = iconFor(c.code);
    // A code without an icon still leaves its three blank spaces in the text.
    if (!look) continue;
    const std::size_t lineStart = shown.rfind('\n', c.offset == 0 ? 0 : c.offset - 1);
    const std::size_t from = lineStart == std::string::npos || c.offset == 0 ? 0 : lineStart + 1;
    const int line =
        static_cast<int>(std::count(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(c.offset), '\n'));
    auto icon = zkextension::ZkNodeFactory::sprite(look->picture);
    icon->setScale(look->scale);
    // The label's anchor is its top left corner, so x grows from its position and y falls by whole
    // lines plus a half; half the gap's width centres the icon.
    const float x = label_->getPositionX() + textWidth(shown.substr(from, c.offset - from)) + spaces / 2;
    const float y = label_->getPositionY() - (static_cast<float>(line) + 0.5f) * lineHeight;
    icon->setPosition(x + look->dx * f_, y + look->dy * f_);
    addChild(icon, 2);
    icons_.push_back(icon);
  }

  // The guide figure slides in from the left.
  guide_->stopAllActions();
  guide_->setPosition(-100 * f_, 0);
  guide_->runAction(engine::MoveTo::create(kGuideSlide, engine::Vec2(0, 0)));
}

engine::Rect TutorialMessageNode::getBubbleBox() const {
  // The node's position is the bubble's top left corner: at (10, 300) a bubble of 200 by 60 gives
  // a box with its origin at (10, 240).
  const engine::Size& s = bubble_->getContentSize();
  return engine::Rect(getPositionX(), getPositionY() - s.height, s.width, s.height);
}

}  // namespace app
