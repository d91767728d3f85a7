/*
 * Lays out nine resource rows, keeps them up to date from the player manager and answers taps on
 * them. onEnter settles which player and catalogue to use, builds the rows on the first entry and
 * registers the layer as the player's resource bar; onExit and the destructor undo the
 * registration. refreshResource and refreshSpeed read the player only while built_ and registered_
 * are both set, and push amounts, ratios and rates into the rows.
 */
#include "screens/UILayer.h"

#include "screens/ResourceExplanations.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMath.h"

namespace screens {

namespace {

struct RowPlace {
  float x;      // fraction of the window width
  float yDown;  // distance below the top edge, in units of s
  float width;  // fraction of the window width
};

constexpr std::array<RowPlace, UILayer::kRows> kPlaces{{
    {0.0f, 20, 0.5f},
    {0.5f, 20, 0.5f},
    {0.0f, 45, 0.5f},
    {0.5f, 45, 0.5f},
    {0.0f, 70, 0.333f},
    {0.333f, 70, 0.334f},
    {0.667f, 70, 0.333f},
    {0.0f, 95, 0.667f},
    {0.667f, 95, 0.333f},
}};

constexpr int kPopulation = 0, kFood = 1, kProduction = 2, kWater = 3, kPrayer = 7, kGold = 8;

}  // namespace

engine::RefPtr<UILayer> UILayer::create() {
  return engine::createWithInit<UILayer>();
}

UILayer::~UILayer() {
  unregister();
}

void UILayer::unregister() {
  if (!registered_) return;
  // Clearing the flag first makes a second call do nothing, as when the destructor follows onExit.
  registered_ = false;
  // The process player may be gone already when the scene ends after the managers.
  if (processPlayer_ && simulation::PlayerMgr::peekMgr() != player_) return;
  player_->setResourceBar(nullptr);
}

bool UILayer::init() {
  if (!ZkLayer::init()) return false;
  setTouchEnabled(true);
  setSwallowsTouches(false);
  return true;
}

void UILayer::setSources(simulation::PlayerMgr* player, const catalogue::GameSettingMgr* catalogue) {
  player_ = player;
  catalogue_ = catalogue;
}

void UILayer::onEnter() {
  ZkLayer::onEnter();
  // A player given through setSources leaves processPlayer_ false, so unregister doesn't compare
  // it with the process instance.
  if (!player_) {
    player_ = simulation::PlayerMgr::sharedMgr();
    processPlayer_ = true;
  }
  if (!catalogue_) catalogue_ = catalogue::GameSettingMgr::sharedMgr();
  if (!built_) build();
  player_->setResourceBar(this);
  registered_ = true;
}

void UILayer::onExit() {
  unregister();
  ZkLayer::onExit();
}

void UILayer::build() {
  built_ = true;
  auto* context = zkextension::appContext();
  const float s = context ? context->getDimensionFactor() : 1.0f;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  for (int i = 0; i < kRows; ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Rows 0 to 3 get a rate label; refreshSpeed reads this flag to skip the rest.
    showRate_[index] = i < 4 ? 1 : 0;
    const catalogue::ResourceSetting* record = catalogue_ ? catalogue_->getResource(i) : nullptr;
    const RowPlace& place = kPlaces[index];
    auto row = ResourceComponent::create(engine::Size(win.width * place.width, 20 * s),
                                         record ? record->getNameId() : std::string(),
                                         record ? record->getIcon() : std::string(), 12 * s, showRate_[index] != 0);
    row->setPosition(win.width * place.x, win.height - place.yDown * s);
    addChild(row);
    rows_[index] = row;
  }
  // refreshResource still sets this bar's width, so the bar is hidden rather than left out.
  rows_[kGold]->getBar()->setVisible(false);
  // Until the first refresh the bars show a random fill.
  for (auto& row : rows_) row->setPercent(zkextension::ZkMath::randomFloat(0, 1));
}

void UILayer::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
  if (!isVisible()) return;
  // The part-by-part pass covers just the rows, so another child would not be drawn by it; a
  // differing child count falls back to the ordinary visit.
  if (!built_ || getChildrenCount() != rows_.size()) {
    ZkLayer::visit(renderer, parentTransform);
    return;
  }
  const engine::AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  draw(renderer, transform);
  std::array<engine::AffineTransform, kRows> rowTransforms;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rowTransforms[i] = transform.concat(rows_[i]->getNodeToParentTransform());
  }
  using Part = ResourceComponent::Part;
  for (Part part : {Part::Backgrounds, Part::Bars, Part::Icons, Part::Texts}) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      // visitPart doesn't look at the row's own visibility, so it is checked here.
      if (rows_[i]->isVisible()) rows_[i]->visitPart(renderer, rowTransforms[i], part);
    }
  }
}

void UILayer::update(float) {
  refreshResource();
}

void UILayer::refreshResource() {
  if (!built_ || !registered_) return;
  for (int i = 0; i < kRows; ++i) {
    ResourceComponent* row = rows_[static_cast<std::size_t>(i)].get();
    const double r = player_->getResource(i);
    const double l = player_->getResourceLimit(i);
    if (i == kPrayer) {
      // The prayer research costs, out of its store; the bar is the god power's experience.
      row->setValue(r, l);
      // For example, 30 of 120 experience fills a quarter of the bar, whatever the prayer store
      // holds.
      row->setPercent(static_cast<float>(player_->getGodPowerExp() / player_->getGodPowerNextExp()));
      continue;
    }
    // Stores show their limit; faith, happiness and morale are out of 100, gold has no store.
    if (i == kPopulation || i == kFood || i == kProduction || i == kWater)
      row->setValue(r, l);
    else
      row->setValue(r);
    row->setPercent(static_cast<float>(r / l));
    // Food and water blink red at zero and yellow at the limit, population and production blink
    // only at the limit, and the rows left over stay at rest.
    if (i == kFood || i == kWater) {
      if (r == 0) {
        row->setEmpty();
        if (r == l) row->setFull();
      } else if (r == l) {
        row->setFull();
      } else {
        row->setNormal();
      }
    } else if (i == kPopulation || i == kProduction) {
      if (r == l)
        row->setFull();
      else
        row->setNormal();
    } else {
      row->setNormal();
    }
  }
}

void UILayer::refreshSpeed() {
  if (!built_ || !registered_) return;
  for (int i = 0; i < kRows; ++i) {
    if (!showRate_[static_cast<std::size_t>(i)]) continue;
    ResourceComponent* row = rows_[static_cast<std::size_t>(i)].get();
    row->setSpeed(player_->getResourcePerSec(i));
    // The bar follows too, but the amount text and the blink state wait for refreshResource.
    row->setPercent(static_cast<float>(player_->getResource(i) / player_->getResourceLimit(i)));
  }
}

void UILayer::godPowerLevelUp() {
  if (built_) rows_[kPrayer]->showLvUpEffect();
}

bool UILayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A tap on a row says what its resource is for; anything else passes on.
  if (!built_ || !registered_ || !isVisible()) return false;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  for (int i = 0; i < kRows; ++i) {
    const ResourceComponent* row = rows_[static_cast<std::size_t>(i)].get();
    // The rectangle is in the layer's coordinates, like p. A tap in the 5s gap between two lines
    // hits no row and returns false.
    const engine::Rect area(row->getPosition(), row->getRowSize());
    if (!area.containsPoint(p)) continue;
    player_->screen().answerMsg(resourceExplanation(i));
    return true;
  }
  return false;
}

}  // namespace screens
