// An AudioBackend with no device: it keeps the state a device would have (current track,
// volumes, loaded and playing effects, paused flag) and records every call in order, so tests
// can check what the game asked for. Used when SDL_mixer cannot open an audio device.
//
// Owns only its record. Effects "play" until stopped, unloaded or (for looping ones) never end;
// a one-shot effect keeps counting as playing, since no time passes here.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
  enum class Op {
    PlayMusic,
    StopMusic,
    SetMusicVolume,
    PreloadEffect,
    PlayEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
    UnloadEffect,
  };
  struct Call {
    Op op;
    std::string path;      // play/preload/unload
    AudioEffectId id = 0;  // play/stop effect
    bool loop = false;     // play music/effect
    float volume = 0.0f;   // set volume
  };

  const char* name() const override { return "silent"; }

  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  bool isMusicPlaying() const override { return !music_.empty(); }
  void setMusicVolume(float volume) override;
  bool preloadEffect(const std::string& path) override;
  bool playEffect(AudioEffectId id, const std::string& path, bool loop) override;
  void stopEffect(AudioEffectId id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void unloadEffect(const std::string& path) override;

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // The calls of one kind, in order.
  std::vector<Call> callsOf(Op op) const;

  const std::string& music() const { return music_; }
  bool musicLoops() const { return musicLoop_; }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  bool effectsPaused() const { return paused_; }
  bool isLoaded(const std::string& path) const { return loaded_.count(path) != 0; }
  bool isEffectPlaying(AudioEffectId id) const { return playing_.count(id) != 0; }
  std::size_t playingEffectCount() const { return playing_.size(); }

private:
  std::vector<Call> calls_;
  std::string music_;
  bool musicLoop_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool paused_ = false;
  std::set<std::string> loaded_;
  std::map<AudioEffectId, std::string> playing_;
};

}  // namespace engine
