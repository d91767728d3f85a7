/*
 * Lays out the row of tab buttons, keeps their pictures and tints in step with selection and
 * unlocking, and routes touches to callbacks. init installs default hooks, which the setters can
 * replace before onEnter first builds the nodes. updateTabButton asks the gate and caches the
 * answers; touches read only that cache, so it must run again after an unlock or a change of gate.
 * A touch selects nothing by itself: calling setSelect is left to the callback.
 */
#include "app/UITabLayer.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "services/SoundMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

namespace {
// Higher than the buttons' 1 and the marks' 2, so that pushed screens stand over them.
constexpr int kSubLayerZOrder = 1000;
// Indexed by tab number. The hair entry must stay last, since updateTabButton hides the button at
// kTabs - 1 while it is locked.
constexpr const char* kBases[UITabLayer::kTabs] = {"ico/btn/btn_clicker",  "ico/btn/btn_pop",     "ico/btn/btn_home",
                                                   "ico/btn/btn_weapon",   "ico/btn/btn_war",     "ico/btn/btn_clan",
                                                   "ico/btn/btn_research", "ico/btn/btn_setting", "ico/btn/btn_hair"};

float dimensionFactor() {
  auto* context = zkextension::appContext();
  return context ? context->getDimensionFactor() : 1.0f;
}
}  // namespace

engine::RefPtr<UITabLayer> UITabLayer::create() {
  return engine::createWithInit<UITabLayer>();
}

engine::RefPtr<engine::Scene> UITabLayer::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

std::string UITabLayer::imageBase(int tab) {
  return tab >= 0 && tab < kTabs ? kBases[tab] : std::string();
}

bool UITabLayer::init() {
  if (!ZkLayer::init()) return false;
  gate_ = [](int tab) { return simulation::TutorialMgr::sharedMgr()->isTabUnlocked(tab); };
  logoShowing_ = [] { return false; };
  effects_ = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  return true;
}

void UITabLayer::onEnter() {
  ZkLayer::onEnter();
  // Entering again keeps the nodes, the selection and the marks as they are.
  if (built_) return;
  built_ = true;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  stack_.attach(this, this, kSubLayerZOrder);
  const float f = dimensionFactor();
  const float w = engine::Director::getInstance()->getWinSize().width;
  for (int i = 0; i < kTabs; ++i) {
    const auto k = static_cast<std::size_t>(i);
    pictures_[k] = imageBase(i) + "00.png";
    buttons_[k] = zkextension::ZkNodeFactory::sprite(pictures_[k]);
    if (auto* texture = buttons_[k]->getTexture()) texture->setAliasTexParameters();
    // Centre of slot i: with w = 360 each slot is 40 wide, so tab 0 stands at 20 and tab 8 at 340.
    const float x = (static_cast<float>(i) + 0.5f) * w / kTabs;
    buttons_[k]->setPosition(x, 20 * f);
    addChild(buttons_[k], 1);
    attention_[k] = zkextension::ZkNodeFactory::sprite("ui/ui_attention.png");
    attention_[k]->setScale(2);
    attention_[k]->setPosition(x - 10 * f, 30 * f);
    attention_[k]->setVisible(false);
    addChild(attention_[k], 2);
  }
  attention_[kTabs - 1]->setVisible(false);
  setSelect(0);
  updateTabButton();  // locked tabs are grey from the start
  active();
}

void UITabLayer::updateTabButton() {
  for (int i = 0; i < kTabs; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // With no gate set, every tab counts as locked.
    unlocked_[k] = gate_ && gate_(i);
    if (buttons_[k]) buttons_[k]->setColor(unlocked_[k] ? engine::Color3B::white() : kLockedTint);
  }
  // The hair tab shows only once it is unlocked (its slot waits empty until then).
  if (buttons_[kTabs - 1]) buttons_[kTabs - 1]->setVisible(unlocked_[kTabs - 1]);
}

void UITabLayer::showPicture(int tab, const char* suffix) {
  const auto k = static_cast<std::size_t>(tab);
  const std::string name = imageBase(tab) + suffix;
  pictures_[k] = name;
  if (buttons_[k]) zkextension::ZkNodeFactory::setPicture(buttons_[k].get(), name);
}

void UITabLayer::setSelect(int tab) {
  if (tab < 0 || tab >= kTabs) return;
  // selected_ starts at -1, so the first call has no old tab to set back.
  if (selected_ >= 0 && selected_ != tab) showPicture(selected_, "00.png");
  showPicture(tab, "01.png");
  selected_ = tab;
}

void UITabLayer::showAttention(int tab) {
  if (auto* mark = getAttention(tab)) mark->setVisible(true);
}

void UITabLayer::hideAttention(int tab) {
  if (auto* mark = getAttention(tab)) mark->setVisible(false);
}

engine::Sprite* UITabLayer::getButton(int tab) const {
  return tab >= 0 && tab < kTabs ? buttons_[static_cast<std::size_t>(tab)].get() : nullptr;
}

engine::Sprite* UITabLayer::getAttention(int tab) const {
  return tab >= 0 && tab < kTabs ? attention_[static_cast<std::size_t>(tab)].get() : nullptr;
}

void UITabLayer::playEffect(int id) {
  if (effects_) effects_(id);
}

bool UITabLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || (logoShowing_ && logoShowing_())) return false;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  bool toldLocked = false;
  for (int i = 0; i < kTabs; ++i) {
    engine::Sprite* button = buttons_[static_cast<std::size_t>(i)].get();
    if (!button || !button->isVisible()) continue;
    engine::Rect area = button->getBoundingBox();
    // The origin moves by one margin and the size grows by two, so the box widens evenly: x from
    // 100 to 140 becomes 95 to 145.
    area.origin.x -= kTouchMargin;
    area.origin.y -= kTouchMargin;
    area.size.width += 2 * kTouchMargin;
    area.size.height += 2 * kTouchMargin;
    if (!area.containsPoint(p)) continue;
    if (isUnlocked(i)) {
      playEffect(kConfirmEffect);
      if (callback_) callback_(i);
      return true;
    }
    // The loop goes on because the widened boxes of neighbours can overlap, and an unlocked one
    // may still claim the touch. The sound plays for each locked hit, but toldLocked keeps the
    // callback to the first.
    playEffect(kRefuseEffect);
    if (!toldLocked && lockedCallback_) lockedCallback_(i);
    toldLocked = true;
  }
  return false;
}

// Pops the top screen whichever layer reports and whatever its code.
void UITabLayer::onSubLayerCallback(zkextension::ZkLayer*, int) {
  stack_.pop();
}

}  // namespace app
