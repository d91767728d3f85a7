// The engine's audio service: one background music track (play with loop, stop, volume) and
// short effects (preload, play returning an id, stop, pause all, resume all, volume, unload).
// Names are resolved to files by a path resolver (the engine's file search by default) and
// passed to a backend: SDL2_mixer when an audio device opens, otherwise the silent backend.
//
// Owns its backend. Main thread only. Volumes are clamped to 0..1. Not a mixer of its own and
// not for streaming anything but music.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
  using PathResolver = std::function<std::string(const std::string& name)>;

  // With no backend given, openDefaultBackend().
  explicit AudioEngine(std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // SDL2_mixer on the default device, or the silent backend when that cannot be opened.
  static std::unique_ptr<AudioBackend> openDefaultBackend();

  // The process's audio engine, created on first use.
  static AudioEngine& getInstance();
  static void destroyInstance();

  // Maps a sound name to the path handed to the backend; an empty result means "not found".
  // Without one (or after setting an empty one), FileUtils::getInstance()->fullPathForFilename.
  void setPathResolver(PathResolver resolver);
  std::string resolve(const std::string& name) const;

  bool playBackgroundMusic(const std::string& name, bool loop);
  void stopBackgroundMusic();  // also releases the track's data
  bool isBackgroundMusicPlaying() const;
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  bool preloadEffect(const std::string& name);
  // Returns the new effect's id, or 0 when it could not be played (no such file, undecodable).
  AudioEffectId playEffect(const std::string& name, bool loop = false);
  void stopEffect(AudioEffectId id);
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  void unloadEffect(const std::string& name);

  AudioBackend& backend() { return *backend_; }
  const char* backendName() const { return backend_->name(); }

private:
  std::unique_ptr<AudioBackend> backend_;
  PathResolver resolver_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  AudioEffectId nextEffectId_ = 1;
};

}  // namespace engine
