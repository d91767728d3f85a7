/*
 * Puts the game's sound levels, effect numbers and track names in front of the audio engine, and
 * runs a music switch as a two-stage fade. switchBGM stores the next track and starts fadeOutStep,
 * which swaps the tracks and hands over to fadeInStep; both move fadeFactor_, which setBGMVolume
 * multiplies into the level. The two stages share one scheduler target, so the first is taken off
 * before the second starts, and at most one fading flag is set at a time.
 */
#include "services/SoundMgr.h"

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "zkextension/EncryptMgr.h"

namespace services {

namespace {

const char* const kExtension = ".ogg";

// The scheduler target that stands for the manager's fade steps.
class FadeTicker final : public engine::Ref {};

std::unique_ptr<SoundMgr>& instance() {
  static std::unique_ptr<SoundMgr> mgr;
  return mgr;
}

}  // namespace

SoundMgr* SoundMgr::sharedMgr() {
  // The manager's destructor still talks to the audio engine: asking for the engine first makes
  // its process-wide instance older than this one, so at exit it is destroyed after the manager.
  auto& audio = engine::AudioEngine::getInstance();
  auto& mgr = instance();
  if (!mgr) mgr = std::make_unique<SoundMgr>(audio, *zkextension::EncryptMgr::sharedMgr());
  return mgr.get();
}

// Pointers handed out earlier become invalid. The next sharedMgr() builds a new manager with an
// empty effect list and levels read again from the store.
void SoundMgr::purgeMgr() {
  instance().reset();
}

SoundMgr::SoundMgr(engine::AudioEngine& audio, zkextension::EncryptMgr& store, engine::Scheduler* scheduler)
    : audio_(audio),
      store_(store),
      scheduler_(scheduler),
      ticker_(engine::RefPtr<engine::Ref>::adopt(new FadeTicker())) {
  defaultMusicVolume_ = store_.getFloatForKey(kDefaultMusicVolumeKey, 1.0f);
  defaultEffectVolume_ = store_.getFloatForKey(kDefaultEffectVolumeKey, 1.0f);
  musicVolume_ = store_.getFloatForKey(kMusicVolumeKey, 1.0f);
  effectVolume_ = store_.getFloatForKey(kEffectVolumeKey, 1.0f);
  // Not saved, since both values have just come from the store.
  setBGMVolume(musicVolume_, false);
  setEffectVolume(effectVolume_, false);
  loadEffect();
}

SoundMgr::~SoundMgr() {
  // The scheduled step holds a bare pointer to this manager, so it must come off the scheduler
  // before the object goes.
  stopRunning();
  unloadEffect();
}

engine::Scheduler* SoundMgr::scheduler() const {
  return scheduler_ ? scheduler_ : engine::Director::getInstance()->getScheduler();
}

void SoundMgr::runEveryFrame(void (SoundMgr::*step)(float)) {
  scheduler()->scheduleUpdate(ticker_.get(), 0, false, [this, step](float dt) { (this->*step)(dt); });
}

void SoundMgr::stopRunning() {
  // The flags also record whether a step is scheduled, so a switch made without a fade leaves the
  // scheduler alone.
  if (!fadingOut_ && !fadingIn_) return;
  fadingOut_ = fadingIn_ = false;
  // The Director may already be gone at shutdown; then nothing is scheduled any more.
  if (scheduler_) {
    scheduler_->unscheduleUpdate(ticker_.get());
  } else if (engine::Director* director = engine::Director::peekInstance()) {
    director->getScheduler()->unscheduleUpdate(ticker_.get());
  }
}

void SoundMgr::saveFloat(const char* key, float value) {
  store_.setFloatForKey(key, value);
  store_.flush();
}

void SoundMgr::loadSoundEffect(const std::string& file) {
  effects_.push_back(file);
}

void SoundMgr::unloadEffect() {
  // With three effects listed this unloads three, with 25 the first ten. The list itself stays, so
  // effect numbers keep their meaning.
  const std::size_t count = std::min(effects_.size(), kUnloadedEffects);
  for (std::size_t i = 0; i < count; ++i) audio_.unloadEffect(effects_[i] + kExtension);
}

engine::AudioEffectId SoundMgr::playEffect(int id, bool loop) {
  if (!effectsLoaded_) loadEffect();
  if (id < 0 || static_cast<std::size_t>(id) >= effects_.size()) return 0;
  return audio_.playEffect(effects_[static_cast<std::size_t>(id)] + kExtension, loop);
}

void SoundMgr::stopEffect(engine::AudioEffectId handle) {
  audio_.stopEffect(handle);
}

void SoundMgr::playBGM(const std::string& track, bool loop) {
  // Asking for the current track does not restart it, and a different loop value is ignored with
  // it.
  if (track == currentTrack_) return;
  currentTrack_ = track;
  audio_.playBackgroundMusic(track + kExtension, loop);
}

void SoundMgr::stopBGM() {
  audio_.stopBackgroundMusic();
  // With nothing playing, a later playBGM of the same track must start it again.
  currentTrack_.clear();
}

void SoundMgr::switchBGM(const std::string& track, float fadeOutSeconds, float fadeInSeconds) {
  if (track == currentTrack_ && !fadingOut_ && !fadingIn_) return;
  nextTrack_ = track;
  if (fadingOut_) return;  // the running fade-out starts the new next track
  // The new track starts at once at the level the fade-in has reached, and that fade carries on
  // with its own length.
  if (fadingIn_) {
    playBGM(nextTrack_, true);
    return;
  }
  fadeOutLength_ = fadeOutLeft_ = fadeOutSeconds;
  fadeInLength_ = fadeInLeft_ = fadeInSeconds;
  if (fadeOutSeconds > 0.0f && audio_.isBackgroundMusicPlaying()) {
    fadingOut_ = true;
    runEveryFrame(&SoundMgr::fadeOutStep);
  } else {
    // Nothing to fade: passing the whole length as the step brings the time left to 0, so the
    // tracks are swapped within this call.
    fadeOutStep(fadeOutSeconds);
  }
}

void SoundMgr::fadeOutStep(float dt) {
  fadeOutLeft_ -= dt;
  if (fadeOutLeft_ > 0.0f) {
    // With 0.5 s left of a 2 s fade the factor is 0.25.
    fadeFactor_ = fadeOutLeft_ / fadeOutLength_;
    setBGMVolume(defaultMusicVolume_, false);
    return;
  }
  stopRunning();
  audio_.stopBackgroundMusic();
  if (nextTrack_.empty()) {
    currentTrack_.clear();
    fadeFactor_ = 1.0f;
    return;
  }
  // playBGM ignores the current track. Switching from A to B and back to A during the fade-out
  // would otherwise leave A stopped.
  currentTrack_.clear();
  playBGM(nextTrack_, true);
  if (fadeInLength_ > 0.0f) {
    fadeFactor_ = 0.0f;
    fadingIn_ = true;
    runEveryFrame(&SoundMgr::fadeInStep);
    // Applied now, or the new track would sound at the last fade-out level until the first step.
    setBGMVolume(defaultMusicVolume_, false);
  } else {
    fadeInStep(1.0f);  // factor 1.0 at once; it applies the volume itself
  }
}

void SoundMgr::fadeInStep(float dt) {
  fadeInLeft_ -= dt;
  if (fadeInLeft_ > 0.0f) {
    fadeFactor_ = 1.0f - fadeInLeft_ / fadeInLength_;
  } else {
    fadeFactor_ = 1.0f;
    stopRunning();
  }
  setBGMVolume(defaultMusicVolume_, false);
}

// The engine gets the faded level, the store the plain one: 0.8 at factor 0.5 plays at 0.4 and
// saves 0.8. Without save, musicVolume_ and so getBGMOn() keep the player's choice.
void SoundMgr::setBGMVolume(float volume, bool save) {
  audio_.setBackgroundMusicVolume(volume * fadeFactor_);
  if (save) {
    musicVolume_ = volume;
    saveFloat(kMusicVolumeKey, volume);
  }
}

void SoundMgr::setEffectVolume(float volume, bool save) {
  audio_.setEffectsVolume(volume);
  if (save) {
    effectVolume_ = volume;
    saveFloat(kEffectVolumeKey, volume);
  }
}

// Only stored here; the engine's level does not change until a fade step or switchBGMOn uses the
// new default.
void SoundMgr::setBGMDefaultVolume(float volume) {
  if (volume == defaultMusicVolume_) return;
  defaultMusicVolume_ = volume;
  saveFloat(kDefaultMusicVolumeKey, volume);
}

void SoundMgr::setEffectDefaultVolume(float volume) {
  if (volume == defaultEffectVolume_) return;
  defaultEffectVolume_ = volume;
  saveFloat(kDefaultEffectVolumeKey, volume);
}

// Turning music back on restores the default level, not the one before: from 0.3 with a default of
// 1.0, two calls give 0 and then 1.0.
void SoundMgr::switchBGMOn() {
  setBGMVolume(musicVolume_ == 0.0f ? defaultMusicVolume_ : 0.0f, true);
}

void SoundMgr::switchEffectOn() {
  setEffectVolume(effectVolume_ == 0.0f ? defaultEffectVolume_ : 0.0f, true);
}

}  // namespace services
