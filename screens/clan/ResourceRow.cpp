/*
 * Turns the pieces of the bonus line into labels and icons, places them side by side, then centres
 * and scales the whole. Each setValue rebuilds everything, and a new maximum width takes effect
 * only at the next setValue.
 */
#include "screens/clan/ResourceRow.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "zkextension/ZkNodeFactory.h"

#include <vector>

namespace clan::ui {

namespace {
constexpr float kIconScale = 0.35f;
}

engine::RefPtr<ResourceRow> ResourceRow::create() {
  return engine::createWithInit<ResourceRow>();
}

bool ResourceRow::init() {
  if (!Node::init()) return false;
  setValue(0, 0, 0);
  return true;
}

void ResourceRow::setValue(int memberPercent, int robPercent, int slayPercent) {
  removeAllChildren();
  text_.clear();
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  std::vector<engine::RefPtr<engine::Node>> nodes;
  float width = 0;
  for (const LinePiece& piece : bonusLine(memberPercent, robPercent, slayPercent)) {
    engine::RefPtr<engine::Node> node;
    float w = 0;
    if (piece.icon.empty()) {
      node = zkextension::ZkNodeFactory::bitmapLabel(font, piece.text);
      w = node->getContentSize().width;
      text_ += piece.text;
    } else {
      node = zkextension::ZkNodeFactory::sprite(piece.icon);
      node->setScale(kIconScale);
      // The content size ignores the node's scale, so the drawn width is worked out here.
      w = node->getContentSize().width * kIconScale;
      text_ += "<" + piece.icon + ">";
    }
    node->setAnchorPoint(engine::Vec2(0, 0.5f));
    node->setPosition(width, 0);
    width += w;
    nodes.push_back(node);
  }
  for (auto& node : nodes) {
    // Centring needs the total width, hence a second pass: pieces 30 and 10 wide at 0 and 30 move
    // to -20 and 10.
    node->setPositionX(node->getPositionX() - width / 2);
    addChild(node);
  }
  setScale(maxWidth_ > 0 && width > maxWidth_ ? maxWidth_ / width : 1.0f);
}

}  // namespace clan::ui
