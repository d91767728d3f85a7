/*
 * Drives the sound manager against a silent backend that records each call, and checks both what
 * reached that backend and what was written to the store. The manager sits between an audio
 * engine, a key-value store and a scheduler; levels flow from the store to the engine when it is
 * built, and back to the store when a setter saves. Fades advance when a test steps the scheduler,
 * so each step can be checked at an exact volume. The fixture tests use a plain store, while the
 * last test repeats the restart case through the encrypted one.
 */
#include "services/SoundMgr.h"

#include "engine/Scheduler.h"
#include "engine/UserDefault.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/support/ScratchDir.h"
#include "host/DesktopHost.h"
#include "host/Host.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::SilentAudioBackend;
using services::SoundMgr;
using Op = SilentAudioBackend::Op;

// The position in this list is the effect id that playEffect takes, since start() loads the names
// in this order. Append new names at the end, as an insertion shifts the ids behind it.
const std::vector<std::string> kEffects{"clicker01", "clicker02", "clicker03", "clicker04", "confirm",
                                        "disable",   "godpower",  "scroll",    "tap",       "coin01"};

// A sound manager over the silent backend, a plain (unencrypted) store in a scratch folder and a
// scheduler the test advances by fixed frames.
class SoundMgrTest : public ::testing::Test {
protected:
  SoundMgrTest() {
    auto owned = std::make_unique<SilentAudioBackend>();
    // The raw pointer is taken before the move. The engine owns the backend from then on, so this
    // pointer is valid only as long as audio lives.
    backend = owned.get();
    audio = std::make_unique<engine::AudioEngine>(std::move(owned));
    // Names pass through unchanged, so recorded paths can be compared with plain names such as
    // "tap.ogg".
    audio->setPathResolver([](const std::string& name) { return name; });
    openStore();
  }

  void openStore() {
    // The encrypted store holds a raw pointer to userStore, so it goes first. Replacing userStore
    // before it would leave that pointer dangling.
    encrypted.reset();
    userStore = std::make_unique<engine::UserDefault>(dir.path());
    encrypted = std::make_unique<zkextension::EncryptMgr>();
    encrypted->setEngineStore(userStore.get());
  }

  // The manager as start-up builds it: effects loaded in their fixed order.
  SoundMgr& start() {
    // On a second call the new manager is built before the assignment destroys the old one. A test
    // that imitates a restart therefore resets sound itself first.
    sound = std::make_unique<SoundMgr>(*audio, *encrypted, scheduler.get());
    for (const auto& name : kEffects) sound->loadSoundEffect(name);
    return *sound;
  }

  // What a fresh process would read back from the store file.
  float storedFloat(const char* key, float fallback = -1.0f) {
    // A second store object on the same folder sees what was saved, not what the live object holds
    // in memory. No test stores a negative level, so the fallback of -1 coming back means that the
    // key is absent.
    engine::UserDefault reread(dir.path());
    return reread.getFloatForKey(key, fallback);
  }

  // Volumes come back in call order and reach back to the last clearCalls(), so tests clear the
  // record before the stretch they measure.
  std::vector<float> musicVolumesSent() const {
    std::vector<float> volumes;
    for (const auto& call : backend->callsOf(Op::SetMusicVolume)) volumes.push_back(call.volume);
    return volumes;
  }

  void frames(int count, float dt) {
    for (int i = 0; i < count; ++i) scheduler->update(dt);
  }

  // Members are destroyed in reverse order, so sound goes first, while the engine, store and
  // scheduler it was given still exist, and the scratch folder goes last. Keep sound at the end
  // when adding members.
  testsupport::ScratchDir dir;
  SilentAudioBackend* backend = nullptr;
  std::unique_ptr<engine::AudioEngine> audio;
  std::unique_ptr<engine::UserDefault> userStore;
  std::unique_ptr<zkextension::EncryptMgr> encrypted;
  engine::RefPtr<engine::Scheduler> scheduler = engine::Scheduler::create();
  std::unique_ptr<SoundMgr> sound;
};

TEST_F(SoundMgrTest, FreshStoreStartsAtFullLevelsAppliedToTheEngine) {
  SoundMgr& s = start();
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 1.0f);
  EXPECT_FLOAT_EQ(s.getEffectVolume(), 1.0f);
  EXPECT_FLOAT_EQ(s.getBGMDefaultVolume(), 1.0f);
  EXPECT_FLOAT_EQ(s.getEffectDefaultVolume(), 1.0f);
  EXPECT_TRUE(s.getBGMOn());
  EXPECT_TRUE(s.getEffectOn());
  EXPECT_FLOAT_EQ(backend->musicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(backend->effectsVolume(), 1.0f);
  // Reading does not write.
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), -1.0f);
}

TEST_F(SoundMgrTest, StoredLevelsAreReadAndAppliedAtStart) {
  // The levels must be in the store before start(), because the manager reads them while it is
  // being built.
  encrypted->setFloatForKey("BGMV", 0.4f);
  encrypted->setFloatForKey("SEV", 0.0f);
  encrypted->setFloatForKey("BGMDV", 0.1f);
  encrypted->setFloatForKey("SEDV", 0.7f);
  SoundMgr& s = start();
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 0.4f);
  // On and off follow from the level itself: a stored 0 reads as off.
  EXPECT_FALSE(s.getEffectOn());
  EXPECT_FLOAT_EQ(s.getBGMDefaultVolume(), 0.1f);
  EXPECT_FLOAT_EQ(s.getEffectDefaultVolume(), 0.7f);
  // The player's level of 0.4 is what gets applied; the default of 0.1 is loaded but not sent.
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(backend->effectsVolume(), 0.0f);
}

class SoundMgrEffect : public SoundMgrTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoundMgrEffect, EffectIdPlaysItsFile) {
  SoundMgr& s = start();
  const int id = GetParam();
  const auto handle = s.playEffect(id);
  // Handle 0 stands for "nothing played", as the test for unknown ids shows, so a real effect must
  // get another value.
  EXPECT_NE(handle, 0u);
  const auto plays = backend->callsOf(Op::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, kEffects[static_cast<std::size_t>(id)] + ".ogg");
  EXPECT_EQ(plays[0].id, handle);
  EXPECT_FALSE(plays[0].loop);
}

// The end of Range is exclusive, so this runs ids 0 to 9, one for each name in kEffects.
INSTANTIATE_TEST_SUITE_P(AllTen, SoundMgrEffect, ::testing::Range(0, 10));

// The parametrised test takes its expected names from kEffects and would follow a reordering of
// that list. This one spells out the file name, so moving "tap" away from id 8 fails here.
TEST_F(SoundMgrTest, EffectEightIsTap) {
  SoundMgr& s = start();
  s.playEffect(8, true);
  const auto plays = backend->callsOf(Op::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, "tap.ogg");
  EXPECT_TRUE(plays[0].loop);
}

// Ids run from 0 to 9, and -1 and 10 are the nearest values outside. Both give handle 0 without
// reaching the backend.
TEST_F(SoundMgrTest, UnknownEffectIdsPlayNothing) {
  SoundMgr& s = start();
  EXPECT_EQ(s.playEffect(-1), 0u);
  EXPECT_EQ(s.playEffect(10), 0u);
  EXPECT_TRUE(backend->callsOf(Op::PlayEffect).empty());
}

TEST_F(SoundMgrTest, StopEffectStopsThatHandle) {
  SoundMgr& s = start();
  // Both effects loop, so neither ends by itself and a stopped one can only be the work of
  // stopEffect.
  const auto a = s.playEffect(0, true);
  const auto b = s.playEffect(1, true);
  s.stopEffect(a);
  EXPECT_FALSE(backend->isEffectPlaying(a));
  EXPECT_TRUE(backend->isEffectPlaying(b));
}

TEST_F(SoundMgrTest, DestructionUnloadsTheFirstTenEffects) {
  SoundMgr& s = start();
  s.loadSoundEffect("extra01");
  s.loadSoundEffect("extra02");
  // The reference s dangles from here on. The backend belongs to audio and outlives the manager,
  // so the calls made during destruction can still be read.
  sound.reset();
  const auto unloads = backend->callsOf(Op::UnloadEffect);
  ASSERT_EQ(unloads.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(unloads[i].path, kEffects[i] + ".ogg");
}

TEST_F(SoundMgrTest, PlayingTheCurrentTrackAgainDoesNotRestartIt) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.playBGM("bgm01", true);
  const auto plays = backend->callsOf(Op::PlayMusic);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, "bgm01.ogg");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(s.getCurrentTrack(), "bgm01");
}

TEST_F(SoundMgrTest, StoppedTrackCanBeStartedAgain) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  // Stopping must lift the check that ignores a repeated track, or the next playBGM with the same
  // name would leave the music silent.
  s.stopBGM();
  EXPECT_FALSE(backend->isMusicPlaying());
  s.playBGM("bgm01", true);
  EXPECT_EQ(backend->callsOf(Op::PlayMusic).size(), 2u);
  EXPECT_TRUE(backend->isMusicPlaying());
}

// Music fades to silence over one second, "battle" starts, and fades up over one second.
TEST_F(SoundMgrTest, FadingSwitchFadesOutSwitchesAndFadesIn) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  backend->clearCalls();

  s.switchBGM("battle", 1.0f, 1.0f);
  EXPECT_TRUE(s.isFadingOut());
  EXPECT_EQ(s.getNextTrack(), "battle");
  // The factor falls by frame time over fade time, 0.25 / 1.0 for each frame: 1 becomes 0.75, 0.5
  // and then 0.25.
  frames(3, 0.25f);
  // Exact comparison of floats works here because quarters have exact binary forms. A frame of 0.1
  // s would need a tolerance.
  EXPECT_EQ(musicVolumesSent(), (std::vector<float>{0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(backend->music(), "bgm01.ogg");

  frames(1, 0.25f);  // the fade-out ends: stop, start the next track silent
  EXPECT_FALSE(s.isFadingOut());
  EXPECT_TRUE(s.isFadingIn());
  EXPECT_EQ(backend->music(), "battle.ogg");
  EXPECT_TRUE(backend->musicLoops());
  EXPECT_EQ(s.getCurrentTrack(), "battle");
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 0.0f);
  EXPECT_EQ(backend->callsOf(Op::StopMusic).size(), 1u);

  // Drops the calls made while changing tracks, so that the list below holds the fade-in steps
  // alone.
  backend->clearCalls();
  frames(4, 0.25f);
  EXPECT_EQ(musicVolumesSent(), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_FALSE(s.isFadingIn());
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 1.0f);
  // The manager takes its callback off the scheduler when the fade ends, so an idle manager costs
  // nothing per frame.
  EXPECT_EQ(scheduler->getEntryCount(), 0u);

  frames(3, 0.25f);  // nothing runs once the fade is over
  EXPECT_EQ(musicVolumesSent().size(), 4u);
}

TEST_F(SoundMgrTest, FadeScalesTheDefaultMusicLevel) {
  SoundMgr& s = start();
  s.setBGMDefaultVolume(0.5f);
  s.playBGM("bgm01", true);
  backend->clearCalls();
  s.switchBGM("battle", 1.0f, 1.0f);
  // The default level of 0.5 is multiplied by the factor: 0.5 × 0.75 = 0.375, then 0.5 × 0.5 =
  // 0.25. The player's level is still 1 and plays no part.
  frames(2, 0.25f);
  EXPECT_EQ(musicVolumesSent(), (std::vector<float>{0.375f, 0.25f}));
}

TEST_F(SoundMgrTest, SecondSwitchDuringFadeOutOnlyChangesWhichTrackFollows) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.switchBGM("battle", 1.0f, 1.0f);
  frames(2, 0.25f);
  // Both times given here are ignored. A 3 s fade-out would not end within the two frames below,
  // and a fade-in of 0 would leave isFadingIn() false.
  s.switchBGM("bgm02", 3.0f, 0.0f);
  EXPECT_EQ(s.getNextTrack(), "bgm02");
  frames(2, 0.25f);  // the first fade's length still holds
  EXPECT_EQ(backend->music(), "bgm02.ogg");
  for (const auto& play : backend->callsOf(Op::PlayMusic)) EXPECT_NE(play.path, "battle.ogg");
  // The first switch's fade-in follows.
  EXPECT_TRUE(s.isFadingIn());
  frames(4, 0.25f);
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 1.0f);
}

TEST_F(SoundMgrTest, SwitchDuringFadeInChangesTrackAtOnce) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.switchBGM("battle", 0.5f, 1.0f);
  frames(2, 0.25f);
  ASSERT_TRUE(s.isFadingIn());
  // One fade-in frame brings the factor to 0.25 before the next switch arrives.
  frames(1, 0.25f);
  s.switchBGM("bgm01", 1.0f, 1.0f);
  EXPECT_EQ(backend->music(), "bgm01.ogg");
  EXPECT_TRUE(s.isFadingIn());
  EXPECT_FALSE(s.isFadingOut());
  // Three frames are enough because the factor carries on from 0.25 across the switch. A fade-in
  // restarted from 0 would need four.
  frames(3, 0.25f);
  EXPECT_FALSE(s.isFadingIn());
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 1.0f);
}

TEST_F(SoundMgrTest, SwitchToTheCurrentTrackWithoutAFadeDoesNothing) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  backend->clearCalls();
  // With the track already playing and no fade running, the call returns before it touches the
  // backend or the scheduler, despite the fade times.
  s.switchBGM("bgm01", 1.0f, 1.0f);
  EXPECT_FALSE(s.isFadingOut());
  EXPECT_TRUE(backend->calls().empty());
  EXPECT_EQ(scheduler->getEntryCount(), 0u);
}

TEST_F(SoundMgrTest, SwitchWithNothingPlayingStartsTheTrackAtOnceAndFadesItIn) {
  SoundMgr& s = start();
  // There is nothing to fade out, so the 1 s fade-out is skipped and the track starts at volume 0.
  // The 0.5 s fade-in then takes two frames.
  s.switchBGM("bgm01", 1.0f, 0.5f);
  EXPECT_FALSE(s.isFadingOut());
  EXPECT_EQ(backend->music(), "bgm01.ogg");
  EXPECT_TRUE(s.isFadingIn());
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.0f);
  frames(2, 0.25f);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 1.0f);
  EXPECT_FALSE(s.isFadingIn());
}

TEST_F(SoundMgrTest, SwitchWithoutFadeTimesIsImmediateAtFullFactor) {
  SoundMgr& s = start();
  s.setBGMDefaultVolume(0.1f);
  s.playBGM("bgm01", true);
  s.switchBGM("battle", 0.0f, 0.0f);
  EXPECT_EQ(backend->music(), "battle.ogg");
  EXPECT_FALSE(s.isFadingOut());
  EXPECT_FALSE(s.isFadingIn());
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 1.0f);
  // With no fade the factor stays at 1, so the default level arrives unscaled: 0.1 × 1.
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.1f);
  EXPECT_EQ(scheduler->getEntryCount(), 0u);
}

TEST_F(SoundMgrTest, SwitchToNoTrackFadesOutAndStops) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.switchBGM("", 0.5f, 0.5f);
  frames(2, 0.25f);
  EXPECT_FALSE(backend->isMusicPlaying());
  EXPECT_FALSE(s.isFadingIn());
  // No fade-in follows that could raise the factor again, so it must be put back to 1 here. Left
  // at 0, it would silence each later volume, since setBGMVolume multiplies by it.
  EXPECT_FLOAT_EQ(s.getFadeFactor(), 1.0f);
  s.playBGM("bgm01", true);  // music can come back afterwards
  EXPECT_TRUE(backend->isMusicPlaying());
}

TEST_F(SoundMgrTest, VolumeSetDuringAFadeIsScaledByTheFactorButStoredWhole) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.switchBGM("battle", 1.0f, 1.0f);
  frames(2, 0.25f);  // factor 0.5
  s.setBGMVolume(0.8f, true);
  // The engine gets 0.8 × 0.5 = 0.4, while the getter and the store keep 0.8. Storing the scaled
  // value would make the music quieter after a restart.
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 0.8f);
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), 0.8f);
}

TEST_F(SoundMgrTest, UnsavedVolumeReachesTheEngineButNotTheStore) {
  SoundMgr& s = start();
  s.setBGMVolume(0.3f, false);
  s.setEffectVolume(0.2f, false);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(backend->effectsVolume(), 0.2f);
  // The getters report the player's saved level, not what is heard, so an unsaved change leaves
  // them at 1.
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 1.0f);
  EXPECT_FLOAT_EQ(s.getEffectVolume(), 1.0f);
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), -1.0f);
  EXPECT_FLOAT_EQ(storedFloat("SEV"), -1.0f);
}

// Start-up sets the default music level to 0.1 (stored) and applies it without saving it as the
// player's level.
TEST_F(SoundMgrTest, StartUpDefaultMusicLevelIsStoredAndAppliedOnly) {
  SoundMgr& s = start();
  s.setBGMDefaultVolume(0.1f);
  s.setBGMVolume(0.1f, false);
  EXPECT_FLOAT_EQ(storedFloat("BGMDV"), 0.1f);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.1f);
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 1.0f);
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), -1.0f);
}

TEST_F(SoundMgrTest, DefaultLevelsAreStoredOnlyWhenTheyChange) {
  SoundMgr& s = start();
  s.setEffectDefaultVolume(1.0f);  // unchanged: not written
  EXPECT_FLOAT_EQ(storedFloat("SEDV"), -1.0f);
  s.setEffectDefaultVolume(0.6f);
  EXPECT_FLOAT_EQ(storedFloat("SEDV"), 0.6f);
  EXPECT_FLOAT_EQ(s.getEffectDefaultVolume(), 0.6f);
}

// The sound button: both levels above 0 go to 0 and 0 is stored; pressing again restores the
// default levels.
TEST_F(SoundMgrTest, SoundButtonSwitchesBothLevelsOffAndBackToTheDefaults) {
  SoundMgr& s = start();
  s.setBGMDefaultVolume(0.1f);
  s.setEffectDefaultVolume(0.6f);
  s.setBGMVolume(0.9f, true);

  s.switchBGMOn();
  s.switchEffectOn();
  EXPECT_FALSE(s.getBGMOn());
  EXPECT_FALSE(s.getEffectOn());
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(backend->effectsVolume(), 0.0f);
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), 0.0f);
  EXPECT_FLOAT_EQ(storedFloat("SEV"), 0.0f);

  // The 0.9 from before is not remembered. Switching on takes the default levels, 0.1 and 0.6, and
  // stores them as the player's own.
  s.switchBGMOn();
  s.switchEffectOn();
  EXPECT_TRUE(s.getBGMOn());
  EXPECT_TRUE(s.getEffectOn());
  EXPECT_FLOAT_EQ(s.getBGMVolume(), 0.1f);
  EXPECT_FLOAT_EQ(s.getEffectVolume(), 0.6f);
  EXPECT_FLOAT_EQ(storedFloat("BGMV"), 0.1f);
  EXPECT_FLOAT_EQ(storedFloat("SEV"), 0.6f);
}

TEST_F(SoundMgrTest, SwitchedOffLevelSurvivesARestart) {
  start().switchEffectOn();
  // The manager goes before openStore() destroys the store it was built on. The reopened store
  // then reads the saved 0 from the file.
  sound.reset();
  openStore();
  SoundMgr& again = start();
  EXPECT_FALSE(again.getEffectOn());
  EXPECT_FLOAT_EQ(backend->effectsVolume(), 0.0f);
}

// Fades apply the default level, so music the player switched off sounds again after a switch.
TEST_F(SoundMgrTest, FadingSwitchPlaysAtTheDefaultLevelEvenWhenMusicIsOff) {
  SoundMgr& s = start();
  s.setBGMDefaultVolume(0.1f);
  s.playBGM("bgm01", true);
  s.switchBGMOn();  // off
  ASSERT_FALSE(s.getBGMOn());
  s.switchBGM("battle", 0.5f, 0.5f);
  // Two frames for the 0.5 s fade-out and two for the fade-in, ending at 0.1 × 1.
  frames(4, 0.25f);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 0.1f);
  EXPECT_FALSE(s.getBGMOn());  // the player's level is still off
}

TEST_F(SoundMgrTest, DestroyingDuringAFadeLeavesNothingScheduled) {
  SoundMgr& s = start();
  s.playBGM("bgm01", true);
  s.switchBGM("battle", 1.0f, 1.0f);
  frames(1, 0.25f);
  // Shows that a fade really is scheduled, as the check after the reset would otherwise pass
  // without proving anything.
  ASSERT_GT(scheduler->getEntryCount(), 0u);
  sound.reset();
  EXPECT_EQ(scheduler->getEntryCount(), 0u);
  // The scheduler outlives the manager, so a callback left behind would run on a destroyed object
  // in these frames.
  frames(4, 0.25f);
  EXPECT_NE(backend->music(), "battle.ogg");
}

}  // namespace

namespace {

// The levels go through the real encrypted store (desktop host cipher) and come back in a new
// process; the engine store underneath never holds them in the clear.
TEST(SoundMgrEncryptedStore, LevelsSurviveARestartEncrypted) {
  testsupport::ScratchDir dir;
  host::DesktopHost desktop(dir.file("host"));
  host::install(&desktop);
  // No path resolver is set, because this test changes levels and plays no file.
  engine::AudioEngine audio(std::make_unique<SilentAudioBackend>());
  auto scheduler = engine::Scheduler::create();
  // Both runs open the store with the same switches and key, so the second can read what the first
  // wrote.
  auto openStore = [&](engine::UserDefault& user) {
    auto store = std::make_unique<zkextension::EncryptMgr>();
    store->setEnabled(true);
    store->setDerivedKeyEnabled(true);
    store->setMigrationEnabled(true);
    store->setEngineStore(&user);
    store->setKey("start-key");
    return store;
  };
  {
    // The order user, store, sound matters: each uses the one before it and is destroyed first
    // when the block, and with it the imitated process, ends.
    engine::UserDefault user(dir.path());
    auto store = openStore(user);
    SoundMgr sound(audio, *store, scheduler.get());
    sound.switchEffectOn();
    sound.setBGMVolume(0.3f, true);
    sound.setBGMDefaultVolume(0.1f);
  }
  {
    engine::UserDefault user(dir.path());
    // Read directly from the engine store, the plain key names give only the fallback, although
    // both levels were saved.
    EXPECT_FLOAT_EQ(user.getFloatForKey("SEV", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(user.getFloatForKey("BGMV", -1.0f), -1.0f);
    auto store = openStore(user);
    SoundMgr sound(audio, *store, scheduler.get());
    EXPECT_FALSE(sound.getEffectOn());
    EXPECT_FLOAT_EQ(sound.getBGMVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sound.getBGMDefaultVolume(), 0.1f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
  }
  // The installed host is a global pointer to a local object, so it is withdrawn before that
  // object goes out of scope.
  host::install(nullptr);
}

}  // namespace
