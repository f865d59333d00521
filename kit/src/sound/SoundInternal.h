#ifndef GAMELIB_SOUND_SOUNDINTERNAL_H
#define GAMELIB_SOUND_SOUNDINTERNAL_H

// What the wave, player and mixer sources share.

#include "sound/WaveDecoder.h"
#include "GameLib/FileIO/InFile.h"
#include "GameLib/Sound/Player.h"
#include "GameLib/Sound/Wave.h"
#include "GameLib/Threading/Event.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace GameLib::Sound {

class Wave::Impl {
public:
  explicit Impl(const char* fileName);

  // True once loading has finished; the first call that sees the file read
  // decodes it. Safe from any thread.
  bool poll();
  // Only meaningful once poll returned true.
  bool failed() const { return mError; }
  // The samples; only valid once poll returned true and failed is false.
  // They never change afterwards, so the mixer reads them without a lock.
  const DecodedWave& decoded() const { return mDecoded; }

private:
  std::mutex mMutex;
  std::atomic<bool> mReady{false};
  bool mError = false;
  std::string mFileName;
  FileIO::InFile mFile;
  DecodedWave mDecoded;
};

// One voice. Everything after the constants is guarded by the mixer's mutex.
class Player::Impl {
public:
  ~Impl();

  // Wave player: the wave (never null). Streaming player: null.
  std::shared_ptr<Wave::Impl> wave;
  // Streaming player: sample format and the ring.
  int bits = 16;
  int channels = 2;
  int rate = 44100;
  int frameBytes = 4;
  int ringFrames = 0;
  std::vector<unsigned char> ring;

  bool playing = false;
  bool looping = false;
  bool listed = false; // in the mixer's list of sounding voices
  float gain = 1.0f;
  std::uint64_t cursor = 0; // source frames, 32.32 fixed point
  // Streaming player: the pending notice (notifyAfter), set once the cursor
  // has moved on noticeFrames more frames.
  Threading::Event notice;
  std::uint64_t noticeFrames = 0;
};

// The mixer: the sounding voices and the output rate.
struct Mixer {
  std::mutex mutex;
  std::vector<Player::Impl*> voices;
  int rate = 44100;
};
Mixer& mixer();

// Under the mixer's mutex: start and stop a voice's sounding.
void listVoice(Mixer& m, Player::Impl* voice);
void unlistVoice(Mixer& m, Player::Impl* voice);

constexpr int maxSoundingWavePlayers = 128;

} // namespace GameLib::Sound

#endif
