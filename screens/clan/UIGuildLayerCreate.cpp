// The clan screen's create page: the flag tiles and preview, the name, short form and slogan
// fields, "Create" for 10 gold and "Cancel".
#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/render/Scale9Sprite.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

namespace clan::ui {

namespace {
constexpr float kTouchMargin = 5.0f;
constexpr int kEffectRefused = 5, kEffectTap = 8;
constexpr int kFlagColumns = 6;
}  // namespace

// Builds the founding page once, with the standing texts already in the labels. defaultShortForm_
// is copied into its label here, so it has to be set beforehand. The buttons made here are also
// needed by slideUp and slideDownCallback, which hide and show them for every text field, even
// those of other pages.
void UIGuildLayer::buildCreatePage() {
  createPage_ = engine::Node::create();
  addChild(createPage_);
  const float top = rect_.getMaxY();
  const float cx = rect_.getMinX() + rect_.size.width / 2;

  auto frame = zkextension::ZkNodeFactory::sprite("dlg_clan.png");
  frame->setScale(2);
  frame->setPosition(cx, top - 64 * f_);
  createPage_->addChild(frame);
  auto title = makeLabel("New Clan");
  title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // The frame is drawn at twice its content size, so its upper edge lies one full content height
  // above its centre. With a height of 50 that edge is 50 above the centre, and the title sits 14
  // * f_ below it.
  title->setPosition(cx, top - 64 * f_ + frame->getContentSize().height - 14 * f_);
  createPage_->addChild(title);

  // Three rows of six tiles; flag number 6 × row + column, columns 1 to 6.
  const float gridLeft = cx - 120 * f_;
  const float gridTop = top - 42 * f_;
  for (int row = 0; row < 3; ++row) {
    for (int column = 1; column <= kFlagColumns; ++column) {
      // Flag numbers start at 1 and the array at 0: the first tile is flag 1 at index 0, the last
      // is 6 * 2 + 6 = 18 at index 17.
      const int n = kFlagColumns * row + column;
      auto tile = zkextension::ZkNodeFactory::sprite(catalogue::GameSettingMgr::getFlagIcon(n));
      tile->setPosition(gridLeft + static_cast<float>(column - 1) * 35 * f_,
                        gridTop - static_cast<float>(row) * 32 * f_);
      createPage_->addChild(tile);
      flagTiles_[static_cast<std::size_t>(n - 1)] = tile;
    }
  }
  // Only a placeholder picture; showCreateGuild replaces it through updateGuildIcon. It stands
  // level with the middle row of tiles.
  flagPreview_ = zkextension::ZkNodeFactory::sprite("ico/item/itm_wall.png");
  flagPreview_->setScale(2);
  flagPreview_->setPosition(cx + 100 * f_, gridTop - 32 * f_);
  createPage_->addChild(flagPreview_);

  // Captioned fields.
  const char* captions[3] = {"Name", "Short Form", "Slogan"};
  // Pointers to the members, so the loop can store each box and label in its own field. Captions,
  // boxes, labels and texts must all keep the same order.
  engine::RefPtr<engine::Node>* boxes[3] = {&nameBox_, &shortFormBox_, &sloganBox_};
  engine::RefPtr<engine::Label>* labels[3] = {&nameLabel_, &shortFormLabel_, &sloganLabel_};
  const std::string texts[3] = {kDefaultName, defaultShortForm_, kDefaultSlogan};
  for (int i = 0; i < 3; ++i) {
    const float y = top - (140 + 20 * static_cast<float>(i)) * f_;
    auto caption = makeLabel(captions[i]);
    caption->setAnchorPoint(engine::Vec2(0, 0.5f));
    caption->setPosition(rect_.getMinX() + 16 * f_, y);
    createPage_->addChild(caption);
    engine::RefPtr<engine::Node> box = engine::Scale9Sprite::create("ui/ui_txtbox02b.png", engine::Rect(2, 2, 96, 14));
    // The stretchable box is widened to 60% of the page and keeps its height. If it could not be
    // created, a plain sprite takes its place at its natural width.
    if (box)
      box->setContentSize(engine::Size(rect_.size.width * 0.6f, box->getContentSize().height));
    else
      box = zkextension::ZkNodeFactory::sprite("ui/ui_txtbox02b.png");
    box->setPosition(rect_.getMinX() + rect_.size.width * 0.64f, y);
    createPage_->addChild(box);
    *boxes[i] = box;
    auto label = makeLabel(texts[i]);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(box->getPosition());
    createPage_->addChild(label);
    *labels[i] = label;
    fitToWidth(label.get(), fieldWidth(label.get()));
  }

  const float buttonY = top - 206 * f_;
  createButton_ = makeButton(createPage_.get(), "ui/ui_butbox02.png", "Create",
                             engine::Vec2(rect_.getMinX() + 0.3f * rect_.size.width, buttonY));
  const engine::Size size = createButton_->getContentSize();
  auto price = makeLabel("10");
  price->setAnchorPoint(engine::Vec2(1, 0.5f));
  // Price and coin are children of the button, so they are placed in its own coordinates and
  // vanish with it when slideUp hides it. The negative y puts them below its lower edge.
  price->setPosition(size.width / 2 + 4 * f_, -7 * f_);
  createButton_->addChild(price);
  auto coin = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
  coin->setScale(0.35f);
  coin->setPosition(size.width / 2 + 11 * f_, -7 * f_);
  createButton_->addChild(coin);
  cancelButton_ = makeButton(createPage_.get(), "ui/ui_butbox01.png", "Cancel",
                             engine::Vec2(rect_.getMinX() + 0.7f * rect_.size.width, buttonY));
}

// Opens the founding page with a random flag. Name and slogan count as untyped again, so openField
// starts them empty instead of offering the standing text for editing.
void UIGuildLayer::showCreateGuild() {
  showPage(kModeCreate);
  nameTyped_ = false;
  sloganTyped_ = false;
  // The + 1 moves the draw to flag numbers, which start at 1: a draw of 0 selects flag 1.
  selectedFlag_ = static_cast<int>(zkextension::ZkMath::random(kFlags)) + 1;
  updateGuildIcon();
}

void UIGuildLayer::updateGuildIcon() {
  zkextension::ZkNodeFactory::setPicture(flagPreview_.get(), catalogue::GameSettingMgr::getFlagIcon(selectedFlag_));
}

// Tests tiles, then fields, then buttons, and the first hit wins, which settles touches where the
// widened areas overlap. Returns true when the touch was used.
bool UIGuildLayer::touchCreatePage(const engine::Vec2& p) {
  for (int n = 1; n <= kFlags; ++n) {
    // Tiles are tested without a margin, so that the areas of close neighbours are not widened
    // into each other.
    if (!hit(flagTiles_[static_cast<std::size_t>(n - 1)].get(), p, 0)) continue;
    effect(kEffectTap);
    selectedFlag_ = n;
    updateGuildIcon();
    return true;
  }
  const std::pair<engine::Node*, int> fields[3] = {
      {nameBox_.get(), kInputName}, {sloganBox_.get(), kInputSlogan}, {shortFormBox_.get(), kInputShortForm}};
  for (const auto& [box, mode] : fields) {
    if (!hit(box, p, kTouchMargin)) continue;
    effect(kEffectTap);
    // Has to be set before slideUp, which reads the slide distance from it; the later steps use it
    // to find the label and its rules.
    inputMode_ = mode;
    slideUp();
    return true;
  }
  if (hit(createButton_.get(), p, kTouchMargin)) {
    // No tap effect here, because createClan picks the effect by its outcome.
    createClan();
    return true;
  }
  if (hit(cancelButton_.get(), p, kTouchMargin)) {
    effect(kEffectTap);
    showGuildList();
    return true;
  }
  return false;
}

void UIGuildLayer::createClan() {
  // Offline the founding is refused before the price is looked at; online the price is taken
  // when the server accepts the clan.
  if (!guild().isOnline()) {
    effect(kEffectRefused);
    player().screen().answerMsg(clan::GuildMgr::kOffline);
    return;
  }
  // Exactly kCreatePrice gold is enough. Nothing is deducted here.
  if (player().getResource(kGold) < kCreatePrice) {
    effect(kEffectRefused);
    player().screen().answerMsg(kNeedGold);
    return;
  }
  effect(kEffectTap);
  // The texts are taken from the labels, which slideDown updates after each edit. A field that was
  // not edited sends its standing text.
  guild().createGuild(nameLabel_->getString(), sloganLabel_->getString(), selectedFlag_, shortFormLabel_->getString(),
                      kCreatePrice);
}

}  // namespace clan::ui
