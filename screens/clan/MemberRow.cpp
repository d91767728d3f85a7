/*
 * Builds a row from a tinted strip, labels and sprites laid out around its vertical middle, then
 * keeps it current through setters that change those nodes in place. Both factories go through
 * init, which adds the battle and gold buttons for ladder rows only. The selected, own and pinned
 * flags meet in updateStrip, which alone picks the tint after init. The row keeps no clock: its
 * owner has to call checkBattleTime again and again for the two buttons to swap and the time to
 * count down.
 */
#include "screens/clan/MemberRow.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

namespace clan::ui {

namespace {

// Indexed by ladder kind, as are kValueColumns and values_, so a value has the same colour and
// column in a member row and in its ladder.
constexpr engine::Color3B kValueColours[3] = {{251, 255, 171}, {255, 167, 167}, {167, 235, 255}};
constexpr engine::Color3B kSelected{5, 122, 187};
constexpr engine::Color3B kOwn{40, 40, 40};
constexpr engine::Color3B kOther{0, 0, 0};
constexpr engine::Color3B kPinned{116, 95, 155};
constexpr std::uint8_t kStripAlpha = 97;
constexpr std::uint8_t kPinnedAlpha = 180;
constexpr float kValueColumns[3] = {0.52f, 0.68f, 0.84f};
constexpr float kGoldButtonText = 0.75f;  // the gold button's time and price

}  // namespace

engine::RefPtr<MemberRow> MemberRow::create(const Layout& layout, const Entry& entry, long victories, long rob,
                                            long kills) {
  long values[3] = {victories, rob, kills};
  return engine::createWithInit<MemberRow>(layout, entry, values, kNoLadder);
}

engine::RefPtr<MemberRow> MemberRow::createRanking(const Layout& layout, const Entry& entry, long value, int kind) {
  long values[3] = {0, 0, 0};
  // The slot is the kind itself, so kind 1 with 500 gives {0, 500, 0}. The range check keeps any
  // other kind from writing outside the array.
  values[kind >= 0 && kind < 3 ? kind : 0] = value;
  return engine::createWithInit<MemberRow>(layout, entry, values, kind);
}

bool MemberRow::init(const Layout& layout, const Entry& entry, long values[3], int kind) {
  if (!Node::init()) return false;
  layout_ = layout;
  id_ = entry.id;
  kind_ = kind;
  nameMissing_ = entry.nameMissing;
  const float w = layout.width;
  const float f = layout.f;
  const float stripHeight = rowStripHeight(layout.wide, f);
  setContentSize(engine::Size(w, stripHeight));

  strip_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, kStripAlpha), w, stripHeight);
  // Lowering the strip by half its height puts the row's y = 0 at its middle, which is why the
  // other nodes sit at y 0 and why hitsRow starts its box at minus half the height.
  strip_->setPosition(0, -stripHeight / 2);
  addChild(strip_, -1);

  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  rank_ = zkextension::ZkNodeFactory::bitmapLabel(font, shortRank(static_cast<double>(entry.rank)));
  rank_->setAnchorPoint(engine::Vec2(0, 0.5f));
  rank_->setPosition(0.05f * w, 0);
  addChild(rank_);

  flag_ = zkextension::ZkNodeFactory::sprite(entry.flagIcon);
  flag_->setScale(0.5f);
  // Offsets add a share of the width to a scaled distance. With width 480 and f 1 the rank starts
  // at 24, the flag sits at 54, the short form starts at 63 and the name at 92.
  flag_->setPosition(0.05f * w + 30 * f, 0);
  addChild(flag_);
  shortForm_ = zkextension::ZkNodeFactory::bitmapLabel(font, entry.shortForm);
  shortForm_->setAnchorPoint(engine::Vec2(0, 0.5f));
  shortForm_->setPosition(0.05f * w + 39 * f, 0);
  addChild(shortForm_);
  flag_->setVisible(entry.flag >= 1);
  shortForm_->setVisible(entry.flag >= 1);

  name_ = zkextension::ZkNodeFactory::systemLabel("", "Droid Sans", 12 * f);
  name_->setAnchorPoint(engine::Vec2(0, 0.5f));
  name_->setPosition(0.05f * w + 68 * f, 0);
  addChild(name_);
  // The name may fill up to 0.45 of the width: at 480 and f 1 that is 124 points from 92, ending
  // at 216, short of the first value column centred near 250.
  zkextension::UtilMgr::trimLabelWithLength(name_.get(), entry.name, 0.4f * w - 68 * f);

  for (int i = 0; i < 3; ++i) {
    auto& label = values_[i];
    label = zkextension::ZkNodeFactory::bitmapLabel(font, shortValue(static_cast<double>(values[i])));
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));  // centred on its column
    label->setPosition(kValueColumns[i] * w, 0);
    label->setColor(kValueColours[i]);
    // All three labels are made even on a ladder row, where just the one matching the kind shows,
    // so setValue can index them by kind.
    label->setVisible(kind == kNoLadder || kind == i);
    addChild(label);
  }

  // On member rows battle_, gold_ and time_ stay null, so code that touches them must test for
  // that or for the kind first.
  if (kind != kNoLadder) {
    battle_ = zkextension::ZkNodeFactory::sprite("ico/btn/btn_war01.png");
    battle_->setScale(layout.wide ? 0.6f : 0.4f);
    battle_->setPosition(0.9f * w, 0);
    addChild(battle_);
    gold_ = zkextension::ZkNodeFactory::sprite("btn_gold01.png");
    gold_->setPosition(0.9f * w, 0);
    // Both buttons share one spot, so only one may be visible. The battle button shows until the
    // first checkBattleTime.
    gold_->setVisible(false);
    addChild(gold_);
    const engine::Size g = gold_->getContentSize();
    auto clock = zkextension::ZkNodeFactory::sprite("ico/resource/ico_time.png");
    clock->setScale(0.3f);
    clock->setPosition(g.width * 0.12f, g.height / 2);
    gold_->addChild(clock);
    time_ = zkextension::ZkNodeFactory::bitmapLabel(font, "");
    time_->setAnchorPoint(engine::Vec2(0, 0.5f));
    time_->setPosition(g.width * 0.2f, g.height / 2);
    time_->setScale(kGoldButtonText);
    gold_->addChild(time_);
    auto coin = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
    coin->setScale(0.3f);
    coin->setPosition(g.width * 0.74f, g.height / 2);
    gold_->addChild(coin);
    // The price is drawn as a literal and has to change together with kClearPrice.
    auto price = zkextension::ZkNodeFactory::bitmapLabel(font, "3");
    price->setAnchorPoint(engine::Vec2(0, 0.5f));
    price->setPosition(g.width * 0.83f, g.height / 2);
    price->setScale(kGoldButtonText);
    gold_->addChild(price);
  }
  updateStrip();
  return true;
}

void MemberRow::updateStrip() {
  // Pinned wins over selected, selected over own. Each path sets colour and opacity together, so a
  // row that stops being pinned goes back from 180 to 97.
  if (pinned_) {
    strip_->setColor(kPinned);
    strip_->setOpacity(kPinnedAlpha);
    return;
  }
  strip_->setColor(selected_ ? kSelected : (myRow_ ? kOwn : kOther));
  strip_->setOpacity(kStripAlpha);
}

void MemberRow::setSelect(bool selected) {
  selected_ = selected;
  updateStrip();
}

void MemberRow::setMyRow(bool mine, bool pinned) {
  myRow_ = mine;
  // Pinning counts only for an own row: setMyRow(false, true) leaves it unpinned.
  pinned_ = mine && pinned;
  if (pinned_) hideBattle();
  updateStrip();
}

void MemberRow::hideBattle() {
  // Nothing in the class resets this, so the buttons stay off even if the row is unpinned later.
  // Without it the next checkBattleTime would show one of them again.
  battleOff_ = true;
  if (battle_) battle_->setVisible(false);
  if (gold_) gold_->setVisible(false);
}

void MemberRow::setName(const std::string& name) {
  zkextension::UtilMgr::trimLabelWithLength(name_.get(), name, 0.4f * layout_.width - 68 * layout_.f);
  nameMissing_ = false;
}

void MemberRow::setFlag(int flag, const std::string& flagIcon, const std::string& shortForm) {
  zkextension::ZkNodeFactory::setPicture(flag_.get(), flagIcon);
  shortForm_->setString(shortForm);
  flag_->setVisible(flag >= 1);
  shortForm_->setVisible(flag >= 1);
}

void MemberRow::setRank(long rank) {
  rank_->setString(shortRank(static_cast<double>(rank)));
}

void MemberRow::setValue(long value) {
  // A member row has kind -1, so its first value is the one that changes.
  const int i = kind_ >= 0 && kind_ < 3 ? kind_ : 0;
  values_[i]->setString(shortValue(static_cast<double>(value)));
}

void MemberRow::checkBattleTime(std::uint32_t now, std::uint32_t challengedAt) {
  if (kind_ == kNoLadder || battleOff_) return;
  const ChallengeState state = challengeState(now, challengedAt);
  battle_->setVisible(state.battle);
  gold_->setVisible(!state.battle);
  if (!state.battle) {
    time_->setString(zkextension::UtilMgr::convertDoubleToTimeShortForm(state.secondsLeft, 1, "", false));
  }
}

bool MemberRow::hitsRow(const engine::Vec2& pointInRow, float margin) const {
  engine::Rect box(0, -getContentSize().height / 2, getContentSize().width, getContentSize().height);
  box.origin.x -= margin;
  box.origin.y -= margin;
  // Twice the margin, because the origin has already moved out by one: height 16 with margin 2
  // spans -10 to 10.
  box.size.width += 2 * margin;
  box.size.height += 2 * margin;
  return isVisible() && box.containsPoint(pointInRow);
}

}  // namespace clan::ui
