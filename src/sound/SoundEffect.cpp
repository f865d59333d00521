/*
 * Plays one sound effect described by a table element. read stores the settings, and the wave is
 * acquired from the shared cache only at the first play. play and playNow then either use the
 * effect's own player or hand a voice to the SoundEffectQueue, both recording the frame that
 * isThrottled measures from. unload gives wave and player back, and runs before each read and on
 * destruction.
 */
#include "sound/SoundEffect.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "render/resource/ResourceManager.h"
#include "sound/SoundEffectQueue.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"
#include "util/time/FrameCounter.h"

#include "GameLib/FileIO/InFile.h"

#include <cmath>

float SoundEffect::masterVolume = 0.3f;

// Each 0.1 of volume halves the attenuation: before truncation, 0 gives -100, 0.1 gives -50 and
// 0.2 gives -25. Music tracks use the same curve.
int attenuationOf(float volume) {
  return Math::truncate(static_cast<float>(-100.0 * std::pow(0.5, 10.0 * static_cast<double>(volume))));
}

int SoundEffect::attenuation(float volume) { return attenuationOf(masterVolume * volume); }

SoundEffect::~SoundEffect() { unload(); }

void SoundEffect::read(const NmlElement& member, std::string_view folder) {
  // The wave and player belong to the old path, so they go before it is replaced.
  unload();
  mPath.clear();
  mOrigin.clear();
  mVolume = 1.f;
  mOverwrite = false;
  mLastPlayed = 0;
  mInterval = 0;
  // "file" is taken relative to folder and wins when both attributes are present; "path" is used
  // as it stands.
  const bool inFolder = member.attributeCount("file") != 0;
  const char* key = inFolder ? "file" : "path";
  mPath = RecordReading::requiredText(member, key);
  if (inFolder) {
    mPath.insert(0, folder);
  }
  mOrigin = member.attribute(key)->describe();
  if (member.attributeCount("volume") != 0) {
    mVolume = member.attribute("volume")->getFloat(0) / 100.f;
  }
  mOverwrite = RecordReading::optionalBool(member, "overwrite", false);
  if (member.attributeCount("interval") != 0) {
    mInterval = member.attribute("interval")->getInt(0);
  }
}

void SoundEffect::readMainListMember(SoundEffect& effect, const NmlElement& member) {
  effect.read(member, mainListFolder);
}

// With interval 5 and a last play at frame 100, requests are refused through frame 105. Interval 0
// turns the limit off.
bool SoundEffect::isThrottled() const {
  // A difference, not a sum: it stays right when the counter wraps, and a
  // large interval cannot overflow.
  return mInterval != 0 && framesSince(mLastPlayed) <= mInterval;
}

bool SoundEffect::isSounding() const { return mPlayer && mPlayer.isPlaying(); }

void SoundEffect::acquireWave() {
  if (!mWave) {
    GameLib::FileIO::RequestOrigin scope(mOrigin);
    mWave = Services::require<ResourceManager>().waveCache().acquire(mPath.c_str());
  }
}

// The volume handed over leaves out masterVolume. The interval counts from queuing, not from when
// the voice sounds.
void SoundEffect::queueVoice(float scale) {
  Services::require<SoundEffectQueue>().add(*this, mVolume * scale, mOverwrite);
  mLastPlayed = FrameCounter;
}

void SoundEffect::play(float scale) {
  if (isThrottled()) {
    return;
  }
  if (isSounding()) {
    // The sounding copy goes on; the new one overlaps it.
    acquireWave();
    queueVoice(scale);
    return;
  }
  playNow(scale);
}

void SoundEffect::playNow(float scale) {
  if (isThrottled()) {
    return;
  }
  acquireWave();
  // A wave that is still loading cannot be given to a player yet, so the request goes to the
  // queue.
  if (!mWave.isReady()) {
    queueVoice(scale);
    return;
  }
  if (mWave.isError()) {
    return;
  }
  if (!mPlayer) {
    mPlayer = GameLib::Sound::Player::create(mWave);
  }
  // Without mOverwrite a sounding effect is left alone, and mLastPlayed does not change.
  if (mOverwrite || !mPlayer.isPlaying()) {
    mPlayer.setVolume(attenuation(mVolume * scale));
    mPlayer.play(false);
    mLastPlayed = FrameCounter;
  }
}

void SoundEffect::unload() {
  if (mWave) {
    // find, not require: the manager may already be gone, and the handles are still dropped below.
    if (ResourceManager* resources = Services::find<ResourceManager>()) {
      resources->waveCache().release(mWave);
    }
  }
  mWave.release();
  mPlayer.release();
}
