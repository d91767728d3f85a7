/*
 * Runs the game manager's start-up against a test host and checks what it leaves in the managers
 * and the engine: layout, image set, effects, store key, orientation, and the delayed texture
 * purge and scene change. A test installs the host first, because the first sharedMgr() call
 * already settles the store key; startOn() then sets the window and runs initSetting(). The
 * managers and the director are shared by the whole process, so a second start within one test
 * needs purgeManagers() in between. Delays are played out by stepping the director's main loop by
 * hand.
 */
#include "app/GameMgr.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "host/Cipher.h"
#include "services/SoundMgr.h"
#include "app/support/AppFixture.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

namespace {

using apptest::AppFixture;

class GameMgrTest : public AppFixture {};

// Sets the window, then runs the start-up sequence.
app::GameMgr* startOn(float width, float height, float dpi) {
  // Frame size and dpi go in before initSetting(), which works out the layout, image set and
  // design resolution for the window it finds.
  auto& view = engine::Director::getInstance()->getView();
  view.setFrameSize(width, height);
  view.setDpi(dpi);
  auto* game = app::GameMgr::sharedMgr();
  game->initSetting();
  return game;
}

TEST_F(GameMgrTest, PortraitPhoneStartUpSetsLayoutImageSetAndDesignResolution) {
  installHost("ab-cd");
  auto* game = startOn(1080, 1920, 440);  // a 5-inch 16:9 phone, portrait
  EXPECT_EQ(game->getLayoutType(), 1);
  EXPECT_EQ(game->getResourceType(), 2);
  EXPECT_EQ(game->getResourcePath(), "x2");
  EXPECT_EQ(game->getHigherResourcePath(), "x4");
  EXPECT_FLOAT_EQ(game->getContentScaleFactor(), 2.0f);
  // The director must hold the same factor as the game manager, 2 for the "x2" image set.
  EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 2.0f);
  EXPECT_EQ(game->getOrientationType(), 0);
  // The design size keeps the window's shape, not its pixels: 1920 / 1080 is about 1.778 and 568 /
  // 320 is 1.775.
  const auto design = engine::Director::getInstance()->getView().getDesignResolutionSize();
  EXPECT_FLOAT_EQ(design.width, 320);
  EXPECT_FLOAT_EQ(design.height, 568);
  auto* files = engine::FileUtils::getInstance();
  EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"x2"}));
  EXPECT_EQ(files->getSearchPaths().size(), 2u);
}

// The start-up numbers the ten effects by name; the sound manager adds the file extension.
TEST_F(GameMgrTest, StartUpLoadsTheTenEffectsInOrder) {
  installHost("ab-cd");
  startOn(1080, 1920, 440);
  EXPECT_EQ(services::SoundMgr::sharedMgr()->effects(),
            (std::vector<std::string>{"clicker01", "clicker02", "clicker03", "clicker04", "confirm", "disable",
                                      "godpower", "scroll", "tap", "coin01"}));
}

TEST_F(GameMgrTest, LandscapeRequestTurnsTheFrame) {
  installHost("ab-cd");
  // The recorded request takes effect in initSetting(): the 1080 by 1920 window set by startOn()
  // comes out as 1920 by 1080, and the design size swaps its sides too.
  app::GameMgr::sharedMgr()->orientationUpdate(1, false);  // before start-up: only recorded
  auto* game = startOn(1080, 1920, 440);
  EXPECT_EQ(game->getOrientationType(), 1);
  EXPECT_EQ(game->getFrameSize(), (app::SizeF{1920, 1080}));
  const auto design = engine::Director::getInstance()->getView().getDesignResolutionSize();
  EXPECT_FLOAT_EQ(design.width, 568);
  EXPECT_FLOAT_EQ(design.height, 320);
}

TEST_F(GameMgrTest, NewInstallationUsesTheDerivedKeyThenTheSeedKey) {
  installHost("ab-cd");
  auto* game = app::GameMgr::sharedMgr();
  // The hyphen is dropped and "abcd" repeats eight times to make 32 characters. Both keys are read
  // before startOn(), since opening the store replaces the one the encryption manager holds.
  EXPECT_EQ(game->getUniqueKey(), "abcdabcdabcdabcdabcdabcdabcdabcd");
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getKey(), "abcdabcdabcdabcdabcdabcdabcdabcd");
  startOn(1080, 1920, 440);
  // Opening migrates to the second-generation document under the seed-derived key.
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getDocumentName(), "_2");
  // The length alone shows the change of key: 10 characters now, 32 before the start.
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getKey().size(), 10u);
}

TEST_F(GameMgrTest, FirstGenerationDocumentUnderTheRawHostKeyIsOpenedWithIt) {
  installHost("raw-key");
  {
    // This block puts an encrypted document on disk before the test first calls sharedMgr(),
    // because that call chooses between the raw and the derived key by what the store can be
    // opened with. Written any later, the document would not be there for that choice.
    engine::UserDefault store(dir_.string());
    const std::string text = "{\"gold\":42}";
    store.setStringForKey("_1", *host::cipher::encryptText("raw-key", host::Bytes(text.begin(), text.end()), {}));
    ASSERT_TRUE(store.flush());
  }
  app::GameMgr::sharedMgr();
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getKey(), "raw-key");
  startOn(1080, 1920, 440);
  // Reading 42 after the start shows that the old document's content was carried over, not just
  // that its key was recognised.
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getIntegerForKey("gold", 0), 42);
}

TEST_F(GameMgrTest, ReturningPlayerKeepsTheStoreAcrossProcesses) {
  installHost("ab-cd");
  startOn(1080, 1920, 440);
  zkextension::EncryptMgr::sharedMgr()->setIntegerForKey("gold", 7);
  // The value has to reach the disk here, since the managers holding it in memory are dropped
  // next.
  ASSERT_TRUE(zkextension::EncryptMgr::sharedMgr()->flush());
  purgeManagers();
  // The new managers are pointed at the same folder before they start, so 7 can only come from the
  // flushed store.
  engine::FileUtils::getInstance()->setWritablePath(dir_.string());
  startOn(1080, 1920, 440);
  EXPECT_EQ(zkextension::EncryptMgr::sharedMgr()->getIntegerForKey("gold", 0), 7);
}

// With no host key both key getters return empty text, yet start-up must still leave a store that
// takes a value and writes it out.
TEST_F(GameMgrTest, HostWithoutKeyStillOpensAStore) {
  installHost(std::nullopt);
  auto* game = app::GameMgr::sharedMgr();
  EXPECT_EQ(game->getKey(), "");
  EXPECT_EQ(game->getUniqueKey(), "");
  startOn(1080, 1920, 440);
  zkextension::EncryptMgr::sharedMgr()->setIntegerForKey("gold", 3);
  EXPECT_TRUE(zkextension::EncryptMgr::sharedMgr()->flush());
}

TEST_F(GameMgrTest, DeviceNameIsPlayerAndEightDigits) {
  installHost("k");
  const std::string name = app::GameMgr::sharedMgr()->getDeviceName();
  // Six letters of "Player" and eight digits make 14 characters.
  ASSERT_EQ(name.size(), 14u);
  EXPECT_EQ(name.substr(0, 6), "Player");
  for (char c : name.substr(6)) EXPECT_TRUE(c >= '0' && c <= '9') << name;
}

struct SurfaceCase {
  // As the rows use it, 0 admits portrait surfaces only, 1 landscape only and 3 both.
  int lock;
  int width, height;
  bool accepted;
  int orientation;  // expected shown orientation afterwards
};

class GameMgrSurface : public AppFixture, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(GameMgrSurface, SurfaceChangesFollowTheLock) {
  installHost("k");
  auto* game = startOn(1080, 1920, 440);
  // The lock is set before the surface arrives because the surface is judged against it. The
  // window is still the portrait one from startOn(), which is what a refused surface must leave in
  // place.
  game->lockOrientation(GetParam().lock);
  game->nativeOnSurfaceChanged(GetParam().width, GetParam().height);
  const auto frame = engine::Director::getInstance()->getView().getFrameSize();
  if (GetParam().accepted) {
    EXPECT_FLOAT_EQ(frame.width, static_cast<float>(GetParam().width));
    EXPECT_FLOAT_EQ(frame.height, static_cast<float>(GetParam().height));
  } else {
    EXPECT_FLOAT_EQ(frame.width, 1080);
    EXPECT_FLOAT_EQ(frame.height, 1920);
  }
  EXPECT_EQ(game->getOrientationType(), GetParam().orientation);
}

// Width against height decides the orientation: 1920 by 1080 is landscape, so lock 0 refuses it
// and lock 1 takes it. The refused portrait row under lock 1 still expects orientation 0, so
// setting a lock does not by itself turn the frame.
INSTANTIATE_TEST_SUITE_P(Locks, GameMgrSurface,
                         ::testing::Values(SurfaceCase{0, 1920, 1080, false, 0},  // portrait lock refuses landscape
                                           SurfaceCase{1, 1920, 1080, true, 1}, SurfaceCase{3, 1920, 1080, true, 1},
                                           SurfaceCase{1, 1080, 1920, false, 0},  // landscape lock refuses portrait
                                           SurfaceCase{3, 720, 1280, true, 0},    // same orientation, new size
                                           SurfaceCase{0, 720, 1280, true, 0}));

TEST_F(GameMgrTest, LockOrientationAsksTheHostOnlyWhenItChanges) {
  installHost("k");
  // The device orientation is set first because lockOrientation() compares the new lock with it:
  // landscape already satisfies lock 1 but not lock 0.
  host_->setDeviceOrientation(2, 3);  // the device is landscape
  auto* game = app::GameMgr::sharedMgr();
  game->lockOrientation(0);  // already the lock: nothing
  EXPECT_EQ(host_->orientationLock(), host::OrientationLock::None);
  game->lockOrientation(1);  // landscape lock while landscape: stored, host not asked to turn
  EXPECT_EQ(game->getLockOrientation(), 1);
  EXPECT_EQ(host_->orientationLock(), host::OrientationLock::None);
  // The same call did nothing at the top of the test. Now it replaces lock 1 while the device is
  // landscape, so the host is asked for portrait; the calls depend on this order.
  game->lockOrientation(0);
  EXPECT_EQ(host_->orientationLock(), host::OrientationLock::Portrait);
  game->lockOrientation(3);
  EXPECT_EQ(host_->orientationLock(), host::OrientationLock::Free);
}

// Two seconds after the purge is asked for, textures only the cache holds are gone; one in use stays.
TEST_F(GameMgrTest, PurgeCachedDataDropsUnusedTexturesAfterTwoSeconds) {
  installHost("k");
  startOn(1080, 1920, 440);
  auto& textures = engine::TextureCache::getInstance();
  textures.addImage(engine::Image(4, 4), "test/unused");
  // The RefPtr is a second owner besides the cache, and that is what keeps this texture through
  // the purge.
  engine::RefPtr<engine::Texture2D> held = textures.addImage(engine::Image(4, 4), "test/held");
  ASSERT_TRUE(held);
  app::GameMgr::sharedMgr()->purgeCachedData();
  auto* director = engine::Director::getInstance();
  for (int i = 0; i < 60; ++i) director->mainLoop(1.0f / 60);  // 1 s: not yet
  EXPECT_NE(textures.getTextureForKey("test/unused"), nullptr);
  // 60 and 66 frames make 126 / 60 = 2.1 seconds, just past the delay.
  for (int i = 0; i < 66; ++i) director->mainLoop(1.0f / 60);
  EXPECT_EQ(textures.getTextureForKey("test/unused"), nullptr);
  EXPECT_EQ(textures.getTextureForKey("test/held"), held.get());
  // The cache is shared by the process and the purge kept this entry, so it is removed by hand to
  // leave nothing for later tests.
  textures.removeTextureForKey("test/held");
}

TEST_F(GameMgrTest, ReplaceSceneSwitchesAfterTwoTenthsOfASecond) {
  installHost("k");
  startOn(1080, 1920, 440);
  auto* director = engine::Director::getInstance();
  // The start-up runs the main scene: that is the one showing when the replacement is asked for.
  engine::Scene* first = director->getRunningScene();
  ASSERT_NE(first, nullptr);
  auto second = engine::Scene::create();
  app::GameMgr::sharedMgr()->replaceScene(second.get());
  // The scene counts as pending from the call until the switch, while the old one keeps running.
  EXPECT_TRUE(app::GameMgr::sharedMgr()->hasPendingScene());
  for (int i = 0; i < 6; ++i) director->mainLoop(1.0f / 60);  // 0.1 s
  EXPECT_EQ(director->getRunningScene(), first);
  // 6 and 12 frames make 0.3 seconds, past the 0.2 second delay.
  for (int i = 0; i < 12; ++i) director->mainLoop(1.0f / 60);
  EXPECT_EQ(director->getRunningScene(), second.get());
  EXPECT_FALSE(app::GameMgr::sharedMgr()->hasPendingScene());
}

}  // namespace
