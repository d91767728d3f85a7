// AudioBackend on SDL2_mixer: OGG (and WAV) music streamed by Mix_Music, effects decoded into
// Mix_Chunk and mixed on channels that grow on demand. SDL_mixer's state is process-wide, so
// at most one of these is open at a time.
//
// Owns the audio device (SDL audio subsystem and mixer), the loaded chunks and the current music.
// Created through open(), which answers nullptr when no device can be opened; AudioEngine then
// uses SilentAudioBackend.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
public:
  static std::unique_ptr<SdlMixerAudioBackend> open();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  const char* name() const override { return "sdl_mixer"; }

  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;
  bool preloadEffect(const std::string& path) override;
  bool playEffect(AudioEffectId id, const std::string& path, bool loop) override;
  void stopEffect(AudioEffectId id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  void unloadEffect(const std::string& path) override;

  // For tests: whether an effect id is still sounding on some channel, and how many channels exist.
  bool isEffectPlaying(AudioEffectId id) const;
  int channelCount() const { return static_cast<int>(channelIds_.size()); }

private:
  SdlMixerAudioBackend() = default;
  Mix_Chunk* loadChunk(const std::string& path);
  int channelOf(AudioEffectId id) const;
  bool growChannels();

  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::vector<AudioEffectId> channelIds_;  // the effect last started on each channel
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
