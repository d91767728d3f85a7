// PixmanMgr: construction, links, the catalogue sections, the canvas and its node, and the hairs.
// The trade half is in PixmanMgrTrade.cpp, the store in PixmanMgrSave.cpp.
#include "hair/PixmanMgr.h"
#include "net/protocol/HairShapes.h"

#include <algorithm>

#include "catalogue/GameSettingMgr.h"
#include "engine/render/SpriteFrameCache.h"
#include "simulation/GuildListener.h"
#include "simulation/MainGameListener.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace hair {

namespace {

// The constructor and the setters point packet_, guild_ and mainGame_ at these when no real link
// is given, so the methods call through them without a null check.
HairPacket noPacket;
simulation::GuildListener noGuild;
simulation::MainGameListener noMainGame;

std::unique_ptr<PixmanMgr>& instance() {
  static std::unique_ptr<PixmanMgr> mgr;
  return mgr;
}

}  // namespace

// Makes the instance on the first call. The order matters: the instance is stored in the static
// before the player is asked for, so a nested call made meanwhile finds it instead of building a
// second one.
PixmanMgr* PixmanMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    Services services;
    services.store = zkextension::EncryptMgr::sharedMgr();
    services.clock = zkextension::UtilMgr::sharedMgr();
    mgr = std::make_unique<PixmanMgr>(std::move(services));
    // Registered before the player (and with it the catalogue) is first made, so the catalogue
    // hands this instance the hair sections when it loads.
    catalogue::GameSettingMgr::setHairSettingsConsumer(mgr.get());
    mgr->setPlayer(simulation::PlayerMgr::sharedMgr());
  }
  return mgr.get();
}

// The catalogue is told to forget the instance before it is destroyed, so it is not left with a
// dangling pointer. A later sharedMgr builds and registers a new one.
void PixmanMgr::purgeMgr() {
  if (instance()) {
    catalogue::GameSettingMgr::setHairSettingsConsumer(nullptr);
  }
  instance().reset();
}

// The store is read here, while level_ is still 1 and levels_ and palette_ are empty, so nothing
// in loadData may depend on the catalogue.
PixmanMgr::PixmanMgr(Services services)
    : services_(std::move(services)), packet_(&noPacket), guild_(&noGuild), mainGame_(&noMainGame) {
  loadData();
}

PixmanMgr::~PixmanMgr() = default;

void PixmanMgr::setPacket(HairPacket* p) {
  packet_ = p != nullptr ? p : &noPacket;
}
void PixmanMgr::setGuild(simulation::GuildListener* g) {
  guild_ = g != nullptr ? g : &noGuild;
}
void PixmanMgr::setMainGame(simulation::MainGameListener* m) {
  mainGame_ = m != nullptr ? m : &noMainGame;
}

// The order of preference is the shared clock, then the supplied device clock, then the system
// time. Saved hairs and offers are aged against this value.
std::uint32_t PixmanMgr::now() const {
  if (services_.clock != nullptr) return services_.clock->getTime();
  if (services_.deviceClock) return services_.deviceClock();
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// --- Catalogue ---------------------------------------------------------------------------------------

void PixmanMgr::loadPixmanSettings(const rapidjson::Value& section) {
  if (!section.IsArray()) return;
  // A level is the 1-based place of its record in levels_, not a value read from the row. A
  // refused row leaves no gap, so the records after it move down one level.
  for (const auto& row : section.GetArray()) {
    if (auto setting = PixmanSetting::create(row)) levels_.push_back(setting);
  }
}

void PixmanMgr::loadHairColorSettings(const rapidjson::Value& section) {
  if (!section.IsArray()) return;
  // Places in palette_ are what pixel values refer to, so the row order must be kept. As with the
  // levels, a refused row leaves no gap.
  for (const auto& row : section.GetArray()) {
    if (auto setting = HairColorSetting::create(row)) palette_.push_back(setting);
  }
}

const PixmanSetting* PixmanMgr::getPixmanSetting(int level) const {
  if (level < 1 || level > static_cast<int>(levels_.size())) return nullptr;
  return levels_[static_cast<std::size_t>(level - 1)].get();
}

// Here i counts from 0, while getColor and the pixels count from 1: getColorIndex(0) is the id of
// the colour painted as 1.
int PixmanMgr::getColorIndex(int i) const {
  if (i < 0 || i >= static_cast<int>(palette_.size())) return 0;
  return palette_[static_cast<std::size_t>(i)]->getId();
}

// An index outside the palette gives the first colour; a default colour comes back only while the
// palette is empty.
engine::Color3B PixmanMgr::getColor(int k) const {
  const HairColorSetting* c = getColorSetting(k);
  return c != nullptr ? c->getColor() : engine::Color3B();
}

// --- Level ---------------------------------------------------------------------------------------------

void PixmanMgr::lvUp() {
  ++level_;
  newLevel_ = true;
  if (services_.store != nullptr) {
    services_.store->setBoolForKey("hair_newlv", true);
    services_.store->flush();
  }
  mainGame_->showTabAttention(kHairTab);
}

int PixmanMgr::hairLevelForGodPower(int godLevel, int levelCount) {
  // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in order.
  // With 10 levels, god level 14 gives 10; with no levels loaded the result is 1.
  return std::clamp(godLevel, 1, std::max(1, levelCount));
}

void PixmanMgr::followGodPowerLevel(int godLevel) {
  const int target = hairLevelForGodPower(godLevel, static_cast<int>(levels_.size()));
  if (target <= level_) return;
  // lvUp adds the last step, so a jump over several levels still marks the tab once: going from 2
  // to 5 sets 4 here and lvUp makes it 5.
  level_ = target - 1;
  lvUp();
}

void PixmanMgr::setResetNewLv() {
  newLevel_ = false;
  if (services_.store != nullptr) {
    services_.store->setBoolForKey("hair_newlv", false);
    services_.store->flush();
  }
}

// --- Canvas --------------------------------------------------------------------------------------------

void PixmanMgr::resetNode() {
  canvas_.reset();
  cellSprites_.clear();
  canvasNode_.reset();
}

// Drops the old canvas and its sprites first, so a level without a record leaves no canvas node
// behind. Pointers to the former cell sprites must not be used after this call.
engine::RefPtr<engine::Node> PixmanMgr::createDrawNode(engine::Node*) {
  resetNode();
  const PixmanSetting* record = getPixmanSetting(level_);
  if (record == nullptr) return nullptr;
  const int w = record->getWidth();
  const int h = record->getHeight();
  const float scale =
      services_.imageScale > 0.0f ? services_.imageScale : zkextension::SpriteMgr::sharedMgr()->getScaleFactor();
  // getGridColRow divides the node by this same size, so sprites and touches agree. A cell size of
  // 10 at scale 2 gives 20, which puts column 3 at x = 60.
  cellSize_ = static_cast<float>(record->getCellSize()) * scale;
  // The canvas is built before the sprites because showCell reads each cell's value from it.
  canvas_.build(w, h, myHair_.get(), getColorCount());

  canvasNode_ = engine::Node::create();
  const std::string cellImage = record->getCellImage();
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      // A missing cell picture leaves an empty sprite: the drawing still works, it shows nothing.
      auto sprite = engine::Sprite::createWithSpriteFrameName(cellImage);
      if (!sprite) sprite = engine::Sprite::create();
      if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
      sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
      sprite->setPosition(engine::Vec2(c * cellSize_, r * cellSize_));
      // The child tag, the place in cellSprites_ and the place in canvas_.cells() are all r * w +
      // c. showCell relies on the last two matching.
      canvasNode_->addChild(sprite, 0, r * w + c);
      cellSprites_.push_back(sprite);
      showCell(static_cast<std::size_t>(r * w + c));
    }
  }
  return canvasNode_;
}

// Brings one sprite in line with its canvas cell. An index outside either list is ignored, so the
// call does nothing while no canvas is built.
void PixmanMgr::showCell(std::size_t i) {
  if (i >= cellSprites_.size() || i >= canvas_.cells().size()) return;
  engine::Sprite* sprite = cellSprites_[i].get();
  const int v = canvas_.cells()[i];
  if (v == 0) {
    sprite->setVisible(false);
  } else {
    sprite->setColor(getColor(v));
    sprite->setVisible(true);
  }
}

void PixmanMgr::getGridColRow(engine::Node* canvasNode, const engine::Vec2& point, int& col, int& row) const {
  const engine::Vec2 p = canvasNode != nullptr ? canvasNode->convertToNodeSpace(point) : point;
  cellAt(p.x, p.y, canvas_.width(), canvas_.height(), cellSize_, col, row);
}

int PixmanMgr::drawWithColRow(engine::Node*, engine::Node*, int col, int row) {
  const HairCanvas::Result result = canvas_.draw(col, row, color_);
  // Only a completed stroke changes the picture, and only its own cell is refreshed. Other results
  // go back to the caller with the sprites untouched.
  if (result == HairCanvas::kDone) {
    showCell(static_cast<std::size_t>(col + canvas_.width() * row));
  }
  return result;
}

// --- Hairs -----------------------------------------------------------------------------------------------

void PixmanMgr::getMyHairColorCount(int out[kAttributeCount]) const {
  for (int k = 0; k < kAttributeCount; ++k) out[k] = 1;
  for (int v : canvas_.cells()) {
    if (v == 0) continue;
    if (const HairColorSetting* c = getColorSetting(v)) {
      for (int k = 0; k < kAttributeCount; ++k) out[k] += c->getIncrements()[static_cast<std::size_t>(k)];
    }
  }
}

// An unknown id gives 1 for each attribute, the same as a hair with nothing painted.
void PixmanMgr::getPixmanHairColorCount(long id, int out[kAttributeCount]) const {
  const PixmanHair* h = getHair(id);
  if (h == nullptr) {
    for (int k = 0; k < kAttributeCount; ++k) out[k] = 1;
    return;
  }
  const auto sums = h->getColorCount(palette_);
  for (int k = 0; k < kAttributeCount; ++k) out[k] = sums[static_cast<std::size_t>(k)];
}

PixmanHair* PixmanMgr::getHair(long id) const {
  auto it = hairs_.find(id);
  return it == hairs_.end() ? nullptr : it->second.get();
}

int PixmanMgr::getHairRequestState(long id) const {
  auto it = hairRequests_.find(id);
  return it == hairRequests_.end() ? -1 : it->second;
}

// The own hair and the table entry under kUnsentId share one object, so a change made through
// either is seen by both.
void PixmanMgr::saveMyPixman() {
  myHair_ = canvas_.toHair(level_);
  hairs_[PixmanHair::kUnsentId] = myHair_;
}

bool PixmanMgr::sendHair() {
  // Saving comes first, so the canvas has become the own hair even when the method then returns
  // false.
  saveMyPixman();
  const PixmanHair& hair = *myHair_;
  const int variant = net::protocol::hairShapeIndex(hair.pixels.size());
  if (hair.pixels.empty() || variant < 0) return false;
  // The last value carries the hair level it was painted at; the three before it are unused.
  packet_->sendHairShape(variant, hair.width, hair.height, hair.x, hair.y, hair.pixels, 0, 0, 0, hair.level);
  return true;
}

// Files the own hair under its server id as well. The id goes to the end of ownHairs_ and the
// oldest ones leave at the front; getRandomHairID depends on that order. Without an own hair the
// id is ignored.
void PixmanMgr::setHairID(long id) {
  if (!myHair_) return;
  myHair_->id = id;
  hairs_[id] = myHair_;
  ownHairs_.push_back(id);
  while (ownHairs_.size() > kOwnHairListSize) ownHairs_.erase(ownHairs_.begin());
  savePixmanHairData();
}

// Id 0 is refused because it stands for no hair elsewhere, as in getRandomHairID and the store.
// The sides are checked before they are multiplied, which keeps w * h small enough for an int. A
// hair already held under the id is replaced.
void PixmanMgr::addPixmanHair(int level, long id, int w, int h, int x, int y, const std::vector<int>& pixels) {
  if (id == 0) return;
  // A shape whose cells do not fill its rectangle cannot be drawn; it is not kept.
  if (w < 0 || h < 0 || w > PixmanSetting::kMaxSide || h > PixmanSetting::kMaxSide ||
      pixels.size() != static_cast<std::size_t>(w * h)) {
    return;
  }
  auto hair = PixmanHair::create();
  hair->id = id;
  hair->level = level;
  hair->width = w;
  hair->height = h;
  hair->x = x;
  hair->y = y;
  hair->pixels = pixels;
  hairs_[id] = hair;
  // In the request table 0 is noted, 1 is being requested and 2 is received.
  hairRequests_[id] = 2;
}

void PixmanMgr::addHairID(long id) {
  if (savedHairs_.count(id) != 0 || hairs_.count(id) != 0) return;
  // emplace leaves an existing entry alone, so noting an id twice does not reset its state.
  hairRequests_.emplace(id, 0);
}

// Takes the ids still at 0, sends them in batches and then removes them from the table; entries at
// 2 stay. Twelve ids go out as batches of 5, 5 and 2. False means nothing was waiting.
bool PixmanMgr::requestHairData() {
  std::vector<long> ids;
  for (auto& [id, state] : hairRequests_) {
    if (state == 0) {
      state = 1;
      ids.push_back(id);
    }
  }
  if (ids.empty()) return false;
  for (std::size_t i = 0; i < ids.size(); i += kHairsPerRequest) {
    const std::size_t end = std::min(ids.size(), i + kHairsPerRequest);
    std::vector<long> batch(ids.begin() + static_cast<std::ptrdiff_t>(i),
                            ids.begin() + static_cast<std::ptrdiff_t>(end));
    packet_->getHairShapeByID(static_cast<int>(batch.size()), batch);
  }
  for (long id : ids) hairRequests_.erase(id);
  return true;
}

long PixmanMgr::getRandomHairID() const {
  const long n = static_cast<long>(ownHairs_.size());
  if (n == 0) return 0;
  // Later ids are likelier, since place j owns j + 1 of the numbers. With four ids, 1 picks the
  // first, 2 and 3 the second, 4 to 6 the third and 7 to 10 the newest.
  const long r = zkextension::ZkMath::randomInt(1, n * (n + 1) / 2);
  for (long j = 0; j < n; ++j) {
    if (j * (j + 1) / 2 < r && r <= (j + 1) * (j + 2) / 2) return ownHairs_[static_cast<std::size_t>(j)];
  }
  return ownHairs_.back();
}

engine::SpriteFrame* PixmanMgr::getHairSpriteFrame(long) const {
  return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kHeadFrame);
}

// Id 42 gives p1x42.png. removeSavedHairFile finds pictures by this name, so a changed pattern
// would leave the existing files undeleted.
std::string PixmanMgr::getPixmanFilename(long id) {
  char name[40];
  std::snprintf(name, sizeof name, "p1x%ld.png", id);
  return name;
}

}  // namespace hair
