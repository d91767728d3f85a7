#include "simulation/support/SimulationFixture.h"

#include "host/Cipher.h"
#include "zkextension/ZkMath.h"

#include <rapidjson/document.h>

namespace simtest {

std::optional<std::string> CipherHost::encrypt(const std::string& key, const host::Bytes& data,
                                               const host::Bytes& vector) {
  return host::cipher::encryptText(key, data, vector);
}
std::optional<std::string> CipherHost::decrypt(const std::string& key, const std::string& cipherText,
                                               const host::Bytes& vector) {
  return host::cipher::decryptText(key, cipherText, vector);
}
std::optional<bool> CipherHost::tryDecrypt(const std::string& key, const std::string& cipherText,
                                           const host::Bytes& vector) {
  return host::cipher::decryptText(key, cipherText, vector).has_value();
}
std::optional<host::Bytes> CipherHost::sha256(const host::Bytes& data) {
  return host::cipher::sha256(data);
}
std::optional<host::Bytes> CipherHost::sha512(const host::Bytes& data) {
  return host::cipher::sha512(data);
}

TestStore::TestStore() {
  host::install(&host_);
  open();
}

TestStore::~TestStore() {
  store_.reset();
  engine_.reset();
  host::install(nullptr);
}

void TestStore::open() {
  engine_ = std::make_unique<engine::UserDefault>(dir_.path(), engine::UserDefault::kFileName, fs_);
  store_ = std::make_unique<zkextension::EncryptMgr>();
  store_->setEnabled(true);
  store_->setDerivedKeyEnabled(true);
  store_->setMigrationEnabled(true);
  store_->setEngineStore(engine_.get());
  store_->setKey("simulation-test-key");
  store_->init();
}

void TestStore::reopen() {
  store_.reset();
  engine_.reset();
  open();
}

void TestStore::reopenOn(engine::FileSystem* fs) {
  fs_ = fs;
  reopen();
}

// Items (29 columns): id, group, name, second name, icon, build time, costs (food, water,
// production, prayer, population), five spare integers, limits raised (food, water, production,
// prayer, population), attack, hit points, two spare decimals, picture x, y, scale, rotation.
//   1, 2, 3  tools of the food, water and production jobs (groups 4, 5, 6)
//   4, 7     troops (group 3); 7 takes 30 s a unit
//   16       a fortification (group 8), upkeep
//   23       a building (group 2): +10 food, water, production, +5 prayer, +5 population
//   24       a large building (group 2): +100 of each limit
//   25       an upkeep item of no rule group (0)
// Technologies (18 columns): id, name, second name, picture, prerequisites, items, bonuses
// (water, food, production, fourth, fifth, percent), tap bonus, time, costs.
//   1  no prerequisite, unlocks 23 and 24, food +20 %, 60 s
//   2  needs 1, unlocks 4 and 7, water +10 %, production −20 % (ignored), fourth +5 %, tap +2, 120 s
//   3  needs 1 and 2, unlocks 16, production +50 %, 300 s
//   4  no prerequisite, no bonus, 10 s
static const char* const kCatalogueJson = R"({"d":[
 [],
 [[0,"t_r0","r0.png"],[1,"t_r1","r1.png"],[2,"t_r2","r2.png"],[3,"t_r3","r3.png"],[4,"t_r4","r4.png"],
  [5,"t_r5","r5.png"],[6,"t_r6","r6.png"],[7,"t_r7","r7.png"],[8,"t_r8","r8.png"]],
 [[0,"t_p0","p0.png"],[1,"t_p1","p1.png"],[2,"t_p2","p2.png"],[3,"t_p3","p3.png"],[4,"t_p4","p4.png"],[5,"t_p5","p5.png"]],
 [[1,4,"t_i1","t_i1d","i1.png",10,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0.5,1.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [2,5,"t_i2","t_i2d","i2.png",10,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0.5,1.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [3,6,"t_i3","t_i3d","i3.png",10,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0,0.5,1.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [4,3,"t_i4","t_i4d","mapitem/i4.png",20,5,0,5,0,0,0,0,0,0,0,0,0,0,0,0,5.5,10.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [7,3,"t_i7","t_i7d","mapitem/i7.png",30,5,0,5,0,0,0,0,0,0,0,0,0,0,0,0,8.5,12.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [16,8,"t_i16","t_i16d","i16.png",100,0,0,50,0,0,0,0,0,0,0,0,0,0,0,0,50.5,100.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [23,2,"t_i23","t_i23d","i23.png",60,20,20,20,0,0,0,0,0,0,0,10,10,10,5,5,0.5,0.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [24,2,"t_i24","t_i24d","i24.png",600,0,0,200,0,0,0,0,0,0,0,100,100,100,100,100,0.5,0.5,0.5,0.5,0.5,0.5,1.5,0.5],
  [25,0,"t_i25","t_i25d","i25.png",5,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0.5,0.5,0.5,0.5,0.5,0.5,1.5,0.5]],
 [[1,"t_t1","t_t1d","t1.png",[],[23,24],0,20,0,0,0,0,60,10,10,10,0,0],
  [2,"t_t2","t_t2d","t2.png",[1],[4,7],10,0,-20,5,0,2,120,10,10,10,0,0],
  [3,"t_t3","t_t3d","t3.png",[1,2],[16],0,0,50,0,0,0,300,10,10,10,0,0],
  [4,"t_t4","t_t4d","t4.png",[],[],0,0,0,0,0,0,10,10,10,10,0,0]],
 [], [], [], [], [], []
]})";

std::unique_ptr<catalogue::GameSettingMgr> makeCatalogue() {
  return catalogue::GameSettingMgr::createFromJsonText(kCatalogueJson);
}

// State id, prerequisite, automatic, last step.
const char* const kTutorialRowsJson = R"([
  [3,0,1,2],[4,3,1,1],[7,4,1,1],[8,0,0,1],[9,0,0,1],[10,0,0,1],[11,0,0,1],[13,0,0,1],[15,0,0,1],
  [16,0,0,1],[17,0,0,1],[18,0,0,1],[20,8,1,1]
])";

// Not read, state, step, text.
const char* const kTutorialTextsJson = R"([
  [0,3,1,"Tap [1] for food"],[0,3,2,"More<br>food"],[0,4,1,"Tap [2]"],[0,7,1,"Open [5]"],
  [0,8,1,"A store is full"],[0,9,1,"Research opens"],[0,10,1,"A technology!"],[0,18,1,"Pray"],
  [0,20,1,"After eight"]
])";

int Recorder::count(const std::string& name) const {
  const auto it = calls.find(name);
  return it == calls.end() ? 0 : it->second;
}

SimulationTest::SimulationTest() : catalogue(makeCatalogue()) {
  zkextension::ZkMath::seed(12345);
  clock_.setServerTime(kStart);
  tutorial = std::make_unique<simulation::TutorialMgr>(&store.mgr());
  newPlayer();
}

SimulationTest::~SimulationTest() {
  player.reset();
}

simulation::PlayerMgr& SimulationTest::newPlayer() {
  player.reset();
  simulation::PlayerMgr::Services services;
  services.catalogue = catalogue.get();
  services.store = &store.mgr();
  services.clock = &clock_;
  services.tutorial = tutorial.get();
  services.deviceClock = [this] { return deviceNow; };
  player = std::make_unique<simulation::PlayerMgr>(std::move(services));
  player->setResourceBar(&rec);
  player->setManagementPanel(&rec);
  player->setVillageView(&rec);
  player->setWarScreen(&rec);
  player->setMainGame(&rec);
  player->setGuild(&rec);
  player->setWar(&rec);
  player->setPacket(&rec);
  player->setHair(&rec);
  return *player;
}

simulation::PlayerMgr& SimulationTest::playerWithAccount() {
  player->setAccountName("Tester");
  player->updateName();
  return *player;
}

void SimulationTest::loadTutorialRows() {
  rapidjson::Document rows;
  rows.Parse(kTutorialRowsJson);
  tutorial->loadSettings(rows);
  rapidjson::Document texts;
  texts.Parse(kTutorialTextsJson);
  tutorial->loadStringSettings(texts);
}

}  // namespace simtest
