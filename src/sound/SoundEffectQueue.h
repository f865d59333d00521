#ifndef QM_SOUND_SOUNDEFFECTQUEUE_H
#define QM_SOUND_SOUNDEFFECTQUEUE_H

// The voices of sound effects waiting for their wave or sounding. Stepped on
// the last logic pass of every frame.

class SoundEffectQueue {
public:
  static constexpr const char* serviceName = "SoundEffectQueue";

  SoundEffectQueue() = default;
  ~SoundEffectQueue() = default;
  SoundEffectQueue(const SoundEffectQueue&) = delete;
  SoundEffectQueue& operator=(const SoundEffectQueue&) = delete;

  // Starts voices whose wave is ready and removes the finished ones.
  void update();

  int voiceCount() const { return mVoiceCount; }
  int updateCount() const { return mUpdateCount; }

private:
  int mVoiceCount = 0; // voices join with the sound lists
  int mUpdateCount = 0;
};

#endif
