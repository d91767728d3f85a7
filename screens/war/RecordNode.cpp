/*
 * Lays out one defence record as a row of icons and labels, then shrinks the numbers that would
 * reach the next column. init creates every child even when it stays hidden, so the later calls
 * can use them without null checks. After that, setName replaces the name and setRevenged marks
 * the shared record and greys the button, while hit tests go by the revenge state copied at
 * creation.
 */
#include "screens/war/RecordNode.h"

#include "catalogue/GameSettingMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace war::ui {

namespace {

constexpr std::uint8_t kStripAlpha = 97;
constexpr float kTimeX = 0.055f, kFlagX = 0.15f, kNameX = 0.21f, kSoldierX = 0.56f, kArmyX = 0.62f;
constexpr float kResourceX = 0.77f, kAmountX = 0.8f, kWarButtonX = 0.95f;
constexpr float kNameSize = 12;    // × f, the system font
constexpr float kNameEnd = 0.47f;  // names end here, clear of the scroll arrows at the middle

}  // namespace

// UIWarLayer uses this for its troop counts too, so changing the arguments alters both.
std::string shortAmount(double value) {
  return zkextension::UtilMgr::convertDoubleToShortForm(value, 4, false, 2, "\t", true);
}

engine::RefPtr<RecordNode> RecordNode::create(const Layout& layout, WarRecord* record, const Looks& looks) {
  return engine::createWithInit<RecordNode>(layout, record, looks);
}

bool RecordNode::init(const Layout& layout, WarRecord* record, const Looks& looks) {
  if (!Node::init() || record == nullptr) return false;
  layout_ = layout;
  record_ = engine::RefPtr<WarRecord>::retain(record);
  attackerId_ = record->playerId;
  nameKnown_ = looks.nameKnown;
  // A copy, not a view of the record: setRevenged changes the record's flag and the tint but
  // leaves this value as it was.
  revengedAtCreation_ = record->revenge;
  const float w = layout.width;
  const float f = layout.screen.f;
  const float strip = rowStripHeight(layout.screen);
  setContentSize(engine::Size(w, strip));

  strip_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, kStripAlpha), w, strip);
  // The row's contents are centred on y = 0, so the strip starts half its height below.
  strip_->setPosition(0, -strip / 2);
  addChild(strip_, -1);

  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  // Each label is anchored at its left middle, so x is its left edge and later scaling leaves that
  // edge in place.
  const auto label = [this, &font](const std::string& text, float x) {
    auto l = zkextension::ZkNodeFactory::bitmapLabel(font, text);
    l->setAnchorPoint(engine::Vec2(0, 0.5f));
    l->setPosition(x, 0);
    addChild(l);
    return l;
  };

  time_ = label(zkextension::UtilMgr::convertDoubleToTimeShortForm(shownAge(looks.age), 1, "", false), kTimeX * w);
  // The time label sits left of its mark, centred on it.
  time_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));

  flag_ = zkextension::ZkNodeFactory::sprite(looks.flagIcon);
  flag_->setScale(0.5f);
  flag_->setPosition(kFlagX * w - 6 * f, 0);
  addChild(flag_);
  shortForm_ = label(record->shortForm, kFlagX * w + 2 * f);
  flag_->setVisible(record->flag > 0);
  shortForm_->setVisible(record->flag > 0);

  name_ = zkextension::ZkNodeFactory::systemLabel("", "Droid Sans", kNameSize * f);
  name_->setAnchorPoint(engine::Vec2(0, 0.5f));
  // A visible clan flag pushes the name right. At width 320 and f = 1 it starts at 81.2 instead of
  // 67.2, leaving 69.2 rather than 83.2 before the name limit.
  name_->setPosition(kNameX * w + (record->flag > 0 ? 14 * f : 0), 0);
  addChild(name_);
  // Must follow the positioning, because fitName measures the room from the label's x.
  fitName(looks.name);

  soldier_ = zkextension::ZkNodeFactory::sprite("ico/pop/pop_soldier.png");
  soldier_->setScale(soldierIconScale(layout.screen));
  soldier_->setPosition(kSoldierX * w, 0);
  addChild(soldier_);
  army_ = label(shortAmount(record->armySize), kArmyX * w - 8 * f);

  resource_ = zkextension::ZkNodeFactory::sprite(looks.resourceIcon);
  resource_->setScale(0.5f);
  resource_->setPosition(kResourceX * w - 4 * f, 0);
  addChild(resource_);
  const float resourceRight = resource_->getPositionX() + resource_->getContentSize().width * 0.5f / 2;
  // The amount moves right when a wide icon would touch it. At width 320 and f = 1 its column is
  // 250, but an icon 40 wide, drawn at half size, ends at 252.4 and pushes it to 253.4.
  amount_ = label("-\t" + shortAmount(record->resourceAmount), std::max(kAmountX * w - 6 * f, resourceRight + f));
  amount_->setColor(kLossColour);
  const bool lost = record->resourceAmount != 0;
  resource_->setVisible(lost);
  amount_->setVisible(lost);

  warButton_ = zkextension::ZkNodeFactory::sprite("ico/btn/btn_war01.png");
  warButton_->setScale(warButtonScale(layout.screen));
  warButton_->setPosition(kWarButtonX * w, 0);
  addChild(warButton_);
  if (record->revenge) warButton_->setColor(kRevengedTint);

  // Long numbers are drawn smaller rather than running into the next column.
  const float buttonLeft =
      warButton_->getPositionX() - warButton_->getContentSize().width * warButton_->getScaleX() / 2;
  fitWidth(amount_.get(), buttonLeft - 2 * f - amount_->getPositionX());
  const float resourceLeft = resource_->getPositionX() - resource_->getContentSize().width * 0.5f / 2;
  // Without a loss the resource column is hidden, so the army size may use the space up to the
  // button.
  fitWidth(army_.get(), (lost ? resourceLeft : buttonLeft) - 2 * f - army_->getPositionX());
  return true;
}

void RecordNode::fitWidth(engine::Label* label, float room) {
  const float natural = label->getContentSize().width;
  // The content size doesn't include the scale, so repeated calls don't add up: 80 wide in a room
  // of 60 gives 0.75 each time. With no room at all the label stays at full size.
  label->setScale(natural > room && natural > 0 && room > 0 ? room / natural : 1.0f);
}

void RecordNode::fitName(const std::string& name) {
  // The name ends before the list's scroll arrows; a longer one is cut with "...".
  zkextension::UtilMgr::trimLabelWithLength(name_.get(), name, kNameEnd * layout_.width - name_->getPositionX());
}

void RecordNode::setName(const std::string& name) {
  fitName(name);
  // This stops UIWarLayer::updateName from looking the name up again for this row.
  nameKnown_ = true;
}

void RecordNode::setRevenged() {
  // The record is shared, so its other holders see the flag as well.
  if (record_) record_->revenge = true;
  warButton_->setColor(kRevengedTint);
}

bool RecordNode::hitsWarButton(const engine::Vec2& p) const {
  if (revengedAtCreation_ || !warButton_->isVisible() || !isVisible()) return false;
  // The button's bounding box is in this node's space, the same as p, so no conversion is needed.
  return warButton_->getBoundingBox().widened(kWarButtonMargin).containsPoint(p);
}

}  // namespace war::ui
