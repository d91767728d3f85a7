/*
 * Builds the whole card once in init(), with its positions derived from the given width and
 * height. The numbers go straight into labels and are not kept, so a card with new values has to
 * be created anew; only the name and flag can change later, through setName().
 */
#include "screens/clan/GuildComponent.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "engine/render/Scale9Sprite.h"
#include "zkextension/ZkNodeFactory.h"

#include <cstdio>

namespace clan::ui {

namespace {

// Paired by index with texts[] in init(): members, victories, rob, kills. Reordering one means
// reordering the other.
constexpr const char* kIcons[4] = {"ico/resource/ico_member.png", "ico/resource/ico_victory.png",
                                   "ico/resource/ico_win.png", "ico/resource/ico_killed.png"};

}  // namespace

engine::RefPtr<GuildComponent> GuildComponent::create(const Values& values, float width, float height) {
  return engine::createWithInit<GuildComponent>(values, width, height);
}

bool GuildComponent::init(const Values& values, float width, float height) {
  if (!Node::init()) return false;
  clanId_ = values.clanId;
  nameMissing_ = values.nameMissing;
  size_ = engine::Size(width, height);
  setContentSize(size_);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));

  // The nine-part frame stretches to the card's size; the plain sprite used when it cannot be made
  // is only centred and keeps its own size.
  auto frame = engine::Scale9Sprite::create("dlg_clan.png", engine::Rect(4, 13, 142, 44));
  if (frame) {
    frame->setContentSize(size_);
    frame->setPosition(width / 2, height / 2);
    frame_ = frame;
  } else {
    frame_ = zkextension::ZkNodeFactory::sprite("dlg_clan.png");
    frame_->setPosition(width / 2, height / 2);
  }
  addChild(frame_);

  flagIcon_ = values.flagIcon;
  flag_ = zkextension::ZkNodeFactory::sprite(flagIcon_);
  // The flag is centred in a square as wide as the card is high, so the name and the values begin
  // at x = height.
  flag_->setPosition(height / 2, height / 2);
  addChild(flag_);

  name_ = zkextension::ZkNodeFactory::systemLabel(values.name, "Droid Sans", height * 0.3f);
  name_->setAnchorPoint(engine::Vec2(0, 0.5f));
  name_->setPosition(height, height * 0.72f);
  addChild(name_);

  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  char members[32];
  std::snprintf(members, sizeof members, "%02d/20", values.memberCount);
  const std::string texts[4] = {members, shortValue(values.victories), shortValue(values.rob),
                                shortValue(values.kills)};
  // Columns sized for their texts: "20/20", "98.00K", "1.25K", "410".
  constexpr float kColumns[4] = {0.0f, 0.25f, 0.53f, 0.8f};
  for (int i = 0; i < 4; ++i) {
    // The columns share the width right of the flag's square. For a card of 200 by 60 the second
    // one starts at 60 + 140 * 0.25 = 95, with its icon at 100 and its text from 108.
    const float x = height + (width - height) * kColumns[i];
    auto icon = zkextension::ZkNodeFactory::sprite(kIcons[i]);
    icon->setScale(0.4f);
    icon->setPosition(x + 5, height * 0.3f);
    addChild(icon);
    auto& label = values_[i];
    label = zkextension::ZkNodeFactory::bitmapLabel(font, texts[i]);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x + 13, height * 0.3f);
    addChild(label);
  }
  return true;
}

// Needs a card whose init() succeeded, since the label and flag are used unchecked. Clearing
// nameMissing_ tells callers of isNameMissing() that this card is done.
void GuildComponent::setName(const std::string& name, const std::string& flagIcon) {
  name_->setString(name);
  flagIcon_ = flagIcon;
  zkextension::ZkNodeFactory::setPicture(flag_.get(), flagIcon);
  nameMissing_ = false;
}

}  // namespace clan::ui
