/*
 * Builds one list card out of child nodes and keeps their widths, tint and visibility in step as
 * its content changes. Positions are measured from the frame's centre, so x runs from -w/2 to w/2.
 * initRow makes the parts, with the waiting display hidden; later setters store what they were
 * given and then lay out or tint again through layoutValue, fitLowerExtra, layoutDetail or
 * applyTone. showWaitingTime puts the time, bar and button in the place of the costs or gains
 * until finishWaitingTime. An enlarged copy follows its row by replaying the row's stored values
 * through these same setters.
 */
#include "screens/management/ItemComponent.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/management/RowArt.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace screens {

namespace {
constexpr float kRowWidth = 300, kRowHeight = 44;  // × s
constexpr float kCostIconScale = 0.4f;
constexpr float kTimeIconScale = 0.4f;
constexpr float kGainIconScale = 0.4f;
constexpr float kGainsWidth = 170, kGainGroupGap = 15, kGainSpacing = 10;  // × s
}  // namespace

engine::RefPtr<ItemComponent> ItemComponent::create(const std::string& name, const std::string& frame,
                                                    const std::string& icon, int kind, int id, float iconScale,
                                                    float dimension) {
  auto row = engine::makeRef<ItemComponent>();
  if (!row->initRow(name, frame, icon, kind, id, iconScale, dimension)) return nullptr;
  return row;
}

engine::RefPtr<ItemComponent> ItemComponent::createPPLArrange(const std::string& name, const std::string& frame,
                                                              const std::string& icon, int job, float dimension) {
  // Job icons are drawn at half their size ("pop_" icons halve the scale given).
  return create(name, frame, icon, catalogue::ObjectType::kArrange, job, 1.0f, dimension);
}

bool ItemComponent::initRow(const std::string& name, const std::string& frame, const std::string& icon, int kind,
                            int id, float iconScale, float dimension) {
  if (!Node::init()) return false;
  kind_ = kind;
  id_ = id;
  s_ = dimension;
  row_ = true;
  // The picture names and the icon scale are kept because createItemComponent makes a copy from
  // them and updateWithItemComponent compares or reapplies them.
  frameName_ = frame;
  iconName_ = icon;
  iconScale_ = iconScale;
  // Has to come before the other parts: it sets size_, from which their positions are worked out.
  buildFrame(frame, engine::Size(kRowWidth * s_, kRowHeight * s_));
  const float w = size_.width, h = size_.height;

  icon_ = row_art::sprite(icon);
  icon_->setScale(item_rules::iconScale(icon, iconScale));
  // The icon sits in a square as wide as the frame is high. With a 300 × 44 frame and s = 1 its
  // centre is at -126 and the name starts at -100.
  icon_->setPosition(-w / 2 + h / 2 + 2 * s_, 0);
  addChild(icon_, 1);

  name_ = label(name);
  name_->setAnchorPoint(engine::Vec2(0, 0.5f));
  name_->setPosition(-w / 2 + h + 6 * s_, h / 4);
  addChild(name_, 1);

  value_ = label("");
  value_->setAnchorPoint(engine::Vec2(0, 0.5f));
  addChild(value_, 1);
  layoutValue();

  change_ = label("");
  change_->setAnchorPoint(engine::Vec2(1, 0.5f));
  change_->setPosition(w / 2 - 6 * s_, -h / 4);
  change_->setVisible(false);
  addChild(change_, 1);

  buildWaiting();
  return true;
}

void ItemComponent::buildFrame(const std::string& frame, const engine::Size& fallback) {
  frame_ = row_art::sprite(frame);
  size_ = row_art::sizeOr(frame_.get(), fallback);
  addChild(frame_, 0);
  select_ = row_art::sprite("dlgselect02.png");
  // The rim is drawn for a list row's size: on a smaller card (a war target's) it is fitted to the
  // card, or its edges would cross the card beside it.
  const engine::Size rim = row_art::sizeOr(select_.get(), size_);
  // An empty size would mean a division by zero. A rim 300 wide on a card 150 wide gets the x
  // scale 0.5; when the picture has no size, sizeOr returns size_ and the scale is 1.
  if (rim.width > 0 && rim.height > 0) {
    select_->setScaleX(size_.width / rim.width);
    select_->setScaleY(size_.height / rim.height);
  }
  // Layer 3 puts the rim over the icon, texts and waiting parts (1 and 2) but under the detail
  // band and its text (4 and 5).
  addChild(select_, 3);
}

void ItemComponent::buildWaiting() {
  const float w = size_.width, h = size_.height;
  timeIcon_ = row_art::sprite("ico/resource/ico_time.png");
  timeIcon_->setScale(kTimeIconScale);
  addChild(timeIcon_, 2);
  timeLabel_ = label("");
  timeLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  addChild(timeLabel_, 2);

  // A white pixel stretched along the frame's bottom line.
  progressFull_ = std::max(0.0f, w - h - 10 * s_);
  progress_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 0, s_);
  progress_->setPosition(-w / 2 + h + 4 * s_, -h / 2 + 4 * s_);
  addChild(progress_, 2);

  speedUp_ = row_art::sprite("btn_gold.png");
  addChild(speedUp_, 2);
  goldLabel_ = label("");
  goldLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // A child of the button, so it moves and hides with it, and its position is given in the
  // button's space.
  speedUp_->addChild(goldLabel_);

  for (engine::Node* n : {static_cast<engine::Node*>(timeIcon_.get()), static_cast<engine::Node*>(timeLabel_.get()),
                          static_cast<engine::Node*>(progress_.get()), static_cast<engine::Node*>(speedUp_.get())}) {
    n->setVisible(false);
  }
}

engine::RefPtr<engine::Label> ItemComponent::label(const std::string& text) const {
  return zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), text);
}

void ItemComponent::layoutValue() {
  if (!name_ || !value_) return;
  // The name and its count from the left, the costs or gains (or, while waiting, the time left and
  // the speed-up) from the right: item_rules::fitLine keeps them apart.
  const float w = size_.width, h = size_.height;
  const float left = -w / 2 + h + 6 * s_, right = w / 2 - 6 * s_, gap = 6 * s_;
  const float nameWidth = name_->getContentSize().width, valueWidth = value_->getContentSize().width;
  // The gap counts only when there is a value, so a name alone is not shrunk for an empty count.
  const float head = nameWidth + (valueWidth > 0 ? gap + valueWidth : 0.0f);
  float tail = 0;
  if (waiting_ && timeIcon_) {
    // The icon's position is its centre, so half its drawn width is taken off to reach its left
    // edge. The tail is then everything from there to the right margin.
    tail = right - (timeIcon_->getPositionX() - timeIcon_->getContentSize().width * timeIcon_->getScaleX() / 2);
  } else if (extra_ && extra_->isVisible()) {
    tail = extra_->getContentSize().width;
  }
  // While waiting, the time and button keep their size: their width is taken from the room and the
  // tail is passed as 0, so only the name and count can shrink. On a 300 wide frame with s = 1 the
  // line is 244 long; a waiting tail of 90 leaves 154 for them. Otherwise fitLine gets both widths
  // and returns a scale for each side.
  const item_rules::LineFit fit =
      item_rules::fitLine(head, waiting_ ? 0.0f : tail, right - left - (waiting_ ? tail : 0.0f), gap);
  name_->setScale(fit.head);
  value_->setScale(fit.head);
  name_->setPosition(left, h / 4);
  // The gap shrinks with the text: a name 100 wide, a gap of 6 and a scale of 0.5 put the count 53
  // right of the name's start.
  value_->setPosition(left + (nameWidth + gap) * fit.head, h / 4);
  if (extra_ && !waiting_) {
    extra_->setScale(fit.tail);
    // The extra node's origin is its left end, so its scaled width is subtracted to make it end at
    // the margin.
    extra_->setPosition(right - extra_->getContentSize().width * fit.tail, h / 4);
  }
}

// The limit is stored, so it may be set before there are lower costs; setLowerCosts fits them to
// it later.
void ItemComponent::setLowerRight(float x) {
  lowerRight_ = x;
  fitLowerExtra();
}

void ItemComponent::fitLowerExtra() {
  if (!lowerExtra_) return;
  const float left = -size_.width / 2 + size_.height + 6 * s_;
  const float right = lowerRight_.value_or(size_.width / 2 - 6 * s_);
  const item_rules::LineFit fit = item_rules::fitLine(0, lowerExtra_->getContentSize().width, right - left, 0);
  lowerExtra_->setScale(fit.tail);
  lowerExtra_->setPosition(left, -size_.height / 4);
}

void ItemComponent::applyTone() {
  const engine::Color3B text = dull_ ? kDullText : kWhite;
  if (frame_) frame_->setColor(dull_ ? kDull : kWhite);
  // The list may hold null entries, as the extra nodes exist only once costs or gains are set.
  // Nodes made later start untinted, which is why placeExtra and setLowerCosts call this method
  // again.
  for (engine::Node* n : {static_cast<engine::Node*>(name_.get()), static_cast<engine::Node*>(value_.get()),
                          static_cast<engine::Node*>(icon_.get()), extra_.get(), lowerExtra_.get()}) {
    if (!n) continue;
    // Costs and gains are plain container nodes, so the colour shows only if it is passed on to
    // the labels and icons inside them.
    n->setCascadeColorEnabled(true);
    n->setColor(text);
  }
}

void ItemComponent::setValue(const std::string& text) {
  value_->setString(text);
  layoutValue();
}

engine::RefPtr<engine::Node> ItemComponent::costNode(const std::array<double, 9>& costs, float iconScale) const {
  // Left to right: amount then icon, for each cost; the node's origin is its left end.
  auto node = engine::Node::create();
  float x = 0;
  for (const item_rules::CostEntry& entry : item_rules::costEntries(costs)) {
    auto amount = label(item_rules::shortForm(entry.amount));
    amount->setAnchorPoint(engine::Vec2(0, 0.5f));
    amount->setPosition(x, 0);
    node->addChild(amount);
    x += amount->getContentSize().width + 1 * s_;
    auto icon = row_art::sprite(entry.icon);
    icon->setScale(iconScale);
    const float iw = row_art::sizeOr(icon.get(), engine::Size(34 * s_, 34 * s_)).width * iconScale;
    icon->setPosition(x + iw / 2, 0);
    node->addChild(icon);
    x += iw + 4 * s_;
  }
  // The gap after the last icon is not part of the width. One amount 20 wide with an icon drawn
  // 13.6 wide, at s = 1, gives x = 38.6 and a width of 34.6. With no costs x stays 0 and the width
  // is held at 0.
  node->setContentSize(engine::Size(std::max(0.0f, x - 4 * s_), 0));
  return node;
}

// One node serves for either costs or gains, so both records are dropped with it. The setters call
// this before they store their argument, which therefore must not refer to this card's own costs_
// or gains_.
void ItemComponent::clearExtra() {
  if (extra_) extra_->removeFromParent();
  extra_.reset();
  costs_.reset();
  gains_.clear();
}

// A node set during a wait stays hidden until finishWaitingTime. Visibility is set before the
// layout because layoutValue counts only a visible extra.
void ItemComponent::placeExtra() {
  if (!extra_) return;
  // Right-aligned in the upper half of the frame, sharing the line with the name.
  extra_->setVisible(!waiting_);
  layoutValue();
  applyTone();
}

void ItemComponent::setCosts(const std::array<double, 9>& costs) {
  clearExtra();
  costs_ = costs;
  extra_ = costNode(costs, kCostIconScale);
  addChild(extra_, 1);
  placeExtra();
}

void ItemComponent::setGains(const std::vector<item_rules::GainGroup>& gains) {
  clearExtra();
  gains_ = gains;
  extra_ = engine::Node::create();
  const float spacing = item_rules::gainSpacing(gains, kGainsWidth * s_, kGainGroupGap * s_, kGainSpacing * s_);
  // Icons are placed by their centres; the node's origin is the left edge of the first one.
  float x = 0, right = 0;
  for (std::size_t g = 0; g < gains.size(); ++g) {
    // The group gap replaces the spacing at the first icon of a later group. For counts 2 and 1
    // with a spacing of 10 and s = 1, the left edges are at 0, 10 and 25.
    if (g > 0) x += kGainGroupGap * s_;
    for (int i = 0; i < gains[g].count; ++i) {
      if (i > 0) x += spacing;
      auto icon = row_art::sprite(gains[g].icon);
      icon->setScale(kGainIconScale);
      const float half = row_art::sizeOr(icon.get(), engine::Size(34 * s_, 34 * s_)).width * kGainIconScale / 2;
      icon->setPosition(x + half, 0);
      // Icons may overlap and differ in width, so an earlier wide one can reach further right than
      // the last; the largest right edge is the node's width.
      right = std::max(right, x + 2 * half);
      extra_->addChild(icon);
    }
  }
  extra_->setContentSize(engine::Size(right, 0));
  addChild(extra_, 1);
  placeExtra();
}

void ItemComponent::setLowerCosts(const std::array<double, 9>& costs) {
  if (lowerExtra_) lowerExtra_->removeFromParent();
  lowerCosts_ = costs;
  lowerExtra_ = costNode(costs, kCostIconScale);
  addChild(lowerExtra_, 1);
  fitLowerExtra();
  applyTone();
}

std::string ItemComponent::breakLines(const std::string& text, float width) const {
  // Greedy: each word goes on the line while the line still fits; a word wider than the line
  // stays whole on its own.
  std::string out, line, word;
  const auto fits = [this, width](const std::string& candidate) {
    return label(candidate)->getContentSize().width <= width;
  };
  const auto flushWord = [&] {
    // Empty words come from repeated, leading or trailing spaces; skipping them folds such runs
    // into a single space or break.
    if (word.empty()) return;
    if (line.empty()) {
      line = word;
    } else if (fits(line + " " + word)) {
      line += " " + word;
    } else {
      out += (out.empty() ? "" : "\n") + line;
      line = word;
    }
    word.clear();
  };
  // Going byte by byte is fine for UTF-8, as the space byte does not occur inside a longer
  // character. If "aa bb" fits but "aa bb cc" does not, the result is "aa bb" and "cc" on two
  // lines.
  for (char c : text) {
    if (c == ' ') {
      flushWord();
    } else {
      word += c;
    }
  }
  // The last word has no space after it, so it is flushed here, before the open line is added to
  // the result.
  flushWord();
  if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
  return out;
}

void ItemComponent::setDetail(const std::string& text) {
  detail_ = text;
  layoutDetail();
}

void ItemComponent::setDetailRoom(float height) {
  detailRoom_ = height;
  layoutDetail();
}

void ItemComponent::layoutDetail() {
  if (detail_.empty()) {
    if (description_) description_->removeFromParent();
    if (detailBacking_) detailBacking_->removeFromParent();
    description_.reset();
    detailBacking_.reset();
    return;
  }
  if (!description_) {
    description_ = label("");
    description_->setAnchorPoint(engine::Vec2(0, 1));
    addChild(description_, 5);  // over the frame's rim and selection ring, which the band crosses
    detailBacking_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDetailBackingAlpha));
    addChild(detailBacking_, 4);
  }
  const float w = size_.width, h = size_.height;
  const float pad = 3 * s_;
  // The text starts two pads in from the left and keeps two free on the right: 288 points on a 300
  // wide frame with s = 1.
  const float room = std::max(1.0f, w - 4 * pad);
  // Across the frame's width: the largest of a few sizes at which the broken text fits
  // the room given (any height without one); the smallest of them when none does.
  for (const float scale : {1.0f, 0.9f, 0.8f, 0.7f, kLeastDetailScale}) {
    description_->setScale(scale);
    // Widths are measured before scaling, so the text is broken at a wider limit as it gets
    // smaller: 288 points of room allow 480 at scale 0.6.
    description_->setString(breakLines(detail_, room / scale));
    // The band starts at the frame's middle, so half the frame's height is added to the room below
    // it. A frame 44 high with a room of 40 allows a band of 62. If no size fits, the loop ends
    // with the smallest one set.
    if (detailRoom_ <= 0 || description_->getContentSize().height * scale + 2 * pad <= detailRoom_ + h / 2) break;
  }
  // The band starts at the frame's middle, under the name's line (a copy's lower half is empty).
  const float textHeight = description_->getContentSize().height * description_->getScale();
  description_->setPosition(-w / 2 + 2 * pad, -pad);
  detailBacking_->changeWidthAndHeight(w, textHeight + 2 * pad);
  // The layer is placed by its lower edge; minus its own height puts its top at the frame's
  // middle, one pad above the text.
  detailBacking_->setPosition(-w / 2, -textHeight - 2 * pad);
}

// The part of the band that covers the frame's lower half is not counted: 50 high on a 44 high
// frame reaches 28 below it, and a band shorter than 22 gives 0.
float ItemComponent::getDetailHeight() const {
  return detailBacking_ ? std::max(0.0f, detailBacking_->getContentSize().height - size_.height / 2) : 0.0f;
}

void ItemComponent::updateChangeValue(const std::string& text, const engine::Color3B& colour) {
  change_->setString(text);
  change_->setColor(colour);
  change_->setVisible(true);
}

void ItemComponent::hiddenChangeValue() {
  change_->setVisible(false);
}

void ItemComponent::setSelected() {
  selected_ = true;
  row_art::setPicture(select_.get(), "dlgselect01.png");
}

void ItemComponent::setUnselected() {
  selected_ = false;
  row_art::setPicture(select_.get(), "dlgselect02.png");
}

void ItemComponent::setDull() {
  dull_ = true;
  applyTone();
}

void ItemComponent::setSharp() {
  dull_ = false;
  applyTone();
}

void ItemComponent::showWaitingTime(int goldPrice, double total, double left, bool byVideo) {
  waiting_ = true;
  enough_ = false;
  // Must be set before updateTimeLeft below, which works out the bar's share from it.
  totalWait_ = total;
  byVideo_ = byVideo;
  goldPrice_ = goldPrice;
  if (extra_) extra_->setVisible(false);

  row_art::setPicture(speedUp_.get(), byVideo ? "btn_ad.png" : "btn_gold.png");
  const engine::Size button =
      row_art::sizeOr(speedUp_.get(), byVideo ? engine::Size(18 * s_, 18 * s_) : engine::Size(44 * s_, 18 * s_));
  // Set by hand so that the button has an area to tap even when its picture is missing;
  // speedUpContains tests against this size.
  speedUp_->setContentSize(button);
  const float w = size_.width, h = size_.height;
  speedUp_->setPosition(w / 2 - 6 * s_ - button.width / 2, h / 4);
  goldLabel_->setPosition(button.width * 0.6f, button.height / 2);
  goldLabel_->setVisible(!byVideo);
  // The label ends 4 × s left of the button. With a 300 wide frame, a button 44 wide and s = 1,
  // the button's centre is at 122, its left edge at 100 and the label's right end at 96.
  timeLabel_->setPosition(w / 2 - 10 * s_ - button.width, h / 4);

  for (engine::Node* n : {static_cast<engine::Node*>(timeIcon_.get()), static_cast<engine::Node*>(timeLabel_.get()),
                          static_cast<engine::Node*>(progress_.get()), static_cast<engine::Node*>(speedUp_.get())}) {
    n->setVisible(true);
  }
  updateTimeLeft(left);
  layoutValue();
}

void ItemComponent::showTime(double seconds) {
  timeLabel_->setString(item_rules::timeLeftText(seconds));
  const float iconWidth = row_art::sizeOr(timeIcon_.get(), engine::Size(34 * s_, 34 * s_)).width * kTimeIconScale;
  // The label is anchored at its right end, so its width is subtracted to find where the text
  // begins; the icon moves whenever the text's width changes.
  timeIcon_->setPosition(timeLabel_->getPositionX() - timeLabel_->getContentSize().width - 2 * s_ - iconWidth / 2,
                         timeLabel_->getPositionY());
  if (waiting_) layoutValue();  // the name keeps clear of the time left as its width changes
}

void ItemComponent::updateTimeLeft(double left) {
  // Kept so that a copy of this row can start its own waiting display at the same time left.
  lastLeft_ = left;
  showTime(left);
  // The height stays at s and only the width follows the share: with a full length of 246, a share
  // of 0.5 draws 123.
  progress_->changeWidthAndHeight(item_rules::progressShare(totalWait_, left) * progressFull_, s_);
  goldPrice_ = item_rules::speedUpPrice(left);
  goldLabel_->setString(item_rules::shortForm(goldPrice_));  // in the player's notation
}

float ItemComponent::getProgressWidth() const {
  return progress_->getContentSize().width;
}

// enough_ is not touched here: showWaitingTime cleared it, and it stays false until setEnough or
// an update from another row changes it.
void ItemComponent::finishWaitingTime() {
  waiting_ = false;
  for (engine::Node* n : {static_cast<engine::Node*>(timeIcon_.get()), static_cast<engine::Node*>(timeLabel_.get()),
                          static_cast<engine::Node*>(progress_.get()), static_cast<engine::Node*>(speedUp_.get())}) {
    n->setVisible(false);
  }
  if (extra_) extra_->setVisible(true);
  layoutValue();
}

engine::RefPtr<ItemComponent> ItemComponent::createItemComponent(const ItemComponent& row) {
  if (!row.row_) return nullptr;
  auto copy = create(row.name_->getString(), row.frameName_, row.iconName_, row.kind_, row.id_, row.iconScale_, row.s_);
  if (!copy) return nullptr;
  copy->updateWithItemComponent(row);
  // The scale is put on the whole node, so the copy's inner layout uses the same s and the same
  // numbers as its row.
  copy->setScale(kLargeScale);
  return copy;
}

void ItemComponent::updateWithItemComponent(const ItemComponent& row) {
  if (!row_ || !row.row_) return;
  kind_ = row.kind_;
  id_ = row.id_;
  if (frameName_ != row.frameName_) {
    frameName_ = row.frameName_;
    row_art::setPicture(frame_.get(), frameName_);
  }
  iconName_ = row.iconName_;
  iconScale_ = row.iconScale_;
  row_art::setPicture(icon_.get(), iconName_);
  icon_->setScale(item_rules::iconScale(iconName_, iconScale_));
  name_->setString(row.name_->getString());
  // Comes after the name is set, because setValue lays out the line and has to measure the new
  // name.
  setValue(row.value_->getString());
  // The cost and gain nodes are built again only when they change: the copy is refreshed with
  // every value and time-left update of its row.
  if (row.costs_) {
    if (costs_ != row.costs_ || !extra_) setCosts(*row.costs_);
  } else if (!row.gains_.empty()) {
    // costs_ being set means the card last showed costs, so the gains have to be built even if the
    // stored gains happen to match.
    if (costs_ || gains_ != row.gains_ || !extra_) setGains(row.gains_);
  } else {
    clearExtra();
  }
  // Lower costs that the row holds but has hidden are treated as absent, and the copy drops its
  // own.
  if (row.lowerCosts_ && row.lowerExtra_ && row.lowerExtra_->isVisible()) {
    if (lowerCosts_ != row.lowerCosts_ || !lowerExtra_) setLowerCosts(*row.lowerCosts_);
  } else if (lowerExtra_) {
    lowerExtra_->removeFromParent();
    lowerExtra_.reset();
    lowerCosts_.reset();
  }
  if (row.dull_) {
    setDull();
  } else {
    setSharp();
  }
  enough_ = row.enough_;
  // The waiting state comes last, so costs or gains built above are hidden again by
  // showWaitingTime or shown by finishWaitingTime.
  if (row.waiting_) {
    showWaitingTime(row.goldPrice_, row.totalWait_, row.lastLeft_, row.byVideo_);
  } else if (waiting_) {
    finishWaitingTime();
  }
}

int ItemComponent::clickItem(const engine::Vec2& worldPoint) const {
  if (!isVisibleInTree()) return 0;
  const engine::Vec2 p = convertToNodeSpace(worldPoint);
  // The frame's edges count as inside. A point exactly on the middle line has x = 0 and belongs to
  // the right half.
  if (p.x < -size_.width / 2 || p.x > size_.width / 2 || p.y < -size_.height / 2 || p.y > size_.height / 2) return 0;
  return p.x < 0 ? 1 : 2;
}

bool ItemComponent::speedUpContains(const engine::Vec2& worldPoint) const {
  if (!waiting_ || !speedUp_->isVisibleInTree()) return false;
  const engine::Vec2 p = speedUp_->convertToNodeSpace(worldPoint);
  const engine::Size size = speedUp_->getContentSize();
  // The button's own space starts at its lower left corner, unlike the card's, whose origin is the
  // frame's centre, so the test runs from 0 to the size.
  return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

}  // namespace screens
