#ifndef QM_SOUND_SOUNDEFFECT_H
#define QM_SOUND_SOUNDEFFECT_H

// A sound effect: one record of a sound list, a wave file played once with
// its volume and throttling. A list member reads
//   member{name cursorOk; file cursorOk.wav; volume 80; overwrite true; interval 4;}
// "file" is relative to the list's folder (the main list "arc/sound/list.txt"
// gives "arc/sound/" to every member, its includes' too) and wins over
// "path", which is taken as it stands; one of the two is required, with the
// full file name, extension included. "volume" is in percent (100, the
// default, is full), "overwrite" restarts the sound when it is played while
// sounding (default false; "overwrite;" alone counts as true), "interval"
// is the least number of logic passes between two plays (0, the default,
// for no limit).
//
// The wave comes from the ResourceManager wave cache on the first play and
// is kept until unload. A play while the effect sounds, or before its wave
// has loaded, becomes an extra voice of the SoundEffectQueue.

#include "util/container/MyString.h"

#include "GameLib/Sound/Player.h"
#include "GameLib/Sound/Wave.h"

#include <string_view>

class NmlElement;

// A linear volume (0 to 1) as the kit's attenuation:
// trunc(-100 × 0.5^(10 × volume)) decibels, 0 full, -100 silent.
int attenuationOf(float volume);

class SoundEffect {
public:
  // "SEVolume" / 10, set by Config::apply.
  static float masterVolume;
  // The folder of the main list's "file" names.
  static constexpr const char* mainListFolder = "arc/sound/";

  SoundEffect() = default;
  // Gives the wave back to the cache.
  ~SoundEffect();
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  // Fills the record from a list member ("file" names are taken relative to
  // folder). Any wave held is given back first.
  void read(const NmlElement& member, std::string_view folder);
  // The reader of the main list's Database.
  static void readMainListMember(SoundEffect& effect, const NmlElement& member);

  // The play of every screen and unit, at volume × scale: nothing while the
  // interval has not passed; an extra voice when the effect is sounding;
  // else playNow.
  void play(float scale = 1.f);
  // Plays through the effect's own player (restarting it only with
  // overwrite), or queues a voice while the wave is loading; a wave that
  // failed to load plays nothing.
  void playNow(float scale = 1.f);
  // Gives the wave back to the cache and drops wave and player; the next
  // play acquires the wave again.
  void unload();

  // attenuationOf(masterVolume × volume).
  static int attenuation(float volume);

  const MyString& path() const { return mPath; }
  float volume() const { return mVolume; }
  bool overwrite() const { return mOverwrite; }
  int interval() const { return mInterval; }
  // The frame counter when the effect last played or queued a voice.
  int lastPlayed() const { return mLastPlayed; }
  // The wave held (empty before the first play and after unload).
  const GameLib::Sound::Wave& wave() const { return mWave; }
  // The effect's own player sounds.
  bool isSounding() const;

private:
  bool isThrottled() const;
  void acquireWave();
  void queueVoice(float scale);

  GameLib::Sound::Wave mWave;
  GameLib::Sound::Player mPlayer;
  MyString mPath;
  // Where the list names the file, for the messages of a file that fails.
  MyString mOrigin;
  bool mOverwrite = false;
  float mVolume = 1.f;
  int mLastPlayed = 0;
  int mInterval = 0;
};

#endif
