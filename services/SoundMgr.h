// The game's sound: short effects by number (the effect list, in loading order) and one music
// track at a time, with a fading switch between tracks, over the engine's AudioEngine. The music
// and effect levels, their defaults and the player's on/off choice (a level of 0) live in the
// encrypted store under "BGMDV", "SEDV", "BGMV" and "SEV"; every store write is flushed.
//
// Fades run as a per-frame update on the engine scheduler (the Director's unless one is given).
// While a fade runs, a fade factor multiplies every music volume sent to the engine.
//
// Holds the audio engine, the store and the scheduler non-owning; owns the effect list and the
// fade state. Main thread only. Not for positional sound or more than one music track.
#pragma once

#include "engine/RefPtr.h"
#include "engine/audio/AudioEngine.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Ref;
class Scheduler;
}  // namespace engine

namespace zkextension {
class EncryptMgr;
}

namespace services {

class SoundMgr {
public:
  static constexpr const char* kDefaultMusicVolumeKey = "BGMDV";
  static constexpr const char* kDefaultEffectVolumeKey = "SEDV";
  static constexpr const char* kMusicVolumeKey = "BGMV";
  static constexpr const char* kEffectVolumeKey = "SEV";
  static constexpr std::size_t kUnloadedEffects = 10;

  // The process's manager over AudioEngine::getInstance(), EncryptMgr::sharedMgr() and the
  // Director's scheduler.
  static SoundMgr* sharedMgr();
  static void purgeMgr();

  // Reads the four levels (default 1.0) and applies the music and effect levels to the engine.
  // A null scheduler means the Director's, looked up when a fade starts.
  SoundMgr(engine::AudioEngine& audio, zkextension::EncryptMgr& store, engine::Scheduler* scheduler = nullptr);
  ~SoundMgr();  // stops any fade and unloads the first ten effects
  SoundMgr(const SoundMgr&) = delete;
  SoundMgr& operator=(const SoundMgr&) = delete;

  // Effects: names without ".ogg", numbered in the order they were added.
  void loadSoundEffect(const std::string& file);
  void loadEffect() { effectsLoaded_ = true; }  // nothing is preloaded
  void unloadEffect();
  // Plays effect `id` once (or looping); the engine's effect handle, 0 for an unknown id.
  engine::AudioEffectId playEffect(int id, bool loop = false);
  void stopEffect(engine::AudioEffectId handle);
  const std::vector<std::string>& effects() const { return effects_; }

  // Music: track names without ".ogg".
  void playBGM(const std::string& track, bool loop = true);
  void stopBGM();
  void switchBGM(const std::string& track, float fadeOutSeconds, float fadeInSeconds);

  void setBGMVolume(float volume, bool save);
  void setEffectVolume(float volume, bool save);
  void setBGMDefaultVolume(float volume);
  void setEffectDefaultVolume(float volume);
  void switchBGMOn();
  void switchEffectOn();
  bool getBGMOn() const { return musicVolume_ > 0.0f; }
  bool getEffectOn() const { return effectVolume_ > 0.0f; }
  float getBGMVolume() const { return musicVolume_; }
  float getEffectVolume() const { return effectVolume_; }
  float getBGMDefaultVolume() const { return defaultMusicVolume_; }
  float getEffectDefaultVolume() const { return defaultEffectVolume_; }

  // Fade state, for the screens and tests.
  const std::string& getCurrentTrack() const { return currentTrack_; }
  const std::string& getNextTrack() const { return nextTrack_; }
  float getFadeFactor() const { return fadeFactor_; }
  bool isFadingOut() const { return fadingOut_; }
  bool isFadingIn() const { return fadingIn_; }

private:
  void fadeOutStep(float dt);
  void fadeInStep(float dt);
  void runEveryFrame(void (SoundMgr::*step)(float));
  void stopRunning();
  engine::Scheduler* scheduler() const;
  void saveFloat(const char* key, float value);

  engine::AudioEngine& audio_;
  zkextension::EncryptMgr& store_;
  engine::Scheduler* scheduler_;        // not owned; null: the Director's
  engine::RefPtr<engine::Ref> ticker_;  // the scheduler target of the fade steps

  float defaultMusicVolume_ = 1.0f;
  float defaultEffectVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  float effectVolume_ = 1.0f;
  float fadeFactor_ = 1.0f;
  float fadeOutLeft_ = 0.0f;
  float fadeOutLength_ = 0.0f;
  float fadeInLeft_ = 0.0f;
  float fadeInLength_ = 0.0f;
  bool fadingOut_ = false;
  bool fadingIn_ = false;
  std::string currentTrack_;
  std::string nextTrack_;
  std::vector<std::string> effects_;
  bool effectsLoaded_ = false;
};

}  // namespace services
