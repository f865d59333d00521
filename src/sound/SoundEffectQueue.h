#ifndef QM_SOUND_SOUNDEFFECTQUEUE_H
#define QM_SOUND_SOUNDEFFECTQUEUE_H

// The extra voices of sound effects: a play of an effect that is already
// sounding, or whose wave is still loading, adds a voice here with a player
// of its own. Stepped on the last logic pass of every frame: a voice starts
// once its wave is ready and is removed at the update after it has
// finished; a voice whose wave failed to load never starts and is removed.

#include "GameLib/Sound/Player.h"
#include "GameLib/Sound/Wave.h"

#include <vector>

class SoundEffect;

struct SoundVoice {
  GameLib::Sound::Wave wave;     // shared with the effect
  GameLib::Sound::Player player; // empty until started
  bool overwrite = false;
  float volume = 1.f; // the effect's volume × the play's scale
  int delay = 0;      // updates before the first start attempt
  bool started = false;
  bool alive = true;
};

class SoundEffectQueue {
public:
  static constexpr const char* serviceName = "SoundEffectQueue";

  SoundEffectQueue() = default;
  // Stops the voices still sounding.
  ~SoundEffectQueue();
  SoundEffectQueue(const SoundEffectQueue&) = delete;
  SoundEffectQueue& operator=(const SoundEffectQueue&) = delete;

  // Appends a voice of the effect's wave (which must be held).
  void add(const SoundEffect& effect, float volume, bool overwrite);
  // Starts voices whose wave is ready and removes the finished ones.
  void update();

  int voiceCount() const { return static_cast<int>(mVoices.size()); }
  const SoundVoice& voice(int index) const { return mVoices.at(static_cast<std::size_t>(index)); }

private:
  static void start(SoundVoice& voice);

  std::vector<SoundVoice> mVoices; // in the order they were added
};

#endif
