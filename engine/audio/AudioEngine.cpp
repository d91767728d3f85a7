/*
 * Turns sound names into paths and volumes into the range 0..1, then hands each request to one
 * backend. Names go through resolve() first, and an empty path ends an effect request before the
 * backend is asked. The engine keeps both volumes and the effect id counter, while the playing
 * state stays in the backend. The constructor replaces a null backend with the default one, so the
 * other methods use backend_ unchecked.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/FileUtils.h"

#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& instanceSlot() {
  static std::unique_ptr<AudioEngine> instance;
  return instance;
}

float clampVolume(float volume) {
  if (!(volume >= 0.0f)) return 0.0f;  // also catches NaN
  return std::min(volume, 1.0f);
}

}  // namespace

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = openDefaultBackend();
  // Hands over the engine's own volumes, so the getters and the backend agree before the first
  // sound.
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

AudioEngine::~AudioEngine() = default;

std::unique_ptr<AudioBackend> AudioEngine::openDefaultBackend() {
  // open() also returns null while another mixer backend holds the device, so a second engine gets
  // the silent one.
  if (auto mixer = SdlMixerAudioBackend::open()) return mixer;
  return std::make_unique<SilentAudioBackend>();
}

AudioEngine& AudioEngine::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<AudioEngine>();
  return *slot;
}

void AudioEngine::destroyInstance() {
  instanceSlot().reset();
}

void AudioEngine::setPathResolver(PathResolver resolver) {
  resolver_ = std::move(resolver);
}

std::string AudioEngine::resolve(const std::string& name) const {
  // An empty name never reaches the resolver, so a custom one need not handle it.
  if (name.empty()) return {};
  return resolver_ ? resolver_(name) : FileUtils::getInstance()->fullPathForFilename(name);
}

bool AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
  const std::string path = resolve(name);
  if (path.empty()) {
    backend_->stopMusic();  // the request replaces the old track even when the new one is missing
    return false;
  }
  return backend_->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() {
  backend_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  return backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

bool AudioEngine::preloadEffect(const std::string& name) {
  const std::string path = resolve(name);
  return !path.empty() && backend_->preloadEffect(path);
}

AudioEffectId AudioEngine::playEffect(const std::string& name, bool loop) {
  const std::string path = resolve(name);
  if (path.empty()) return 0;
  // The id is used up even when the backend then fails, so ids can have gaps. After 4294967295 the
  // counter wraps to 0 and is moved on to 1.
  const AudioEffectId id = nextEffectId_++;
  if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 stays "no effect" after wrapping
  return backend_->playEffect(id, path, loop) ? id : 0;
}

void AudioEngine::stopEffect(AudioEffectId id) {
  // 0 is what a failed playEffect() returns, so callers may pass it on unchecked.
  if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
  backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
  backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::unloadEffect(const std::string& name) {
  const std::string path = resolve(name);
  if (!path.empty()) backend_->unloadEffect(path);
}

}  // namespace engine
