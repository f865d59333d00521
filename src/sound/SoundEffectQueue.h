#ifndef QM_SOUND_SOUNDEFFECTQUEUE_H
#define QM_SOUND_SOUNDEFFECTQUEUE_H

// The voices of sound effects waiting for their wave or sounding. Stepped on
// the last logic pass of every frame.

class SoundEffectQueue {
public:
  static void create();
  // Deletes the voices, stopping their players.
  static void destroy();
  static SoundEffectQueue* instance();

  // Starts voices whose wave is ready and removes the finished ones.
  void update();

  int voiceCount() const { return mVoiceCount; }
  int updateCount() const { return mUpdateCount; }

private:
  SoundEffectQueue() = default;
  ~SoundEffectQueue() = default;

  int mVoiceCount = 0; // voices join with the sound lists
  int mUpdateCount = 0;
};

#endif
