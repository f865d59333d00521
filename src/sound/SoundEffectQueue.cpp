/*
 * Carries each queued voice from waiting through sounding to removal. add only appends; update
 * tries start on voices that have not begun, marks finished or failed ones dead and erases them
 * after the pass.
 */
#include "sound/SoundEffectQueue.h"

#include "sound/SoundEffect.h"

#include <algorithm>

SoundEffectQueue::~SoundEffectQueue() {
  for (SoundVoice& voice : mVoices) {
    if (voice.player) {
      voice.player.stop();
    }
  }
}

void SoundEffectQueue::add(const SoundEffect& effect, float volume, bool overwrite) {
  SoundVoice voice;
  voice.wave = effect.wave();
  voice.overwrite = overwrite;
  voice.volume = volume;
  mVoices.push_back(std::move(voice));
}

void SoundEffectQueue::start(SoundVoice& voice) {
  if (!voice.player && voice.wave.isReady() && !voice.wave.isError()) {
    voice.player = GameLib::Sound::Player::create(voice.wave);
  }
  if (voice.player) {
    if (voice.overwrite || !voice.player.isPlaying()) {
      voice.player.setVolume(SoundEffect::attenuation(voice.volume));
      voice.player.play(false);
    }
    // Set only once a player exists, so update may ask a started voice's player whether it is
    // playing.
    voice.started = true;
  }
}

void SoundEffectQueue::update() {
  bool anyDead = false;
  for (SoundVoice& voice : mVoices) {
    if (!voice.wave) {
      voice.alive = false; // nothing to play
    } else {
      if (!voice.started && voice.delay <= 0) {
        start(voice);
      }
      // Counted down after the test, so a delay of 2 allows the first attempt on the third update.
      voice.delay -= 1;
      if (voice.started && !voice.player.isPlaying()) {
        voice.alive = false;
      }
      // A wave that failed never gets a player: the voice would wait forever.
      if (!voice.started && voice.wave.isReady() && voice.wave.isError()) {
        voice.alive = false;
      }
    }
    anyDead = anyDead || !voice.alive;
  }
  if (anyDead) {
    // Erasing waits until the loop is over, since it would invalidate the loop's iterators.
    std::erase_if(mVoices, [](const SoundVoice& voice) { return !voice.alive; });
  }
}
