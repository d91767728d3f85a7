// The clan screen's set-up, its links to the managers, the clan list page, the per-frame
// update, the name refresh and the join failures.
#include "screens/clan/UIGuildLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "net/PacketMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace clan::ui {

namespace {
constexpr float kTouchMargin = 5.0f;
constexpr int kEffectTap = 8;
}  // namespace

engine::RefPtr<UIGuildLayer> UIGuildLayer::create(const engine::Rect& rect) {
  return create(rect, Services());
}

engine::RefPtr<UIGuildLayer> UIGuildLayer::create(const engine::Rect& rect, Services services) {
  return engine::createWithInit<UIGuildLayer>(rect, std::move(services));
}

UIGuildLayer::~UIGuildLayer() {
  // The field holds this layer as its delegate, so the link is cut in case something else keeps
  // the field alive longer.
  if (textField_) textField_->setDelegate(nullptr);
}

bool UIGuildLayer::init(const engine::Rect& rect, Services services) {
  if (!ZkLayer::init()) return false;
  services_ = std::move(services);
  rect_ = rect;
  auto* context = zkextension::appContext();
  // A value set in Services wins, then the application context; with neither, the factor is 1 and
  // the layout type 0, which counts as not wide.
  f_ = services_.dimensionFactor.value_or(context ? context->getDimensionFactor() : 1.0f);
  const int layout = context ? context->getLayoutType() : 0;
  wide_ = services_.wide.value_or(layout >= 1 && layout <= 3);
  width_ = engine::Director::getInstance()->getWinSize().width;
  visibleRows_ = visibleRows(wide_);
  rowHeight_ = rowHeight(wide_, f_);
  defaultShortForm_ = getShortForm(kDefaultName, "");

  setTouchEnabled(true);
  buildListPage();
  buildCreatePage();
  buildClanPage();
  buildTextField();
  // showPage touches all three pages, so it has to come after they are built.
  showPage(kModeList);
  setActive(true);
  return true;
}

// --- Managers -------------------------------------------------------------------------------

GuildMgr& UIGuildLayer::guild() {
  // The manager found is stored in services_, so later calls keep using the same one.
  if (!services_.guild) services_.guild = GuildMgr::sharedMgr();
  return *services_.guild;
}

simulation::PlayerMgr& UIGuildLayer::player() {
  if (!services_.player) services_.player = simulation::PlayerMgr::sharedMgr();
  return *services_.player;
}

void UIGuildLayer::effect(int id) {
  if (services_.effect)
    services_.effect(id);
  else
    services::SoundMgr::sharedMgr()->playEffect(id);
}

std::uint32_t UIGuildLayer::now() {
  return services_.now ? services_.now() : zkextension::UtilMgr::sharedMgr()->getTime();
}

std::uint32_t UIGuildLayer::accountId() {
  return services_.accountId ? services_.accountId() : net::PacketMgr::sharedMgr()->getAccountId();
}

engine::Node* UIGuildLayer::slideTarget() {
  engine::Node* target = services_.slideTarget ? services_.slideTarget() : nullptr;
  // Falls back to this layer both when no callback is set and when the callback returns null.
  return target ? target : this;
}

void UIGuildLayer::onEnter() {
  ZkLayer::onEnter();
  guild().setGuildLayer(this);
  registered_ = true;
  // The callback captures this, so the listener must not outlive the layer's time in the scene;
  // onExit removes it.
  keyboardListener_ = engine::EventListenerCustom::create(engine::EventDispatcher::kKeyboardHiddenEvent,
                                                          [this](engine::EventCustom*) { keyboardDidHide(); });
  getEventDispatcher()->addEventListenerWithFixedPriority(keyboardListener_, 1);
  refreshButton_->showCoin();
  scheduleUpdate();
}

void UIGuildLayer::onExit() {
  unscheduleUpdate();
  if (keyboardListener_) getEventDispatcher()->removeEventListener(keyboardListener_.get());
  keyboardListener_ = nullptr;
  // Clears the manager's link only if onEnter set it, so the manager does not go on calling a
  // layer that has left the scene.
  if (registered_) guild().setGuildLayer(nullptr);
  registered_ = false;
  ZkLayer::onExit();
}

// --- Building -------------------------------------------------------------------------------

engine::RefPtr<engine::Label> UIGuildLayer::makeLabel(const std::string& text, float size) {
  auto label = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(size, 0), text);
  return label;
}

void UIGuildLayer::fitToWidth(engine::Label* label, float width) {
  // The content size does not change with the scale, so repeated calls start from the natural
  // width again: 120 into 90 gives 0.75, and a shorter text later returns to 1. An empty label
  // stays at 1 and is never divided by.
  const float natural = label->getContentSize().width;
  label->setScale(natural > width && natural > 0 ? width / natural : 1.0f);
}

float UIGuildLayer::fieldWidth(const engine::Label* label) const {
  const engine::Node* box = label == nameLabel_.get()        ? nameBox_.get()
                            : label == shortFormLabel_.get() ? shortFormBox_.get()
                            : label == sloganLabel_.get()    ? sloganBox_.get()
                            : label == codeLabel_.get()      ? codeBox_.get()
                                                             : nullptr;
  // The text keeps 3 * f_ clear on either side of its box. A label with no box, or whose box has
  // no width, gets the share of the screen area below.
  if (box != nullptr && box->getContentSize().width > 0) return box->getContentSize().width - 6 * f_;
  return rect_.size.width * 0.7f;  // the own clan's slogan
}

engine::RefPtr<engine::Node> UIGuildLayer::makeButton(engine::Node* page, const std::string& image,
                                                      const std::string& text, const engine::Vec2& at,
                                                      engine::RefPtr<engine::Label>* labelOut) {
  auto button = zkextension::ZkNodeFactory::sprite(image);
  button->setPosition(at);
  auto label = makeLabel(text);
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Size size = button->getContentSize();
  // The label is a child of the button, so it is placed in the button's own space and moves and
  // hides with it.
  label->setPosition(size.width / 2, size.height / 2);
  // For a picture without a width the room would be negative and the label would get a negative
  // scale, so it is left unfitted.
  if (size.width > 0) fitToWidth(label.get(), size.width - 4 * f_);
  button->addChild(label);
  page->addChild(button);
  if (labelOut) *labelOut = label;
  return button;
}

bool UIGuildLayer::hit(const engine::Node* node, const engine::Vec2& p, float margin) const {
  // Testing visibility up the whole tree keeps targets on a hidden page from taking touches, since
  // showPage hides only the page node.
  if (node == nullptr || !node->isVisibleInTree() || node->getParent() == nullptr) return false;
  // The node's box in its parent's space, carried into the layer's space.
  const engine::Rect box = node->getBoundingBox();
  const engine::Node* parent = node->getParent();
  // Going through world space gives the right place however deeply the node is nested and wherever
  // its parents have moved.
  const engine::Vec2 a = convertToNodeSpace(parent->convertToWorldSpace(box.origin));
  const engine::Vec2 b =
      convertToNodeSpace(parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height)));
  // Converting may swap which corner is the lower one, so the bounds are sorted before the margin
  // is added.
  const float minX = std::min(a.x, b.x) - margin, maxX = std::max(a.x, b.x) + margin;
  const float minY = std::min(a.y, b.y) - margin, maxY = std::max(a.y, b.y) + margin;
  return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

void UIGuildLayer::buildListPage() {
  listPage_ = engine::Node::create();
  addChild(listPage_);
  const float top = rect_.getMaxY();
  const float y = top - 28 * f_;

  codeBox_ = zkextension::ZkNodeFactory::sprite("ui/ui_txtbox01b.png");
  codeBox_->setPosition(rect_.getMinX() + 0.3f * rect_.size.width, y);
  listPage_->addChild(codeBox_);
  auto caption = makeLabel("invite code");
  caption->setAnchorPoint(engine::Vec2(0.5f, 0));
  caption->setPosition(codeBox_->getPositionX(), y + codeBox_->getContentSize().height / 2 + 1);
  listPage_->addChild(caption);
  codeLabel_ = makeLabel("");
  codeLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  codeLabel_->setPosition(codeBox_->getPosition());
  listPage_->addChild(codeLabel_);

  newClanButton_ = makeButton(listPage_.get(), "ui/ui_butbox02.png", "New Clan",
                              engine::Vec2(rect_.getMinX() + 0.62f * rect_.size.width, y));

  refreshButton_ = services::RefreshButton::create(
      kRefreshPeriod, kRefreshPeriod, kRefreshPrice, [this] { refresh(); }, [] {}, true);
  refreshButton_->setPosition(rect_.getMinX() + 0.87f * rect_.size.width, y);
  services::RefreshButton::Wallet wallet;
  // The callbacks call player() when they run, so building the page does not yet look up the
  // player manager.
  wallet.gold = [this] { return player().getResource(kGold); };
  wallet.pay = [this](double n) { player().consumeResource(kGold, n); };
  wallet.alert = [this](const std::string& text) { player().screen().answerMsg(text); };
  // The gold is therefore taken when guildListArrived reports the answer, not at the tap.
  wallet.payOnAnswer = true;  // the list comes from the server
  wallet.effect = [this](int id) { effect(id); };
  wallet.showVideo = services::RefreshButton::Wallet::advertVideo;
  wallet.refusal = [this] {
    return player().isOnline() ? std::string() : std::string(simulation::PlayerMgr::kOffline);
  };
  refreshButton_->setWallet(std::move(wallet));
  listPage_->addChild(refreshButton_);

  listStatus_ = makeLabel("");
  listStatus_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  listStatus_->setAlignment(engine::TextHAlignment::Center);
  listStatus_->setPosition(rect_.getMinX() + rect_.size.width / 2, rect_.getMinY() + 0.55f * rect_.size.height);
  listPage_->addChild(listStatus_);
}

void UIGuildLayer::buildTextField() {
  textField_ = engine::TextField::create("", "Droid Sans", 12 * f_);
  textField_->setDelegate(this);
  textField_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  textField_->setVisible(false);
  // The higher order draws the field above the pages, which are added at the default order.
  addChild(textField_, 10);
}

void UIGuildLayer::showPage(int mode) {
  // Only switches what is visible: the content stays as it was last built, so callers that need
  // fresh data must fill the page themselves.
  mode_ = mode;
  listPage_->setVisible(mode == kModeList);
  createPage_->setVisible(mode == kModeCreate);
  clanPage_->setVisible(mode == kModeClan);
}

// --- Clan list --------------------------------------------------------------------------------

void UIGuildLayer::showGuild() {
  // Drops a drag in progress, as the lists it was moving may be about to be replaced; -1 means no
  // touch is held.
  dragTouch_ = -1;
  moving_ = false;
  // A clan id of 0 means the player has no clan, so the suggestions are shown instead.
  if (guild().getGuildID() != 0) {
    showPage(kModeClan);
    showMemberList();
  } else {
    showPage(kModeList);
    // The page holds its own reference to each card. Clearing the vector alone would leave the old
    // cards on screen under the new ones.
    for (auto& card : cards_) card->removeFromParent();
    cards_.clear();
    const float spacing = cardSpacing(wide_, f_);
    const float cardWidth = rect_.size.width * 0.8f;
    int i = 0;
    for (const auto& clan : guild().getSuggestGuildList()) {
      GuildComponent::Values v;
      v.clanId = clan->clanId;
      // Marks a card whose name is not cached yet, so that updateName can fill it in later.
      v.nameMissing = !guild().haveGuildName(clan->clanId);
      v.name = guild().getGuildName(clan->clanId);
      v.flagIcon = catalogue::GameSettingMgr::getFlagIcon(guild().getGuildFlag(clan->clanId));
      v.memberCount = clan->memberCount;
      v.victories = clan->win;
      v.rob = clan->rob;
      v.kills = clan->kill;
      // The card is 4 * f_ shorter than the spacing, which leaves a gap between neighbours.
      auto card = GuildComponent::create(v, cardWidth, spacing - 4 * f_);
      card->setPosition(rect_.getMinX() + rect_.size.width / 2 + 10 * f_,
                        rect_.getMinY() + 0.7f * rect_.size.height - static_cast<float>(i) * spacing);
      listPage_->addChild(card);
      cards_.push_back(card);
      ++i;
    }
    // Zero or more resumes the button's countdown from the age of the list; a negative result asks
    // for a new list straight away.
    const int left = refreshTimeLeft(now(), guild().getGuildListTime(), static_cast<int>(kRefreshPeriod));
    if (left >= 0)
      refreshButton_->setRefreshTimeLeft(static_cast<float>(left));
    else
      refresh();
    // Has to follow the loop above, because the status depends on how many cards there are.
    updateListStatus();
  }
  for (auto& table : rewardTables_) table->setVisible(false);
}

void UIGuildLayer::refresh() {
  // Offline no answer is expected, so the status must not wait for one. It is set before the
  // request so that an answer arriving during the call would not be overwritten.
  awaitingList_ = player().isOnline();
  guild().requestGuildList();
  refreshButton_->refreshCountDown();
  updateListStatus();
}

// Settles the payment and the status but makes no cards; those are built in showGuild, so the
// status here counts the cards already present.
void UIGuildLayer::guildListArrived() {
  refreshButton_->answered();  // a paid refresh is paid now that the server answered
  awaitingList_ = false;
  updateListStatus();
}

// Call this after any change to the cards, the connection or awaitingList_, as nothing here
// watches them. An empty text hides the label.
void UIGuildLayer::updateListStatus() {
  const std::string text = listStatusText(player().isOnline(), awaitingList_, cards_.size());
  listStatus_->setString(text);
  listStatus_->setVisible(!text.empty());
}

void UIGuildLayer::showGuildList() {
  showPage(kModeList);
}

// The first target hit takes the touch and true means it was used. Boxes grown by the margin can
// overlap, and between two cards the earlier, higher one then wins.
bool UIGuildLayer::touchListPage(const engine::Vec2& p) {
  if (refreshButton_->isInside(p)) {
    refreshButton_->run();
    return true;
  }
  if (hit(codeBox_.get(), p, kTouchMargin)) {
    effect(kEffectTap);
    inputMode_ = kInputCode;
    slideUp();
    return true;
  }
  if (hit(newClanButton_.get(), p, kTouchMargin)) {
    effect(kEffectTap);
    showCreateGuild();
    return true;
  }
  for (const auto& card : cards_) {
    if (hit(card.get(), p, kTouchMargin)) {
      effect(kEffectTap);
      // A tap applies to the clan at once, without asking the player to confirm.
      guild().applyGuild(card->getClanId());
      return true;
    }
  }
  return false;
}

void UIGuildLayer::joinGuildFail(std::uint32_t, int code) {
  // The loading cover goes away for every code, even one that has no message, or the player would
  // be left behind it.
  player().screen().hideLoading();
  const std::string message = joinFailMessage(code);
  if (!message.empty()) player().screen().alertMsg(message);
}

// --- Per frame ----------------------------------------------------------------------------------

void UIGuildLayer::update(float dt) {
  // While the screen is hidden the countdown stands still too; showGuild works the time left out
  // again from the list's own time.
  if (!isVisibleInTree()) return;
  refreshButton_->updateRefreshTime(dt);
  oneSecond_ += dt;
  if (oneSecond_ <= 1.0f) return;
  // The excess is dropped, so the steps below run a little less than once a second: with frames of
  // 0.25 s they run on every fifth, at 1.25.
  oneSecond_ = 0;
  updateName();
  if (guild().getGuildID() != 0) checkLadderTimes();
}

// Names may reach the manager's cache after the rows were built, so this looks again for the ones
// still missing and fills them in without rebuilding the lists.
void UIGuildLayer::updateName() {
  GuildMgr& g = guild();
  if (mode_ == kModeList) {
    for (auto& card : cards_) {
      if (!card->isNameMissing() || !g.haveGuildName(card->getClanId())) continue;
      card->setName(g.getGuildName(card->getClanId()),
                    catalogue::GameSettingMgr::getFlagIcon(g.getGuildFlag(card->getClanId())));
    }
    return;
  }
  if (mode_ != kModeClan) return;
  if (listTab_ == 2 || listTab_ == 3) updateDueLabel();
  if (listTab_ >= 1) {
    MemberRow* own = pinned_[static_cast<std::size_t>(listTab_)].get();
    const std::int32_t rank = listTab_ == 1 ? g.getVictoryRank() : listTab_ == 2 ? g.getRobRank() : g.getSlayRank();
    // Id 0 marks a pinned row made before its rank was known. Once a rank above 0 is there the row
    // gets its id, rank and value, and the id then keeps this from running again.
    if (own && own->getId() == 0 && rank > 0) {
      // The slay ladder ranks players, so its own row carries the account id; the victory and rob
      // ladders rank clans.
      own->setId(listTab_ == 3 ? accountId() : g.getGuildID());
      own->setRank(rank);
      const float value = listTab_ == 1 ? g.getVictoryValue() : listTab_ == 2 ? g.getRobValue() : g.getSlayValue();
      // The cast cuts off the fraction, so 12.9 becomes 12.
      own->setValue(static_cast<long>(value));
    }
  }
  const auto refreshRow = [&g](MemberRow& row, bool clanRow) {
    if (!row.isNameMissing()) return;
    if (clanRow) {
      if (row.getId() == 0 || !g.haveGuildName(row.getId())) return;
      // setName clears the name-missing flag and later passes skip the row, so the flag and short
      // form have to be set in this same pass.
      row.setName(g.getGuildName(row.getId()));
      const int flag = g.getGuildFlag(row.getId());
      row.setFlag(flag, catalogue::GameSettingMgr::getFlagIcon(flag), g.getGuildShorten(row.getId()));
    } else {
      if (!g.haveName(row.getId())) return;
      // Rows of players change only their name; the flag and short form stay as they were when the
      // row was built.
      row.setName(g.getMemberName(row.getId()));
    }
  };
  const bool clanTab = listTab_ == 1 || listTab_ == 2;
  for (auto& row : rows_[static_cast<std::size_t>(listTab_)]) refreshRow(*row, clanTab);
  // Member names are also kept up to date behind a ladder tab. Ladders that are not showing wait
  // until their tab is chosen.
  if (listTab_ != 0) {
    for (auto& row : rows_[0]) refreshRow(*row, false);
  }
}

}  // namespace clan::ui
