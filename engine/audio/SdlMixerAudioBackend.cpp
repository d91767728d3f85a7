/*
 * Plays music and effects through SDL_mixer, whose state is global to the process, so open()
 * allows one instance at a time and the destructor gives the device back. An effect goes from path
 * to cached chunk to a free mixer channel, and channelIds_ remembers which id was started on each
 * channel. A finished effect leaves its id there, so a lookup by id also asks the mixer whether
 * the channel is playing. Music is loaded anew for each play.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 64;
bool deviceOpen = false;  // SDL_mixer is process-wide: one open backend at a time

// MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.3 gives 38 (38.4 rounded).
int mixerLevel(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
  if (deviceOpen) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  // Without the OGG decoder the device still opens; OGG files then fail to load, one by one.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // Undoes the steps above in reverse order, so a later open() can start afresh.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  deviceOpen = true;
  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
  backend->channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  // Playback stops before the data is freed, and the data is freed before the mixer closes.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
  // The old track goes first, so a new one that fails to load leaves silence.
  stopMusic();
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) return false;
  // -1 repeats for ever; 1 plays the track once.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
    return false;
  }
  return true;
}

void SdlMixerAudioBackend::stopMusic() {
  Mix_HaltMusic();
  if (music_) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
  }
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
  return music_ && Mix_PlayingMusic() != 0;
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
  Mix_VolumeMusic(mixerLevel(volume));
}

// The chunk belongs to chunks_ and callers must not free it. A failed load is not remembered, so
// the next request tries the file again.
Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path) {
  auto found = chunks_.find(path);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());  // decodes WAV and OGG alike
  if (chunk) chunks_.emplace(path, chunk);
  return chunk;
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& path) {
  return loadChunk(path) != nullptr;
}

// Doubles the channels from 16 to 32 to 64, then returns false. The volume is set again because
// added channels start at full volume.
bool SdlMixerAudioBackend::growChannels() {
  const int current = channelCount();
  if (current >= kMaxChannels) return false;
  const int now = Mix_AllocateChannels(std::min(current * 2, kMaxChannels));
  channelIds_.resize(static_cast<std::size_t>(now), 0);
  Mix_Volume(-1, mixerLevel(effectsVolume_));
  return now > current;
}

bool SdlMixerAudioBackend::playEffect(AudioEffectId id, const std::string& path, bool loop) {
  Mix_Chunk* chunk = loadChunk(path);
  if (!chunk) return false;
  // Channel -1 picks a free one. Here the last argument counts repeats after the first play, so 0
  // plays once.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // Grows and retries once; when that fails too, the effect is dropped and the caller gets false.
  if (channel < 0 && growChannels()) channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= channelCount()) return false;
  channelIds_[static_cast<std::size_t>(channel)] = id;
  return true;
}

// Mix_Playing also counts paused channels, so a paused effect can still be found and stopped.
int SdlMixerAudioBackend::channelOf(AudioEffectId id) const {
  for (int channel = 0; channel < channelCount(); ++channel) {
    if (channelIds_[static_cast<std::size_t>(channel)] == id && Mix_Playing(channel)) return channel;
  }
  return -1;
}

bool SdlMixerAudioBackend::isEffectPlaying(AudioEffectId id) const {
  return channelOf(id) >= 0;
}

void SdlMixerAudioBackend::stopEffect(AudioEffectId id) {
  const int channel = channelOf(id);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseAllEffects() {
  Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
  Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
  // Kept so that growChannels() can apply it to channels added later.
  effectsVolume_ = volume;
  Mix_Volume(-1, mixerLevel(volume));
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
  auto found = chunks_.find(path);
  if (found == chunks_.end()) return;
  // A chunk must not be freed while a channel still mixes it.
  for (int channel = 0; channel < channelCount(); ++channel) {
    if (Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
  }
  Mix_FreeChunk(found->second);
  chunks_.erase(found);
}

}  // namespace engine
