/*
 * Builds real player, clan, war and battle managers over one test store and one settable clock,
 * then opens the war screen on them. The constructor makes the managers, SetUp the headless scene,
 * and open() the screen, so the input helpers work only after open(). Input given in layer
 * coordinates is turned into world coordinates before it is sent as touches. Targets and records
 * go in through the war manager, while the lambdas and packet members record what the screen and
 * managers send out.
 */
#include "screens/war/support/WarScreenFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "zkextension/TextMgr.h"

#include <cmath>

namespace wartest {

namespace {

// The troop items as the shipped catalogue lists them: id and picture.
const std::pair<int, const char*> kTroopItems[] = {
    {4, "mapitem/wpn_club.png"},           {5, "mapitem/wpn_bronzesword.png"}, {6, "mapitem/wpn_sling.png"},
    {7, "mapitem/wpn_shortbow.png"},       {8, "mapitem/wpn_ironsword.png"},   {9, "mapitem/wpn_longbow.png"},
    {10, "mapitem/wpn_crossbow.png"},      {11, "mapitem/wpn_firebow.png"},    {12, "mapitem/wpn_horse.png"},
    {13, "mapitem/wpn_armouredhorse.png"}, {14, "mapitem/wpn_greatsword.png"}, {15, "mapitem/wpn_catapult.png"},
};

// Item rows have 29 columns: id, group, name, second name, icon, build time, five costs, five
// spare integers, five limits, attack, hit points, two spare decimals, picture x, y, scale,
// rotation.
std::string itemRow(int id, int group, const std::string& icon) {
  const std::string n = std::to_string(id);
  // Both names come from the id, so id 4 gives t_i4 and t_i4d. Everything after the icon is fixed,
  // so all items share attack 10 and hit points 30.
  return "[" + n + "," + std::to_string(group) + ",\"t_i" + n + "\",\"t_i" + n + "d\",\"" + icon +
         "\",20,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10.0,30.0,0.5,0.5,0.5,0.5,1.5,0.5]";
}

}  // namespace

std::unique_ptr<catalogue::GameSettingMgr> makeScreenCatalogue() {
  std::string items;
  // The first item has no comma before it and the wall row brings its own, which keeps the JSON
  // list valid.
  for (const auto& [id, icon] : kTroopItems) items += (items.empty() ? "" : ",") + itemRow(id, 3, icon);
  items += "," + itemRow(23, 2, "ico/item/itm_wall.png");
  const std::string json = std::string(R"({"d":[
 [],
 [[0,"t_r0","ico/resource/ico_pop.png"],[1,"t_r1","ico/resource/ico_food.png"],
  [2,"t_r2","ico/resource/ico_product.png"],[3,"t_r3","ico/resource/ico_water.png"],
  [4,"t_r4","ico/resource/ico_faith.png"],[5,"t_r5","ico/resource/ico_god.png"],
  [6,"t_r6","ico/resource/ico_victory.png"],[7,"t_r7","ico/resource/ico_god.png"],
  [8,"t_r8","ico/resource/ico_gold.png"]],
 [[0,"t_p0","p0.png"],[1,"t_p1","p1.png"],[2,"t_p2","p2.png"],[3,"t_p3","p3.png"],[4,"t_p4","p4.png"],[5,"t_p5","p5.png"]],
 [)") + items + R"(],
 [], [], [], [], [], [], []
]})";
  return catalogue::GameSettingMgr::createFromJsonText(json);
}

// The order matters: the player needs the catalogue, the clan manager needs the player, and
// restartWar() uses all three.
WarScreenTest::WarScreenTest() {
  zkextension::TextMgr::purgeMgr();
  clock.setServerTime(kNow);
  catalogue = makeScreenCatalogue();
  simulation::PlayerMgr::Services ps;
  ps.catalogue = catalogue.get();
  ps.deviceClock = [] { return kNow; };
  player = std::make_unique<simulation::PlayerMgr>(std::move(ps));
  player->setMainGame(&main);
  player->setPacket(&playerLink);

  clan::GuildMgr::Services gs;
  gs.store = &store.mgr();
  gs.clock = &clock;
  gs.player = player.get();
  gs.deviceClock = [] { return kNow; };
  guild = std::make_unique<clan::GuildMgr>(std::move(gs));
  guild->setPacket(&guildPacket);

  restartWar();
}

// The old battle manager goes first because it points at the war manager. An open screen would
// keep raw pointers to both old managers.
void WarScreenTest::restartWar() {
  battle.reset();
  war.reset();
  war::WarMgr::Services ws;
  ws.store = &store.mgr();
  ws.clock = &clock;
  ws.catalogue = catalogue.get();
  ws.player = player.get();
  ws.deviceClock = [] { return kNow; };
  war = std::make_unique<war::WarMgr>(std::move(ws));
  war->setPacket(&warPacket);
  war->setGuild(guild->listener());

  war::BattleMgr::Services bs;
  bs.catalogue = catalogue.get();
  bs.player = player.get();
  battle = std::make_unique<war::BattleMgr>(bs);
  // The two managers refer to each other, so they are linked only once both exist.
  battle->setTargetSource(war.get());
  war->setBattle(battle.get());
}

// The managers hold pointers to packet members declared after them, which default destruction
// would destroy first; the explicit resets avoid that.
WarScreenTest::~WarScreenTest() {
  battle.reset();
  war.reset();
  guild.reset();
  player.reset();
  zkextension::TextMgr::purgeMgr();
}

// The design size is read here, so a test with another screen size must set it before this runs.
void WarScreenTest::SetUp() {
  scene = enginetest::startHeadlessScene(designWidth, designHeight);
  mainLayer = engine::Node::create();
  scene->addChild(mainLayer);
}

// Runs before the destructor, so the screen is released while its managers still exist. A test
// that never called open() has no screen to remove.
void WarScreenTest::TearDown() {
  if (screen) screen->removeFromParent();
  screen = nullptr;
  mainLayer = nullptr;
  scene = nullptr;
  engine::Director::resetInstance();
}

war::ui::UIWarLayer& WarScreenTest::open(bool wide, bool show, bool pad) {
  war::ui::UIWarLayer::Services s;
  s.war = war.get();
  s.battle = battle.get();
  s.player = player.get();
  s.catalogue = catalogue.get();
  s.guild = guild.get();
  s.effect = [this](int id) { effects.push_back(id); };
  s.now = [this] { return clock.getTime(); };
  // Clamped because an unsigned difference would wrap: at kNow, a stamp of kNow + 5 gives 0 and
  // kNow - 100 gives 100.
  s.timeStampDiff = [this](std::uint32_t t) { return clock.getTime() > t ? clock.getTime() - t : 0u; };
  s.showBattle = [this] { ++battlesShown; };
  s.wide = wide;
  s.pad = pad;
  s.dimensionFactor = factor;
  screen = war::ui::UIWarLayer::create(warArea(), std::move(s));
  mainLayer->addChild(screen);
  frames(1);
  if (show) screen->showWarLayer();
  return *screen;
}

void WarScreenTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

void WarScreenTest::seconds(float t) {
  // Rounded, not truncated: 2.1f * 60 falls just under 126 and would lose a frame.
  frames(static_cast<int>(std::lround(t * 60)));
}

void WarScreenTest::setClock(std::uint32_t t) {
  // Counted from kNow, not from the last setting. The managers' deviceClock stays at kNow.
  clock.setServerTime(kNow + t);
}

void WarScreenTest::tapAt(const engine::Vec2& layerPoint) {
  enginetest::tapAt(screen->convertToWorldSpace(layerPoint));
}

void WarScreenTest::tapCard(int k) {
  const screens::ItemComponent* card = screen->getCard(k);
  // A failed assertion leaves only this helper; the calling test continues.
  ASSERT_NE(card, nullptr);
  tapAt(screen->convertToNodeSpace(card->convertToWorldSpace(engine::Vec2(-10, 0))));
}

void WarScreenTest::tapWarButton(std::size_t row) {
  ASSERT_LT(row, screen->getRows().size());
  const war::ui::RecordNode* node = screen->getRows()[row].get();
  tapAt(screen->rowPointToLayer(node, node->getWarButton()->getPosition()));
}

void WarScreenTest::drag(const engine::Vec2& from, const engine::Vec2& to, int steps) {
  enginetest::dragBetween(screen->convertToWorldSpace(from), screen->convertToWorldSpace(to), steps);
}

void WarScreenTest::receiveTargets(const std::vector<std::pair<std::uint32_t, double>>& targets) {
  for (const auto& [id, army] : targets) {
    war->createWarTarget(id, army, 0, "");
    // Refreshes only when the war manager reports the request complete, so two awaited targets
    // cause one refresh, after the second.
    if (war->completeWarTarget(id)) war->runLayerRefresh();
  }
}

void WarScreenTest::addRecord(std::uint32_t attacker, std::uint32_t age, int resource, std::int32_t amount,
                              bool finished, int flag) {
  // The age counts from kNow even after setClock(): age 700 is stamped 1699999300, which still
  // fits the signed type.
  war->addWarRecord(attacker, static_cast<std::int32_t>(kNow - age), flag, "RAD", 120, resource, amount, false,
                    finished);
}

}  // namespace wartest
