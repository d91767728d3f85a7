/*
 * Each command first appends a Call to calls_ and then updates the matching state, so the log and
 * the queries stay in step. Paths are recorded without being looked up, and the play and preload
 * calls always report success. clearCalls() empties only the log, so a test can drop earlier calls
 * and still query the current state.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <iterator>

namespace engine {

bool SilentAudioBackend::playMusic(const std::string& path, bool loop) {
  calls_.push_back({Op::PlayMusic, path, 0, loop, 0.0f});
  music_ = path;
  musicLoop_ = loop;
  return true;
}

void SilentAudioBackend::stopMusic() {
  calls_.push_back({Op::StopMusic, {}, 0, false, 0.0f});
  // The empty name is what makes isMusicPlaying() false; no separate flag exists.
  music_.clear();
  musicLoop_ = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
  calls_.push_back({Op::SetMusicVolume, {}, 0, false, volume});
  musicVolume_ = volume;
}

bool SilentAudioBackend::preloadEffect(const std::string& path) {
  calls_.push_back({Op::PreloadEffect, path, 0, false, 0.0f});
  loaded_.insert(path);
  return true;
}

bool SilentAudioBackend::playEffect(AudioEffectId id, const std::string& path, bool loop) {
  calls_.push_back({Op::PlayEffect, path, id, loop, 0.0f});
  loaded_.insert(path);  // a device decodes an effect on its first play
  // Reusing an id replaces its path, so playingEffectCount() does not grow.
  playing_[id] = path;
  return true;
}

void SilentAudioBackend::stopEffect(AudioEffectId id) {
  calls_.push_back({Op::StopEffect, {}, id, false, 0.0f});
  playing_.erase(id);
}

void SilentAudioBackend::pauseAllEffects() {
  calls_.push_back({Op::PauseAllEffects, {}, 0, false, 0.0f});
  paused_ = true;
}

void SilentAudioBackend::resumeAllEffects() {
  calls_.push_back({Op::ResumeAllEffects, {}, 0, false, 0.0f});
  paused_ = false;
}

void SilentAudioBackend::setEffectsVolume(float volume) {
  calls_.push_back({Op::SetEffectsVolume, {}, 0, false, volume});
  effectsVolume_ = volume;
}

void SilentAudioBackend::unloadEffect(const std::string& path) {
  calls_.push_back({Op::UnloadEffect, path, 0, false, 0.0f});
  loaded_.erase(path);
  for (auto it = playing_.begin(); it != playing_.end();) {
    // erase() returns the following iterator, which keeps the loop valid. With 1 and 3 playing "a"
    // and 2 playing "b", unloading "a" leaves only 2.
    it = it->second == path ? playing_.erase(it) : std::next(it);
  }
}

std::vector<SilentAudioBackend::Call> SilentAudioBackend::callsOf(Op op) const {
  std::vector<Call> matching;
  for (const auto& call : calls_) {
    if (call.op == op) matching.push_back(call);
  }
  return matching;
}

}  // namespace engine
