/*
 * Drives the hair manager through a fixture that joins it to a real key store, a settable clock, a
 * player and three recorders standing at its outgoing interfaces. A test acts on the manager, then
 * checks its state and what reached the recorders. Persistence is tested by calling restart(),
 * which builds a new manager over the same store, clock and scratch folder, so whatever the new
 * one knows was read back. Tests of stored values write raw keys first and restart afterwards,
 * because values are read when the manager starts. Two plain tests at the side check pure
 * functions: the upload variant for a cell count and the hair level for a god-power level.
 */
#include "hair/PixmanMgr.h"
#include "net/protocol/HairShapes.h"
#include "simulation/GuildListener.h"
#include "simulation/MainGameListener.h"
#include "simulation/PlayerMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "engine/support/ScratchDir.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

using namespace hair;

namespace {

// Levels: 1 is 4 × 3 cells of 10 pixels, 2 is 6 × 5 of 8. Palette: three colours.
const char* const kLevels = R"([[1,"bg1",0,4,3,10,[1,2],[0,1],30,40],[2,"bg2",0,6,5,8,[0],[0],0,0],
  [3,"bad",0,16,3,10,[],[],0,0],[4,"bad",0,4]])";
// A row is an id, then red, green and blue, then six attribute increments. The last row carries
// only three increments and must be refused, which is why the tests count three colours. The 256
// in the second row is there to show that a channel keeps its low 8 bits.
const char* const kPalette = R"([[11,255,0,0,[1,0,0,0,0,2]],[12,0,256,7,[0,1,0,0,0,0]],[13,1,2,3,[0,0,3,0,1,0]],
  [14,1,2,3,[1,2,3]]])";

// Keeps what the manager would send, in order, so that a test can check both the content and the
// number of requests.
struct PacketRecorder : HairPacket {
  struct Upload {
    int index, width, height, x, y;
    std::vector<int> cells;
    int level;
  };
  std::vector<Upload> uploads;
  int tradeListRequests = 0;
  // The three unnamed values are dropped; the last argument is kept as the level.
  void sendHairShape(int index, int width, int height, int x, int y, const std::vector<int>& cells, std::uint32_t,
                     std::uint32_t, std::uint32_t, int d) override {
    uploads.push_back({index, width, height, x, y, cells, d});
  }
  void getTradeHair(int) override { ++tradeListRequests; }
  std::vector<std::vector<long>> hairRequests;
  std::vector<std::tuple<int, float, int, float>> trades;
  // A fixed stamp, so that buyItem below can check that the manager passes on the packet's own
  // time and not the clock's.
  std::uint32_t getTimeStamp() override { return 1234; }
  void getHairShapeByID(int count, const std::vector<long>& ids) override {
    EXPECT_EQ(count, static_cast<int>(ids.size()));
    hairRequests.push_back(ids);
  }
  void buyItem(std::uint32_t t, int type, float count, int st, float sc) override {
    EXPECT_EQ(t, 1234u);
    trades.emplace_back(type, count, st, sc);
  }
};

// Ids in `known` count as already named. A test fills the set first, and the manager should then
// ask only for the other owners.
struct GuildRecorder : simulation::GuildListener {
  std::set<std::uint32_t> known;
  std::vector<std::uint32_t> asked;
  bool haveName(std::uint32_t id) override { return known.count(id) != 0; }
  void addRequestName(std::uint32_t id) override { asked.push_back(id); }
};

struct MainRecorder : simulation::MainGameListener {
  std::vector<int> attention;
  void showTabAttention(int tab) override { attention.push_back(tab); }
};

// The store, clock, player, folder and recorders live for the whole test, while the manager may be
// replaced several times.
class PixmanMgrTest : public ::testing::Test {
protected:
  static constexpr std::uint32_t kNow = 1700000000;

  // The random generator is seeded so that runs repeat. The clock and the player must be ready
  // before restart(), which hands their addresses to the manager.
  PixmanMgrTest() {
    zkextension::ZkMath::seed(5);
    clock.setServerTime(kNow);
    simulation::PlayerMgr::Services ps;
    ps.deviceClock = [] { return kNow; };
    player = std::make_unique<simulation::PlayerMgr>(std::move(ps));
    restart();
  }

  // Replaces the manager as a new program start would. The old one is destroyed first, so two
  // managers never work on the store at once. Pointers taken from the old manager, such as hairs,
  // offers or its listener, are invalid afterwards. The level and palette tables and the three
  // recorders belong to the new object and have to be given again.
  PixmanMgr& restart() {
    hair.reset();
    PixmanMgr::Services s;
    s.store = &store.mgr();
    s.clock = &clock;
    s.player = player.get();
    s.writableDir = files.path();
    // Doubles the sizes on screen: a level 1 cell of 10 pixels becomes 20 points wide.
    s.imageScale = 2.0f;
    hair = std::make_unique<PixmanMgr>(std::move(s));
    rapidjson::Document levels, palette;
    levels.Parse(kLevels);
    palette.Parse(kPalette);
    hair->loadPixmanSettings(levels);
    hair->loadHairColorSettings(palette);
    hair->setPacket(&packet);
    hair->setGuild(&guild);
    hair->setMainGame(&main);
    return *hair;
  }

  simtest::TestStore store;
  testsupport::ScratchDir files;
  zkextension::UtilMgr clock;
  std::unique_ptr<simulation::PlayerMgr> player;
  PacketRecorder packet;
  GuildRecorder guild;
  MainRecorder main;
  // Declared last and so destroyed first, while the store, clock, player and recorders it holds
  // raw pointers to still exist.
  std::unique_ptr<PixmanMgr> hair;
};

}  // namespace

TEST_F(PixmanMgrTest, CatalogueRowsAndPalette) {
  ASSERT_NE(hair->getPixmanSetting(1), nullptr);
  ASSERT_NE(hair->getPixmanSetting(2), nullptr);
  EXPECT_EQ(hair->getPixmanSetting(3), nullptr);  // the malformed rows were refused
  EXPECT_EQ(hair->getPixmanSetting(0), nullptr);
  const PixmanSetting* l1 = hair->getPixmanSetting(1);
  EXPECT_EQ(l1->getImagePath(), "pixman/bg1.png");
  EXPECT_EQ(l1->getCellImage(), "pixman/hair_10.png");
  EXPECT_FLOAT_EQ(l1->getAnchorX(), 30);
  EXPECT_EQ(l1->getPointsX(), (std::vector<int>{1, 2}));
  EXPECT_EQ(hair->getColorCount(), 3);
  // getColorIndex counts from 0, so 1 gives the second row, id 12. getColor and getColorSetting
  // count from 1, because 0 on a canvas means an empty cell.
  EXPECT_EQ(hair->getColorIndex(1), 12);
  EXPECT_EQ(hair->getColor(2).g, 0);  // 256: the low 8 bits
  EXPECT_EQ(hair->getColor(2).b, 7);
  EXPECT_EQ(hair->getColorSetting(3)->getId(), 13);
  // Numbers outside 1 to 3 fall back to the first row instead of returning null.
  EXPECT_EQ(hair->getColorSetting(0)->getId(), 11);
  EXPECT_EQ(hair->getColorSetting(4)->getId(), 11);
}

TEST_F(PixmanMgrTest, CanvasNodeHasOneTintedSpritePerCell) {
  auto node = hair->createDrawNode();
  ASSERT_TRUE(node);
  EXPECT_FLOAT_EQ(hair->getCellSize(), 20.0f);
  ASSERT_EQ(hair->getCellSprites().size(), 12u);
  EXPECT_EQ(hair->canvas().usedCount(), 12);
  // A sprite's tag is row × columns + column, the same as its index in the sprite list: 2 × 4 + 3
  // = 11. With 20-point cells, column 3 and row 2 put it at (60, 40).
  engine::Node* last = node->getChildByTag(2 * 4 + 3);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last, hair->getCellSprites()[11].get());
  EXPECT_FLOAT_EQ(last->getPosition().x, 60.0f);
  EXPECT_FLOAT_EQ(last->getPosition().y, 40.0f);
  EXPECT_EQ(last->getColor().r, 255);
  EXPECT_EQ(last->getColor().g, 0);
  int c = 0, r = 0;
  // The canvas covers 80 × 60 points. 79.9 / 20 still falls in column 3 and 59.9 / 20 in row 2,
  // while x = 80 is already outside and sets both outputs to -1.
  hair->getGridColRow(node.get(), engine::Vec2(79.9f, 59.9f), c, r);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(r, 2);
  hair->getGridColRow(node.get(), engine::Vec2(80.0f, 10.0f), c, r);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);

  // Colour 0 is the eraser. The sprite of an erased cell stays in the list and is only hidden.
  hair->setColor(0);
  EXPECT_EQ(hair->drawWithColRow(node.get(), nullptr, 3, 2), 0);
  EXPECT_FALSE(last->isVisible());
  hair->setColor(3);
  EXPECT_EQ(hair->drawWithColRow(node.get(), nullptr, 3, 2), 3);  // allowance 1, 11 used
  EXPECT_EQ(hair->drawWithColRow(node.get(), nullptr, 0, 0), 0);  // recolour
  EXPECT_EQ(hair->getCellSprites()[0]->getColor().b, 3);
  // A failed call must also empty the sprite list, or sprites of the former level would remain.
  hair->setLv(9);
  EXPECT_FALSE(hair->createDrawNode());  // no such level
  EXPECT_TRUE(hair->getCellSprites().empty());
}

TEST_F(PixmanMgrTest, OwnHairGetsItsIdAndIsStored) {
  hair->setHairID(5);  // no own hair yet: nothing
  EXPECT_TRUE(hair->getOwnHairList().empty());
  hair->createDrawNode();
  hair->setColor(0);
  // Erasing from left to right is never refused, since the full row below keeps the neighbours
  // joined. Eight cells remain, so the saved rectangle is 4 × 2.
  for (int c = 0; c < 4; ++c) hair->drawWithColRow(nullptr, nullptr, c, 2);  // clear the top row
  hair->setColor(2);
  hair->drawWithColRow(nullptr, nullptr, 1, 1);
  hair->saveMyPixman();
  ASSERT_NE(hair->getMyHair(), nullptr);
  // Until the server gives an id, the own hair is found under the unsent id. setHairID then makes
  // the same object available under the new one.
  EXPECT_EQ(hair->getHair(PixmanHair::kUnsentId), hair->getMyHair());
  EXPECT_EQ(hair->getMyHair()->width, 4);
  EXPECT_EQ(hair->getMyHair()->height, 2);
  hair->setGridCount(6);
  // Five ids arrive but the list holds four, so the oldest, 101, drops out. The own hair carries
  // the latest, 105.
  for (long id : {101L, 102L, 103L, 104L, 105L}) hair->setHairID(id);
  EXPECT_EQ(hair->getOwnHairList(), (std::vector<long>{102, 103, 104, 105}));
  EXPECT_EQ(hair->getHair(105), hair->getMyHair());

  store.reopen();
  restart();
  ASSERT_NE(hair->getMyHair(), nullptr);
  EXPECT_EQ(hair->getMyHair()->id, 105);
  EXPECT_EQ(hair->getHair(105), nullptr);  // not in the table at load
  EXPECT_EQ(hair->getGridCount(), 6);
  EXPECT_EQ(hair->getOwnHairList(), (std::vector<long>{102, 103, 104, 105}));
  // A canvas made after the restart starts from the stored hair, not from a full one: colour 2 is
  // back at (1, 1) and the cleared top row is still empty.
  hair->createDrawNode();
  EXPECT_EQ(hair->canvas().cell(1, 1), 2);
  EXPECT_EQ(hair->canvas().cell(1, 2), 0);
  EXPECT_EQ(hair->canvas().usedCount(), 8);
}

// The painted rectangle goes up in the smallest variant that holds its cells; nothing painted,
// nothing sent.
TEST_F(PixmanMgrTest, SendingTheHairUploadsThePaintedRectangleInTheVariantThatHoldsIt) {
  // A new canvas of level 1 is 4 × 3 cells of colour 1: 12 cells need the 24-cell variant.
  hair->createDrawNode();
  ASSERT_TRUE(hair->sendHair());
  ASSERT_EQ(packet.uploads.size(), 1u);
  EXPECT_EQ(packet.uploads[0].index, 1);
  EXPECT_EQ(packet.uploads[0].width, 4);
  EXPECT_EQ(packet.uploads[0].height, 3);
  EXPECT_EQ(packet.uploads[0].cells, std::vector<int>(12, 1));
  EXPECT_EQ(packet.uploads[0].level, 1);

  hair->setColor(0);
  // In this order no erase splits the drawing: the rows above join what is left, and the last row
  // shrinks from one end. The last cell has no neighbours, so it may go too.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) hair->drawWithColRow(nullptr, nullptr, c, r);
  EXPECT_FALSE(hair->sendHair());  // nothing painted: nothing sent
  EXPECT_EQ(packet.uploads.size(), 1u);

  // On an empty canvas the first cell needs no neighbour, and the starting allowance of 1 covers
  // it.
  hair->setColor(2);
  hair->drawWithColRow(nullptr, nullptr, 1, 1);
  ASSERT_TRUE(hair->sendHair());
  ASSERT_EQ(packet.uploads.size(), 2u);
  EXPECT_EQ(packet.uploads[1].index, 0);  // one cell: the 8-cell variant
  EXPECT_EQ(packet.uploads[1].width, 1);
  EXPECT_EQ(packet.uploads[1].x, 1);
  EXPECT_EQ(packet.uploads[1].y, 1);
  EXPECT_EQ(packet.uploads[1].cells, (std::vector<int>{2}));
  // sendHair() also makes the painted cells the own hair; saveMyPixman() was not called here.
  EXPECT_EQ(hair->getMyHair()->pixels, (std::vector<int>{2}));
}

// The pairs sit on both sides of a limit: 8 cells still fit variant 0 and 9 need variant 1, 200
// fit variant 7 and 201 fit none, which gives -1.
TEST(HairShapes, TheSmallestVariantThatHoldsTheCells) {
  const std::pair<std::size_t, int> cases[] = {{1, 0},  {8, 0},   {9, 1},   {24, 1},  {25, 2},  {48, 3},
                                               {49, 4}, {120, 5}, {121, 6}, {200, 7}, {201, -1}};
  for (auto [cells, index] : cases) EXPECT_EQ(net::protocol::hairShapeIndex(cells), index) << cells;
}

// Sums start at 1 and add the increments of each filled cell. Twelve cells of colour 1 give 12 × 1
// + 1 = 13 and 12 × 2 + 1 = 25. Colours 3 and 2 together add 0,1,3,0,1,0. An unknown hair leaves
// six ones, so a caller always gets a full array.
TEST_F(PixmanMgrTest, AttributeSums) {
  hair->createDrawNode();
  int out[kAttributeCount];
  hair->getMyHairColorCount(out);
  // Twelve cells of colour 1 (increments 1,0,0,0,0,2).
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{13, 1, 1, 1, 1, 25}));
  hair->addPixmanHair(1, 77, 2, 1, 0, 0, {3, 2});
  hair->getPixmanHairColorCount(77, out);
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{1, 2, 4, 1, 2, 1}));
  hair->getPixmanHairColorCount(78, out);
  EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

// Seven noted ids go out as five and two. Sending clears the notes, so the state returns to -1 and
// a second call has nothing to send and returns false.
TEST_F(PixmanMgrTest, DownloadsAreRequestedFiveAtATime) {
  for (long id = 1; id <= 7; ++id) hair->addHairID(id * 10);
  hair->addHairID(10);  // already noted
  EXPECT_TRUE(hair->requestHairData());
  ASSERT_EQ(packet.hairRequests.size(), 2u);
  EXPECT_EQ(packet.hairRequests[0], (std::vector<long>{10, 20, 30, 40, 50}));
  EXPECT_EQ(packet.hairRequests[1], (std::vector<long>{60, 70}));
  EXPECT_EQ(hair->getHairRequestState(10), -1);
  EXPECT_FALSE(hair->requestHairData());
  hair->addPixmanHair(2, 30, 1, 1, 3, 4, {1});
  EXPECT_EQ(hair->getHairRequestState(30), 2);
  hair->addHairID(30);  // held now: not noted again
  EXPECT_EQ(hair->getHairRequestState(30), 2);
  hair->addPixmanHair(2, 0, 1, 1, 0, 0, {1});      // id 0: nothing
  // A 2 × 2 rectangle needs four cells and only two are given, so the hair is not kept.
  hair->addPixmanHair(2, 31, 2, 2, 0, 0, {1, 2});  // cells do not fill the rectangle
  EXPECT_EQ(hair->getHair(0), nullptr);
  EXPECT_EQ(hair->getHair(31), nullptr);
  EXPECT_EQ(hair->getHair(30)->y, 4);
}

// Without own hair the answer is 0. With two ids the weights are 1 and 2, so the newer one should
// come up in two thirds of the draws; 0.03 is about 3.5 standard deviations at 3000 draws.
TEST_F(PixmanMgrTest, RandomHairFavoursTheNewest) {
  EXPECT_EQ(hair->getRandomHairID(), 0);
  hair->createDrawNode();
  hair->saveMyPixman();
  hair->setHairID(1);
  hair->setHairID(2);
  int second = 0;
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    const long id = hair->getRandomHairID();
    ASSERT_TRUE(id == 1 || id == 2);
    second += id == 2;
  }
  EXPECT_NEAR(static_cast<double>(second) / n, 2.0 / 3.0, 0.03);
}

TEST_F(PixmanMgrTest, LevelUpMarksTheHairTab) {
  hair->lvUp();
  EXPECT_EQ(hair->getLv(), 2);
  EXPECT_TRUE(hair->isNewLv());
  EXPECT_EQ(main.attention, std::vector<int>{8});
  EXPECT_EQ(hair->listener()->getHairLevel(), 2);
  // The mark for a new level survives a restart although the level itself does not, and
  // setResetNewLv() has to clear the stored mark as well.
  restart();
  EXPECT_TRUE(hair->isNewLv());
  EXPECT_EQ(hair->getLv(), 1);  // the level is not stored
  hair->setResetNewLv();
  restart();
  EXPECT_FALSE(hair->isNewLv());
}

// The result is limited to 1 up to the level count, and the lower bound wins: level 9 of 6 gives
// 6, level 0 gives 1, and 3 with no levels at all still gives 1.
TEST(HairLevelRule, TheHairLevelIsTheGodPowerLevelUpToTheHighestLevelDrawn) {
  struct Case {
    int godLevel, levelCount, hairLevel;
  };
  const Case cases[] = {{1, 6, 1}, {2, 6, 2}, {5, 6, 5}, {6, 6, 6}, {9, 6, 6}, {0, 6, 1}, {3, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(PixmanMgr::hairLevelForGodPower(c.godLevel, c.levelCount), c.hairLevel)
        << c.godLevel << " of " << c.levelCount;
}

// Through the simulation's face: each god-power level reached raises the hair level to it (the
// fixture draws two levels), marks the hair tab once, and a lower level never takes it back.
TEST_F(PixmanMgrTest, TheHairLevelFollowsTheGodPowerLevel) {
  simulation::HairListener* link = hair->listener();
  link->followGodPowerLevel(1);
  EXPECT_EQ(hair->getLv(), 1);
  EXPECT_TRUE(main.attention.empty());
  link->followGodPowerLevel(2);
  EXPECT_EQ(hair->getLv(), 2);
  EXPECT_TRUE(hair->isNewLv());
  EXPECT_EQ(main.attention, std::vector<int>{PixmanMgr::kHairTab});
  // 7 is cut to the fixture's two levels, which is the level already held, so neither call changes
  // it or marks the tab again.
  link->followGodPowerLevel(7);  // past the last level drawn
  link->followGodPowerLevel(1);
  EXPECT_EQ(hair->getLv(), 2);
  EXPECT_EQ(main.attention.size(), 1u);
  EXPECT_EQ(link->getHairLevel(), 2);
}

// A saved hair is kept while its age is below 604800 seconds, seven days. Entry 41 is one second
// short of that and stays; entry 42 has reached it, so both its record and its picture go.
TEST_F(PixmanMgrTest, SavedHairsExpireAndTheirPicturesAreDeleted) {
  zkextension::EncryptMgr& s = store.mgr();
  s.setLongForKey("hairsavecount", 2);
  s.setLongForKey("hairsave_0", 41);
  s.setLongForKey("hairsave_0_time", static_cast<long>(kNow) - 604799);
  s.setIntegerForKey("hairsave_0_w", 3);
  s.setFloatForKey("hairsave_0_x", 1.5f);
  s.setLongForKey("hairsave_1", 42);
  s.setLongForKey("hairsave_1_time", static_cast<long>(kNow) - 604800);
  // Real files are needed here, as the deletion is checked on disk.
  for (long id : {41L, 42L}) std::ofstream(files.file(PixmanMgr::getPixmanFilename(id))) << "png";
  restart();
  ASSERT_EQ(hair->getSavedHairs().size(), 1u);
  EXPECT_EQ(hair->getSavedHairs().at(41).width, 3);
  EXPECT_FLOAT_EQ(hair->getSavedHairs().at(41).x, 1.5f);
  EXPECT_TRUE(std::filesystem::exists(files.file("p1x41.png")));
  EXPECT_FALSE(std::filesystem::exists(files.file("p1x42.png")));
  hair->addHairID(41);  // remembered: not downloaded again
  EXPECT_EQ(hair->getHairRequestState(41), -1);
  restart();  // the picture is already gone: nothing fails
  EXPECT_EQ(hair->getSavedHairs().size(), 1u);
}

TEST_F(PixmanMgrTest, HeadsAndFileNames) {
  EXPECT_TRUE(hair->isHairSpriteFrameReady(3));
  EXPECT_EQ(hair->getLvHead(), "pixman/pixhead_00.png");
  EXPECT_EQ(PixmanMgr::getPixmanFilename(123456), "p1x123456.png");
}

// Stored counts and numbers may be anything, and loading must neither fail nor allocate by them.
// Negative counts become 0, and a count of 10^12 yields only the entries that exist. Of six own
// ids the last four are kept, NaN becomes 0, 1e300 is held to INT_MAX, and text where a type
// number belongs reads as 0.
TEST_F(PixmanMgrTest, AbsurdStoredValuesLoadToASaneState) {
  zkextension::EncryptMgr& s = store.mgr();
  s.setLongForKey("hair_my", 9);
  s.setIntegerForKey("hair_my_w", 100000);  // no canvas is that wide: no allocation, no hair
  s.setIntegerForKey("hair_my_h", 100000);
  s.setIntegerForKey("hair_gridcount", -5);
  s.setLongForKey("hairtradecount", 1000000000000L);
  s.setLongForKey("tradehair_0", 66);
  s.setLongForKey("tradehair_0_acid", 5);
  s.setIntegerForKey("refreshtradecount", -4);
  s.setLongForKey("hairsavecount", 1000000000000L);
  s.setIntegerForKey("ohaircount", 9);
  for (int i = 0; i < 6; ++i) s.setLongForKey("ohair_" + std::to_string(i), 500 + i);
  // The offers are dated now so that they are young enough to be restored; otherwise the bad
  // numbers in them would not be read back.
  s.setLongForKey("td_time", static_cast<long>(kNow));
  s.setDoubleForKey("td_count_0", std::nan(""));
  s.setDoubleForKey("td_scount_0", 1e300);
  s.setStringForKey("td_type_1", "gold");
  restart();
  EXPECT_EQ(hair->getMyHair(), nullptr);
  EXPECT_EQ(hair->getGridCount(), 0);
  ASSERT_EQ(hair->getAllTradeHair().size(), 1u);
  EXPECT_EQ(hair->getRefreshCount(), 0);
  EXPECT_TRUE(hair->getSavedHairs().empty());
  EXPECT_EQ(hair->getOwnHairList(), (std::vector<long>{502, 503, 504, 505}));
  ASSERT_EQ(hair->getTradeDetail().size(), 4u);
  EXPECT_EQ(hair->getTradeDetail()[0]->count, 0);
  EXPECT_EQ(hair->getTradeDetail()[0]->sourceCount, INT_MAX);
  EXPECT_EQ(hair->getTradeDetail()[1]->type, 0);
  // The canvas starts afresh.
  hair->createDrawNode();
  EXPECT_EQ(hair->canvas().usedCount(), 12);
}

// --- Trade ---------------------------------------------------------------------------------------------

TEST_F(PixmanMgrTest, OffersAreMadeFromTheScarcestResources) {
  simulation::PlayerState& st = player->mutableState();
  st.limit = {1000, 1000, 1000, 1000, 100, 100, 100, 200, 200};
  st.jobs[5] = 450;    // population fill 450 / 500 = 0.9
  st.amount[1] = 200;  // food 0.2
  st.amount[2] = 500;  // production 0.5
  for (int round = 0; round < 50; ++round) {
    // Moving the clock one second a round shows that each generation stamps its own time.
    clock.setServerTime(kNow + static_cast<std::uint32_t>(round));
    hair->genTradeDetail();
    const auto& offers = hair->getTradeDetail();
    ASSERT_EQ(offers.size(), 4u);
    for (int i = 0; i < 3; ++i) {
      const TradeDetail& boost = *offers[static_cast<std::size_t>(i)];
      EXPECT_EQ(boost.type, 247 + i);
      ASSERT_GE(boost.count, 0);
      ASSERT_LE(boost.count, 2);
      EXPECT_EQ(boost.sourceType, 254);
      // The three boost sizes 0, 1 and 2 cost 1, 2 and 5.
      EXPECT_EQ(boost.sourceCount, boost.count == 2 ? 5 : boost.count + 1);
    }
    const TradeDetail& resource = *offers[3];
    EXPECT_EQ(resource.type, 251);
    EXPECT_EQ(resource.sourceType, 253);
    // Production and food run at the same pace (both clamped to 1 per second): rate 1, so the
    // price is 2 to 4 times the amount, and never more than the price resource holds.
    EXPECT_LE(resource.count, 900);
    // The lowest amount is a price of 600 at four per unit, 150, less one for rounding.
    EXPECT_GE(resource.count, 600 / 4 - 1);
    EXPECT_LE(resource.sourceCount, 1000);
    // The bounds are a little wider than 2 and 4 because both counts are whole numbers: 600 paid
    // for 149 is already 4.027.
    const double ratio = static_cast<double>(resource.sourceCount) / resource.count;
    EXPECT_GE(ratio, 1.97);
    EXPECT_LE(ratio, 4.03);
    EXPECT_FALSE(resource.bought);
    EXPECT_EQ(hair->getLastDetailTime(), static_cast<long>(kNow) + round);
  }
}

TEST_F(PixmanMgrTest, APriceAboveTheLimitShrinksBothSides) {
  simulation::PlayerState& st = player->mutableState();
  st.limit = {1000, 1000, 100, 1000, 100, 100, 100, 200, 200};
  st.jobs[5] = 450;
  st.amount[1] = 100;  // food 0.1: received
  st.amount[2] = 50;   // production 0.5 of a limit of 100: paid
  for (int round = 0; round < 30; ++round) {
    hair->genTradeDetail();
    const TradeDetail& resource = *hair->getTradeDetail()[3];
    ASSERT_EQ(resource.type, 251);
    ASSERT_EQ(resource.sourceType, 253);
    // Any 400 to 900 food at 2 to 4 production each is above the limit of 100.
    EXPECT_GE(resource.sourceCount, 59);
    // The payment lies between 60 and 90 of the limit of 100, with one unit of slack below. The
    // amount received follows from it: 90 at two per unit is 45, and 59 at four per unit is 14.
    EXPECT_LE(resource.sourceCount, 90);
    EXPECT_LE(resource.count, 45);
    EXPECT_GE(resource.count, 14);
  }
}

// Offers live for 600 seconds from their generation. The restart at 599 restores them without
// renewing their time, so one second later they are gone.
TEST_F(PixmanMgrTest, OffersAreRestoredForJustUnderTenMinutes) {
  hair->genTradeDetail();
  hair->getTradeDetail()[3]->bought = true;
  hair->saveTradeDetail(3);
  // Copied by value, because the restart destroys the offer it comes from.
  const auto stored = hair->getTradeDetail()[3]->count;
  clock.setServerTime(kNow + 599);
  restart();
  ASSERT_EQ(hair->getTradeDetail().size(), 4u);
  EXPECT_TRUE(hair->getTradeDetail()[3]->bought);
  EXPECT_EQ(hair->getTradeDetail()[3]->count, stored);
  clock.setServerTime(kNow + 600);
  restart();
  EXPECT_TRUE(hair->getTradeDetail().empty());
}

TEST_F(PixmanMgrTest, FirstStartHasNoOffers) {
  EXPECT_TRUE(hair->getTradeDetail().empty());
}

TEST_F(PixmanMgrTest, ExchangeRatesFromProductionAndFromTheServer) {
  EXPECT_DOUBLE_EQ(hair->getExchangeRate(251, 253), 1.0);  // an empty village: all clamped to 1
  // Rates from the server lose their fraction, 2000.9 becoming 2000, and NaN is not entered at
  // all. The trade rate is the second type's rate over the first's: 500 / 2000 = 0.25.
  hair->setExchangeRate(251, 2000.9);
  hair->setExchangeRate(253, 500);
  hair->setExchangeRate(252, std::nan(""));
  EXPECT_EQ(hair->getExchangeRateTable().at(251), 2000);
  EXPECT_EQ(hair->getExchangeRateTable().count(252), 0u);
  EXPECT_FLOAT_EQ(hair->getTradeRate(251, 253), 0.25f);
}

// Both ways in, the manager's own call and the simulation's listener, must end in the same packet
// call.
TEST_F(PixmanMgrTest, TradesAndBattleCoinsAreReported) {
  hair->buyItem(251, 300.0, 253, 120.0);
  hair->listener()->buyItem(254, 5, 0, 0);
  ASSERT_EQ(packet.trades.size(), 2u);
  EXPECT_EQ(packet.trades[0], std::make_tuple(251, 300.0f, 253, 120.0f));
  EXPECT_EQ(std::get<0>(packet.trades[1]), 254);
}

TEST_F(PixmanMgrTest, TradedHairsArePagedAndStored) {
  guild.known = {501};
  // Six offers make pages of four, two and none. Owner 501 already has a name, so only the other
  // five are asked for.
  for (long i = 1; i <= 6; ++i) hair->addTradeHair(i * 100, 500 + i);
  hair->addTradeHair(0, 999);  // id 0: nothing
  EXPECT_EQ(hair->getAllTradeHair().size(), 6u);
  EXPECT_EQ(guild.asked, (std::vector<std::uint32_t>{502, 503, 504, 505, 506}));
  EXPECT_TRUE(hair->completeAddTradeHair());  // the six hairs are downloaded
  EXPECT_EQ(packet.hairRequests.size(), 2u);
  EXPECT_EQ(hair->getTradeHair().size(), 4u);
  EXPECT_TRUE(hair->refreshTradeHair());
  auto page = hair->getTradeHair();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]->hairId, 500);
  EXPECT_EQ(page[1]->ownerId, 506);
  EXPECT_TRUE(hair->refreshTradeHair());
  EXPECT_TRUE(hair->getTradeHair().empty());
  hair->completeAddTradeHair();  // stores the refresh count as well

  // The third refresh asks for a new list, which replaces this one from its first page.
  EXPECT_FALSE(hair->refreshTradeHair());
  EXPECT_EQ(packet.tradeListRequests, 1);
  EXPECT_TRUE(hair->getAllTradeHair().empty());
  EXPECT_EQ(hair->getRefreshCount(), 0);
  hair->addTradeHair(700, 507);
  hair->completeAddTradeHair();
  ASSERT_EQ(hair->getTradeHair().size(), 1u);
  EXPECT_EQ(hair->getTradeHair()[0]->hairId, 700);

  for (long i = 1; i <= 5; ++i) hair->addTradeHair(i * 100, 500 + i);
  // The page must be turned before completeAddTradeHair(), which stores the refresh count the
  // restart is expected to find.
  hair->refreshTradeHair();
  hair->completeAddTradeHair();
  restart();
  EXPECT_EQ(hair->getAllTradeHair().size(), 6u);
  EXPECT_EQ(hair->getRefreshCount(), 1);
  EXPECT_EQ(hair->getHairRequestState(100), -1);  // no download note at load
  guild.asked.clear();
  guild.known = {501, 502, 503};
  hair->requestMissingName();
  // The names are asked for in list order: 507 was added first, and 501 to 503 are known by now.
  EXPECT_EQ(guild.asked, (std::vector<std::uint32_t>{507, 504, 505}));
}

TEST_F(PixmanMgrTest, RandomHairFrequenciesFollowTheWeightsOneToN) {
  // Entry j (oldest first) has weight j + 1 out of n(n + 1) / 2. With a fixed seed and 6000 draws
  // per list, each frequency must lie within four binomial standard deviations of its weight.
  hair->createDrawNode();
  hair->saveMyPixman();
  struct Row {
    long newId;
    std::vector<long> list;
  };
  const Row rows[] = {
      {10, {10}},
      {20, {10, 20}},
      {30, {10, 20, 30}},
      {40, {10, 20, 30, 40}},
      {50, {20, 30, 40, 50}},  // the oldest gave way
  };
  zkextension::ZkMath::seed(31337);
  const int draws = 6000;
  for (const Row& row : rows) {
    // The rows build on one another: each adds one id to the list left by the row before.
    hair->setHairID(row.newId);
    ASSERT_EQ(hair->getOwnHairList(), row.list);
    std::map<long, int> seen;
    for (int i = 0; i < draws; ++i) ++seen[hair->getRandomHairID()];
    const double n = static_cast<double>(row.list.size());
    int total = 0;
    for (std::size_t j = 0; j < row.list.size(); ++j) {
      const double p = static_cast<double>(j + 1) / (n * (n + 1) / 2);
      const double sd = std::sqrt(draws * p * (1 - p));
      const int got = seen[row.list[j]];
      total += got;
      // For four entries the expected counts are 600, 1200, 1800 and 2400; the first has a
      // deviation of about 23, so it may be off by 93. A single entry has p = 1 and deviation 0,
      // where the 0.5 keeps the tolerance above zero.
      EXPECT_NEAR(got, draws * p, std::max(4 * sd, 0.5)) << "entry " << j << " of " << row.list.size();
    }
    EXPECT_EQ(total, draws) << "an id outside the list was drawn";
  }
}
