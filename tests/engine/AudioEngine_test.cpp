/*
 * Tests the audio engine against a backend that records its calls, then the SDL_mixer backend with
 * real files, and last how the engine picks a backend and finds files by default. In the recording
 * tests a name goes through the path resolver, and the checks compare what the engine returns with
 * what reached the backend. The mixer tests write an Ogg tone and a garbage file to a temporary
 * directory and call the backend directly. The mixer device, the FileUtils instance and
 * SDL_AUDIODRIVER are shared across the process, so tests that touch them must release or restore
 * them.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

#include "engine/support/OggTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <unistd.h>

namespace {

using engine::AudioEffectId;
using engine::AudioEngine;
using engine::SdlMixerAudioBackend;
using engine::SilentAudioBackend;
using Op = SilentAudioBackend::Op;

// An engine on a silent backend whose resolver knows a fixed set of sound names.
struct SilentEngine {
  SilentEngine() {
    // The plain pointer is taken before ownership moves into the engine, as the unique_ptr is
    // empty afterwards.
    auto owned = std::make_unique<SilentAudioBackend>();
    backend = owned.get();
    engine = std::make_unique<AudioEngine>(std::move(owned));
    engine->setPathResolver([](const std::string& name) -> std::string {
      static const std::set<std::string> known{"tap.ogg", "coin01.ogg", "bgm01.ogg", "battle.ogg"};
      // Names outside the set do not resolve, and the tests below expect such sounds to be
      // refused.
      return known.count(name) ? "/assets/snd/" + name : std::string();
    });
    // The constructor has already sent the two initial volumes; clearing them lets a test see only
    // the calls it causes itself.
    backend->clearCalls();
  }
  // Not owned: it is valid only as long as the engine below lives.
  SilentAudioBackend* backend = nullptr;
  std::unique_ptr<AudioEngine> engine;
};

TEST(AudioEngineSilent, StartsAtFullVolumeOnTheBackend) {
  auto owned = std::make_unique<SilentAudioBackend>();
  auto* backend = owned.get();
  AudioEngine engine(std::move(owned));
  EXPECT_STREQ(engine.backendName(), "silent");
  // Exactly two calls are expected, music volume first. A further call made at start-up would fail
  // here.
  ASSERT_EQ(backend->calls().size(), 2u);
  EXPECT_EQ(backend->calls()[0].op, Op::SetMusicVolume);
  EXPECT_FLOAT_EQ(backend->calls()[0].volume, 1.0f);
  EXPECT_EQ(backend->calls()[1].op, Op::SetEffectsVolume);
  EXPECT_FLOAT_EQ(backend->calls()[1].volume, 1.0f);
}

// A volume passed to the engine and the volume that should result.
struct VolumeCase {
  float given;
  float applied;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
  *os << c.given << " -> " << c.applied;
}

class AudioEngineVolume : public ::testing::TestWithParam<VolumeCase> {};

// Checks the engine's own value and the backend's, since a clamp applied to only one of them would
// let the two drift apart.
TEST_P(AudioEngineVolume, VolumesAreClampedToZeroToOne) {
  SilentEngine s;
  s.engine->setBackgroundMusicVolume(GetParam().given);
  s.engine->setEffectsVolume(GetParam().given);
  EXPECT_FLOAT_EQ(s.engine->getBackgroundMusicVolume(), GetParam().applied);
  EXPECT_FLOAT_EQ(s.engine->getEffectsVolume(), GetParam().applied);
  EXPECT_FLOAT_EQ(s.backend->musicVolume(), GetParam().applied);
  EXPECT_FLOAT_EQ(s.backend->effectsVolume(), GetParam().applied);
}

// NaN is listed because it compares false with both limits, so a clamp made of two plain
// comparisons would let it through; it has to end as 0.
INSTANTIATE_TEST_SUITE_P(Levels, AudioEngineVolume,
                         ::testing::Values(VolumeCase{0.0f, 0.0f}, VolumeCase{0.1f, 0.1f}, VolumeCase{1.0f, 1.0f},
                                           VolumeCase{-0.5f, 0.0f}, VolumeCase{1.5f, 1.0f},
                                           VolumeCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(AudioEngineSilent, EffectsGetDistinctIdsAndResolvedPaths) {
  SilentEngine s;
  // The same sound is played twice on purpose: the id names one playing copy, not the file.
  const AudioEffectId first = s.engine->playEffect("tap.ogg");
  const AudioEffectId second = s.engine->playEffect("tap.ogg", true);
  // Id 0 is what playEffect returns on failure, so a sound that plays must not get it.
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  const auto plays = s.backend->callsOf(Op::PlayEffect);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, "/assets/snd/tap.ogg");
  EXPECT_EQ(plays[0].id, first);
  EXPECT_FALSE(plays[0].loop);
  EXPECT_TRUE(plays[1].loop);
}

// An unresolved name fails inside the engine: the caller gets 0 or false and the backend is not
// called at all.
TEST(AudioEngineSilent, MissingEffectIsNotPlayed) {
  SilentEngine s;
  EXPECT_EQ(s.engine->playEffect("nosuch.ogg"), 0u);
  EXPECT_FALSE(s.engine->preloadEffect("nosuch.ogg"));
  EXPECT_FALSE(s.engine->preloadEffect(""));
  EXPECT_TRUE(s.backend->calls().empty());
}

TEST(AudioEngineSilent, StopAffectsOnlyTheGivenEffect) {
  SilentEngine s;
  // Looping effects stand for sounds that are still playing when the stop comes.
  const auto a = s.engine->playEffect("tap.ogg", true);
  const auto b = s.engine->playEffect("coin01.ogg", true);
  s.engine->stopEffect(a);
  EXPECT_FALSE(s.backend->isEffectPlaying(a));
  EXPECT_TRUE(s.backend->isEffectPlaying(b));
  s.backend->clearCalls();
  // Id 0 may be passed straight on from a failed playEffect, so stopping it does nothing and sends
  // no call to the backend.
  s.engine->stopEffect(0);
  EXPECT_TRUE(s.backend->calls().empty());
}

TEST(AudioEngineSilent, UnloadStopsThePlayingCopies) {
  SilentEngine s;
  EXPECT_TRUE(s.engine->preloadEffect("tap.ogg"));
  EXPECT_TRUE(s.backend->isLoaded("/assets/snd/tap.ogg"));
  const auto a = s.engine->playEffect("tap.ogg", true);
  const auto b = s.engine->playEffect("coin01.ogg", true);
  // Unloading goes by sound and not by id, so any copy of tap.ogg stops while the other sound
  // plays on.
  s.engine->unloadEffect("tap.ogg");
  EXPECT_FALSE(s.backend->isLoaded("/assets/snd/tap.ogg"));
  EXPECT_FALSE(s.backend->isEffectPlaying(a));
  EXPECT_TRUE(s.backend->isEffectPlaying(b));
}

// The pause applies to the effects as a group, so no id is needed and it can be set with nothing
// playing.
TEST(AudioEngineSilent, PauseAndResumeAll) {
  SilentEngine s;
  s.engine->pauseAllEffects();
  EXPECT_TRUE(s.backend->effectsPaused());
  s.engine->resumeAllEffects();
  EXPECT_FALSE(s.backend->effectsPaused());
}

TEST(AudioEngineSilent, MusicReplacesTheTrackAndStops) {
  SilentEngine s;
  EXPECT_TRUE(s.engine->playBackgroundMusic("bgm01.ogg", true));
  EXPECT_TRUE(s.engine->isBackgroundMusicPlaying());
  EXPECT_EQ(s.backend->music(), "/assets/snd/bgm01.ogg");
  EXPECT_TRUE(s.backend->musicLoops());
  // There is one music track, so starting another replaces both the path and the loop flag without
  // a stop in between.
  EXPECT_TRUE(s.engine->playBackgroundMusic("battle.ogg", false));
  EXPECT_EQ(s.backend->music(), "/assets/snd/battle.ogg");
  EXPECT_FALSE(s.backend->musicLoops());
  s.engine->stopBackgroundMusic();
  EXPECT_FALSE(s.engine->isBackgroundMusicPlaying());
}

TEST(AudioEngineSilent, MissingMusicStopsTheOldTrack) {
  SilentEngine s;
  ASSERT_TRUE(s.engine->playBackgroundMusic("bgm01.ogg", true));
  // A failed start still ends the previous track, so callers cannot count on the old music going
  // on.
  EXPECT_FALSE(s.engine->playBackgroundMusic("nosuch.ogg", true));
  EXPECT_FALSE(s.engine->isBackgroundMusicPlaying());
}

// The SDL_mixer backend on SDL's dummy audio driver (the test environment sets
// SDL_AUDIODRIVER=dummy; a container has no sound device).
class AudioSdlMixerBackend : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("tilvane_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    tone = (dir / "tone.ogg").string();
    // A fatal check in SetUp keeps the test body from running without its tone file.
    ASSERT_TRUE(tilvane_test::writeOggTone(tone, 1.0f));
    garbage = (dir / "garbage.ogg").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any test reads it.
    std::ofstream(garbage) << "this is not an audio file";
    // open() returns null when it cannot get the mixer.
    backend = SdlMixerAudioBackend::open();
    ASSERT_NE(backend, nullptr) << "SDL_mixer did not open; SDL_AUDIODRIVER="
                                << (std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "(unset)");
  }
  void TearDown() override {
    // Closes the backend before its files are deleted, and frees the mixer for the next test, as
    // it cannot be opened twice.
    backend.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::string tone;
  std::string garbage;
  std::unique_ptr<SdlMixerAudioBackend> backend;
};

TEST_F(AudioSdlMixerBackend, PlaysAndStopsAnOggEffect) {
  EXPECT_TRUE(backend->preloadEffect(tone));
  // The caller chooses the id here. Looping keeps the tone from ending by itself between the
  // checks.
  ASSERT_TRUE(backend->playEffect(7, tone, true));
  EXPECT_TRUE(backend->isEffectPlaying(7));
  EXPECT_FALSE(backend->isEffectPlaying(8));
  backend->pauseAllEffects();
  EXPECT_TRUE(backend->isEffectPlaying(7));  // paused, not stopped
  backend->resumeAllEffects();
  backend->stopEffect(7);
  EXPECT_FALSE(backend->isEffectPlaying(7));
}

// A missing file and one that cannot be decoded must both fail, whether preloaded first or played
// directly.
TEST_F(AudioSdlMixerBackend, UnreadableEffectsFail) {
  EXPECT_FALSE(backend->preloadEffect((dir / "missing.ogg").string()));
  EXPECT_FALSE(backend->playEffect(1, (dir / "missing.ogg").string(), false));
  EXPECT_FALSE(backend->preloadEffect(garbage));
  EXPECT_FALSE(backend->playEffect(2, garbage, false));
}

TEST_F(AudioSdlMixerBackend, UnloadHaltsThePlayingEffectAndALaterPlayReloads) {
  // Played without a preload, so playEffect has to load the file itself.
  ASSERT_TRUE(backend->playEffect(1, tone, true));
  // The channel has to be halted before the sound data is freed, since the looping effect is still
  // reading it.
  backend->unloadEffect(tone);
  EXPECT_FALSE(backend->isEffectPlaying(1));
  EXPECT_TRUE(backend->playEffect(2, tone, true));
  EXPECT_TRUE(backend->isEffectPlaying(2));
}

TEST_F(AudioSdlMixerBackend, ChannelsGrowWhenAllAreBusy) {
  const int initial = backend->channelCount();
  // Starts four more looping sounds than there are channels, so none becomes free by itself and
  // the backend has to add some.
  for (AudioEffectId id = 1; id <= static_cast<AudioEffectId>(initial) + 4; ++id) {
    ASSERT_TRUE(backend->playEffect(id, tone, true)) << id;
  }
  EXPECT_GT(backend->channelCount(), initial);
  // The first ids are checked again to show that the new sounds did not take over channels already
  // in use.
  for (AudioEffectId id = 1; id <= static_cast<AudioEffectId>(initial) + 4; ++id)
    EXPECT_TRUE(backend->isEffectPlaying(id));
}

TEST_F(AudioSdlMixerBackend, PlaysAndStopsOggMusic) {
  ASSERT_TRUE(backend->playMusic(tone, true));
  EXPECT_TRUE(backend->isMusicPlaying());
  backend->stopMusic();
  EXPECT_FALSE(backend->isMusicPlaying());
  // A track that fails to load leaves the music stopped.
  EXPECT_FALSE(backend->playMusic((dir / "missing.ogg").string(), true));
  EXPECT_FALSE(backend->isMusicPlaying());
  EXPECT_FALSE(backend->playMusic(garbage, false));
}

TEST_F(AudioSdlMixerBackend, ASecondDeviceFallsBackToTheSilentBackend) {
  // The fixture already holds the mixer, so a second open() must fail and not share or reset it.
  EXPECT_EQ(SdlMixerAudioBackend::open(), nullptr);
  AudioEngine engine;  // default backend: the mixer is taken, so silent
  EXPECT_STREQ(engine.backendName(), "silent");
}

// Without a resolver of its own the engine finds sounds through FileUtils.
TEST(AudioEngineDefault, ResolvesNamesThroughFileUtils) {
  const auto dir = std::filesystem::temp_directory_path() / ("tilvane_audio_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "snd");
  // The content does not matter, as the silent backend takes a path without decoding it; the file
  // only has to exist to be found.
  std::ofstream(dir / "snd" / "tap.ogg") << "x";
  engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir.string());
  // The bare name tap.ogg can be found only through this search path below the root.
  engine::FileUtils::getInstance()->setSearchPaths({"snd"});
  auto owned = std::make_unique<SilentAudioBackend>();
  auto* backend = owned.get();
  AudioEngine engine(std::move(owned));
  EXPECT_NE(engine.playEffect("tap.ogg"), 0u);
  EXPECT_EQ(engine.playEffect("missing.ogg"), 0u);
  const auto plays = backend->callsOf(Op::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  // Compared as paths and not as strings, so a doubled separator does not count as a difference.
  EXPECT_EQ(std::filesystem::path(plays[0].path), dir / "snd" / "tap.ogg");
  // The instance is shared by the whole process, so the root and search path set here must not
  // reach later tests.
  engine::FileUtils::resetInstance();
  std::filesystem::remove_all(dir);
}

TEST(AudioEngineDefault, UsesTheMixerWhenADeviceOpensAndSilenceWhenNone) {
  {
    // The scope ends this engine and releases the mixer before the second part. This half needs a
    // driver that opens, such as the dummy one.
    AudioEngine engine;
    EXPECT_STREQ(engine.backendName(), "sdl_mixer");
  }
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the text that getenv points to.
  const std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    AudioEngine engine;
    EXPECT_STREQ(engine.backendName(), "silent");
    // Returns the name as the path, so no file is needed to get as far as the backend.
    engine.setPathResolver([](const std::string& name) { return name; });
    EXPECT_EQ(engine.playEffect("anything.ogg"), 1u);  // the silent backend still answers
  }
  // A variable that was not set before is removed again, since SDL may treat unset and empty
  // differently.
  if (previous)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
