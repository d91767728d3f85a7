// The war screen's set-up, its links to the managers, the target cards, the troop counts, the
// battle start and refusal, and the per-frame update with the name refresh.
#include "screens/war/UIWarLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "net/PacketMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace war::ui {

namespace {
constexpr float kStripHeight = 18;      // × f
constexpr float kTroopIconHeight = 14;  // × f: the weapon pictures drawn this tall, recognisable
constexpr float kCountGap = 2;          // × f, between a troop icon and its count
constexpr float kColumnMargin = 6;      // × f, kept free between one column's count and the next icon
}  // namespace

engine::RefPtr<UIWarLayer> UIWarLayer::create(const engine::Rect& rect) {
  return create(rect, Services());
}

engine::RefPtr<UIWarLayer> UIWarLayer::create(const engine::Rect& rect, Services services) {
  return engine::createWithInit<UIWarLayer>(rect, std::move(services));
}

bool UIWarLayer::init(const engine::Rect& rect, Services services) {
  if (!ZkLayer::init()) return false;
  services_ = std::move(services);
  rect_ = rect;
  auto* context = zkextension::appContext();
  screen_.f = services_.dimensionFactor.value_or(context ? context->getDimensionFactor() : 1.0f);
  const int layout = context ? context->getLayoutType() : 0;
  screen_.wide = services_.wide.value_or(layout >= 1 && layout <= 3);
  screen_.pad = services_.pad.value_or(layout == 4);
  width_ = engine::Director::getInstance()->getWinSize().width;
  if (rect_.size.width > 0) width_ = rect_.size.width;
  rowHeight_ = rowHeight(screen_);

  setTouchEnabled(true);
  for (auto& strip : strips_) {
    strip =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kStripAlpha), rect_.size.width, kStripHeight * screen_.f);
    addChild(strip, -1);
  }
  buildTroops();
  buildList();
  buildRefreshButton();
  updateWarTarget();
  updatePosition();
  return true;
}

// --- Managers -------------------------------------------------------------------------------

WarMgr& UIWarLayer::war() {
  if (!services_.war) services_.war = WarMgr::sharedMgr();
  return *services_.war;
}

BattleMgr& UIWarLayer::battle() {
  if (!services_.battle) services_.battle = BattleMgr::sharedMgr();
  return *services_.battle;
}

simulation::PlayerMgr& UIWarLayer::player() {
  if (!services_.player) services_.player = simulation::PlayerMgr::sharedMgr();
  return *services_.player;
}

const catalogue::GameSettingMgr* UIWarLayer::catalogue() {
  if (!services_.catalogue) services_.catalogue = catalogue::GameSettingMgr::sharedMgr();
  return services_.catalogue;
}

clan::GuildMgr& UIWarLayer::guild() {
  if (!services_.guild) services_.guild = clan::GuildMgr::sharedMgr();
  return *services_.guild;
}

void UIWarLayer::effect(int id) {
  if (services_.effect)
    services_.effect(id);
  else
    services::SoundMgr::sharedMgr()->playEffect(id);
}

std::uint32_t UIWarLayer::now() {
  return services_.now ? services_.now() : zkextension::UtilMgr::sharedMgr()->getTime();
}

std::uint32_t UIWarLayer::timeStampDiff(std::uint32_t t) {
  return services_.timeStampDiff ? services_.timeStampDiff(t) : net::PacketMgr::sharedMgr()->getTimeStampDiff(t);
}

void UIWarLayer::onEnter() {
  ZkLayer::onEnter();
  war().setWarLayer(this);
  battle().setWarLayer(this);
  player().setWarScreen(&link_);
  registered_ = true;
  refreshButton_->showCoin();
  scheduleUpdate();
  setActive(true);
}

void UIWarLayer::onExit() {
  unscheduleUpdate();
  if (registered_) {
    war().setWarLayer(nullptr);
    battle().setWarLayer(nullptr);
    player().setWarScreen(nullptr);
  }
  registered_ = false;
  ZkLayer::onExit();
}

// --- Building -------------------------------------------------------------------------------

void UIWarLayer::buildRefreshButton() {
  const int left = refreshTimeLeft(now(), war().getTargetListTime(), static_cast<int>(kRefreshPeriod));
  refreshButton_ = services::RefreshButton::create(
      kRefreshPeriod, left > 0 ? static_cast<float>(left) : 0.0f, kRefreshPrice, [this] { refresh(); }, [] {}, true);
  services::RefreshButton::Wallet wallet;
  wallet.gold = [this] { return player().getResource(kGold); };
  wallet.pay = [this](double n) { player().consumeResource(kGold, n); };
  wallet.alert = [this](const std::string& text) { player().screen().answerMsg(text); };
  wallet.effect = [this](int id) { effect(id); };
  wallet.showVideo = services::RefreshButton::Wallet::advertVideo;
  wallet.refusal = [this] {
    return player().isOnline() ? std::string() : std::string(simulation::PlayerMgr::kOffline);
  };
  wallet.payOnAnswer = true;  // new targets come from the server
  refreshButton_->setWallet(std::move(wallet));
  addChild(refreshButton_, 2);
}

void UIWarLayer::buildTroops() {
  std::vector<std::string> icons;
  if (const catalogue::GameSettingMgr* items = catalogue()) {
    for (const auto& item : items->getItemGroup(catalogue::ItemSetting::kGroupTroop)) icons.push_back(item->getIcon());
  }
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  for (int k = 0; k < kTroops; ++k) {
    const auto i = static_cast<std::size_t>(k);
    troopIcons_[i] = zkextension::ZkNodeFactory::sprite(i < icons.size() ? icons[i] : std::string());
    if (auto* texture = troopIcons_[i]->getTexture()) texture->setAliasTexParameters();
    troopIcons_[i]->setScale(troopIconScale(troopIcons_[i]->getContentSize().height, kTroopIconHeight * screen_.f));
    addChild(troopIcons_[i], 1);
    troopCounts_[i] = zkextension::ZkNodeFactory::bitmapLabel(font, "0");
    troopCounts_[i]->setAnchorPoint(engine::Vec2(0, 0.5f));
    addChild(troopCounts_[i], 1);
  }
}

void UIWarLayer::updatePosition() {
  const float cx = rect_.getMinX() + rect_.size.width / 2;
  const float bottom = rect_.getMinY();
  const float top = rect_.getMaxY();
  const float f = screen_.f;
  for (int k = 0; k < kCards; ++k) {
    const Point p = cardPlace(screen_, k);
    auto& card = cards_[static_cast<std::size_t>(k)];
    if (!card) continue;
    const float half = card->getFrameSize().width / 2;
    card->setPosition(keepInside(cx + p.x, half, rect_.getMinX(), rect_.getMaxX()), bottom + p.y);
  }
  // The refresh button stays whole inside the layer (on 16:9 screens its place would cut its
  // lower edge), with its countdown beside it rather than under it.
  Point r = refreshPlace(screen_);
  const engine::Size button = refreshButton_->getButton()->getContentSize();
  r.y = std::max(r.y, button.height / 2);
  refreshButton_->setPosition(cx + r.x, bottom + r.y);
  engine::Label* countDown = refreshButton_->getCountDownLabel();
  countDown->setAnchorPoint(engine::Vec2(0, 0.5f));
  // Right of the button, and of the gold icon, which stands out past the button's edge.
  float right = button.width / 2;
  if (engine::Sprite* coin = refreshButton_->getGoldIcon()) right = std::max(right, coin->getBoundingBox().getMaxX());
  countDown->setPosition(right + 2 * f, 0);
  countDown->setScale(f);
  const float listTop = listArea_.getMaxY();
  // Every count at one size: the scale the most crowded column needs.
  const float spacing = troopSpacing(screen_), margin = kColumnMargin * f;
  float countScale = 1;
  for (int k = 0; k < kTroops; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const float iconWidth = troopIcons_[i]->getContentSize().width * troopIcons_[i]->getScale();
    countScale = std::min(countScale, troopCountScale(troopCounts_[i]->getContentSize().width, iconWidth, kCountGap * f,
                                                      spacing, margin));
  }
  for (int k = 0; k < kTroops; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const Point p = troopPlace(screen_, k);
    const float y = troopRowY(screen_, k / kTroopColumns, top, listTop);
    // The icon and its count share the column (less a margin before the next one): the icon at
    // its left edge, the count after it.
    const float iconWidth = troopIcons_[i]->getContentSize().width * troopIcons_[i]->getScale();
    troopCounts_[i]->setScale(countScale);
    const float x = cx + p.x - (spacing - margin) / 2 + iconWidth / 2;
    troopIcons_[i]->setPosition(x, y);
    troopCounts_[i]->setPosition(x + iconWidth / 2 + kCountGap * f, y);
  }
  // The strips: one behind each troop row, one behind the refresh button.
  const float h = kStripHeight * f;
  strips_[0]->setPosition(rect_.getMinX(), troopRowY(screen_, 0, top, listTop) - h / 2);
  strips_[1]->setPosition(rect_.getMinX(), troopRowY(screen_, 1, top, listTop) - h / 2);
  strips_[2]->setPosition(rect_.getMinX(), bottom + r.y - h / 2);
}

// --- Showing ----------------------------------------------------------------------------------

void UIWarLayer::showWarLayer() {
  firstRow_ = 0;
  dragTouch_ = -1;
  moving_ = false;
  updateWarTarget();
  updateTroopDetail();
  updatePosition();
  updateRecord();
  const int left = refreshTimeLeft(now(), war().getTargetListTime(), static_cast<int>(kRefreshPeriod));
  if (left < 0) {
    refresh();
    return;
  }
  // A button made while there was no list stands free; a list that came since (say restored
  // at load) counts down like one refreshed here.
  if (refreshButton_->getState() != services::RefreshButton::kGold || refreshButton_->getTimeLeft() <= 0) {
    refreshButton_->refreshCountDown();
  }
  refreshButton_->setRefreshTimeLeft(static_cast<float>(left));
}

void UIWarLayer::refresh() {
  if (!player().isOnline()) return;  // offline there is no new list to wait for
  player().screen().showLoading();
  war().getNewWarTarget();
  refreshButton_->refreshCountDown();
}

void UIWarLayer::refreshCallback() {
  refreshButton_->answered();  // a paid refresh is paid now that the targets came
  player().screen().hideLoading();
  updateWarTarget();
  refreshButton_->refreshCountDown();
}

// --- Target cards -----------------------------------------------------------------------------

void UIWarLayer::updateWarTarget() {
  std::array<engine::Vec2, kCards> places{};
  for (std::size_t k = 0; k < kCards; ++k) {
    if (!cards_[k]) continue;
    places[k] = cards_[k]->getPosition();
    cards_[k]->removeFromParent();
  }
  targetIds_ = war().getWarTargetList();
  clan::GuildMgr& g = guild();
  for (std::size_t k = 0; k < kCards; ++k) {
    const WarTarget* target = k < targetIds_.size() ? war().getWarTarget(targetIds_[k]) : nullptr;
    const std::uint32_t id = target ? target->playerId : 0;
    const TargetCard shown =
        targetCard(target, g.getMemberName(id), target && g.haveName(id), clan::GuildMgr::kLoading);
    cards_[k] =
        screens::ItemComponent::createWarTarget(shown.name, shown.value, shown.flag, shown.shortForm, screen_.f);
    cards_[k]->setPosition(places[k]);
    addChild(cards_[k], 1);
    cards_[k]->setUnselected();
    cardIds_[k] = shown.id;
    nameMissing_[k] = shown.nameMissing;
  }
}

// --- Troops -----------------------------------------------------------------------------------

void UIWarLayer::updateTroopDetail() {
  simulation::PlayerMgr& p = player();
  for (int k = 0; k < kTroops; ++k) {
    troopCounts_[static_cast<std::size_t>(k)]->setString(shortAmount(p.getItem(kFirstTroopItem + k)));
  }
  updatePosition();  // a count's width sets its scale
}

// --- Battles ----------------------------------------------------------------------------------

void UIWarLayer::startBattle() {
  if (services_.showBattle) services_.showBattle();
  player().screen().hideLoading();
}

void UIWarLayer::startBattleFail() {
  player().screen().answerMsg(kTired);  // the answer to the tap on a card, shown at once
  player().screen().hideLoading();
}

// --- Per frame ----------------------------------------------------------------------------------

void UIWarLayer::update(float dt) {
  if (!isVisibleInTree()) return;
  refreshButton_->updateRefreshTime(dt);
  oneSecond_ += dt;
  if (oneSecond_ <= 1.0f) return;
  updateName();
  oneSecond_ = 0;
}

void UIWarLayer::updateName() {
  clan::GuildMgr& g = guild();
  for (std::size_t k = 0; k < kCards; ++k) {
    if (!nameMissing_[k] || cardIds_[k] == 0) continue;
    const WarTarget* target = war().getWarTarget(cardIds_[k]);
    if (target == nullptr || !g.haveName(cardIds_[k])) continue;
    cards_[k]->updateWithWarTarget(g.getMemberName(cardIds_[k]), target->armySize);
    nameMissing_[k] = false;
  }
  for (auto& row : rows_) {
    if (row->isNameKnown() || !g.haveName(row->getAttackerId())) continue;
    row->setName(g.getMemberName(row->getAttackerId()));
  }
}

}  // namespace war::ui
