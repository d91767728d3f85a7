// The seam between AudioEngine and a sound device: SdlMixerAudioBackend plays through SDL2_mixer,
// SilentAudioBackend stands in when no device opens (and records what it was asked, for tests).
//
// Paths are full paths (AudioEngine resolves names first). Volumes are already clamped to 0..1.
// Effect ids are chosen by AudioEngine, unique per engine, never 0. A backend owns the decoded
// sound data it holds; it must not be used from more than one thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

using AudioEffectId = std::uint32_t;  // 0: no effect

class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  // Music: one track at a time; playing a new one replaces the current one.
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;  // stops and releases the track's data
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;

  // Effects: decoded once and kept until unloaded.
  virtual bool preloadEffect(const std::string& path) = 0;
  virtual bool playEffect(AudioEffectId id, const std::string& path, bool loop) = 0;
  virtual void stopEffect(AudioEffectId id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual void unloadEffect(const std::string& path) = 0;  // stops its playing copies first
};

}  // namespace engine
