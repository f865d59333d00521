/*
 * Implements the player handle: a shared pointer to one voice that plays either a decoded wave or
 * a ring of bytes the caller keeps filling. Play and stop only add the voice to the mixer's list
 * or take it off; soundMix then advances the cursor and drops waves that have ended. The methods
 * change voice state under the mixer's mutex, because the mixer reads the same fields. A streaming
 * caller typically loops over notifyAfter, position and write to stay ahead of the cursor.
 */
#include "sound/SoundInternal.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace GameLib::Sound {

Player::Impl::~Impl() {
  Mixer& m = mixer();
  // The mixer's list holds raw pointers, so the voice must leave it before its memory goes.
  // Waiting for the mutex also lets a chunk in progress finish with it. The last handle must
  // therefore not be dropped by a thread that already holds this mutex.
  std::lock_guard<std::mutex> lock(m.mutex);
  unlistVoice(m, this);
}

Player Player::create(const Wave& wave) {
  STRONG_ASSERT(wave && "Player::create with an empty wave");
  auto impl = std::make_shared<Impl>();
  // The voice shares ownership of the wave, so the caller may release its own Wave while this
  // player sounds.
  impl->wave = wave.mImpl;
  return Player(std::move(impl));
}

Player Player::createStreaming(int bitsPerSample, int bufferBytes, int frequency, int channels) {
  const int frameBytes = channels * bitsPerSample / 8;
  // The channel and bit checks come first, so the modulo never divides by a zero frameBytes.
  if ((bitsPerSample != 8 && bitsPerSample != 16) || (channels != 1 && channels != 2) || frequency <= 0 ||
      frequency > 384000 || bufferBytes <= 0 || bufferBytes % frameBytes != 0) {
    const std::string message = "Player::createStreaming: unsupported format (bits " + std::to_string(bitsPerSample) +
                                ", buffer " + std::to_string(bufferBytes) + " bytes, " + std::to_string(frequency) +
                                " Hz, " + std::to_string(channels) + " channels)";
    HALT(message.c_str());
  }
  auto impl = std::make_shared<Impl>();
  impl->bits = bitsPerSample;
  impl->channels = channels;
  impl->rate = frequency;
  impl->frameBytes = frameBytes;
  impl->ringFrames = bufferBytes / frameBytes;
  // Silence: 0 for signed 16-bit, 0x80 for unsigned 8-bit.
  impl->ring.assign(static_cast<std::size_t>(bufferBytes), bitsPerSample == 8 ? 0x80 : 0);
  return Player(std::move(impl));
}

Player::Player() = default;
Player::~Player() = default;
// Copies share one voice: stopping or changing the volume through one affects them all.
Player::Player(const Player&) = default;
Player& Player::operator=(const Player&) = default;
Player::Player(Player&&) noexcept = default;
Player& Player::operator=(Player&&) noexcept = default;
Player::Player(std::shared_ptr<Impl> impl) : mImpl(std::move(impl)) {}

void Player::play(bool loop) {
  STRONG_ASSERT(mImpl && "Player::play on an empty player");
  Impl& voice = *mImpl;
  // Polled before the mixer's mutex is taken, since poll may decode the whole file. Passing this
  // test also guarantees that mixWave only meets waves whose samples are final.
  if (voice.wave && (!voice.wave->poll() || voice.wave->failed())) {
    return; // not loaded yet, or failed: refused
  }
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (voice.wave) {
    // The limit applies to newly listed waves only. One that already sounds just restarts from
    // frame 0, even when 128 are sounding.
    if (!voice.listed) {
      const auto sounding =
          std::count_if(m.voices.begin(), m.voices.end(), [](const Impl* v) { return v->wave != nullptr; });
      if (sounding >= maxSoundingWavePlayers) {
        return;
      }
    }
    voice.cursor = 0;
    voice.looping = loop;
  }
  // A streaming voice keeps its cursor, so play after stop resumes where it left off; loop has no
  // effect on it.
  voice.playing = true;
  listVoice(m, &voice);
}

void Player::stop() {
  STRONG_ASSERT(mImpl && "Player::stop on an empty player");
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  mImpl->playing = false;
  unlistVoice(m, mImpl.get());
}

bool Player::isPlaying() const {
  STRONG_ASSERT(mImpl && "Player::isPlaying on an empty player");
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  // For a wave this turns false once soundMix has reached its end; a streaming voice stays playing
  // until stop.
  return mImpl->playing;
}

void Player::setVolume(int decibels) {
  STRONG_ASSERT(mImpl && "Player::setVolume on an empty player");
  // Amplitude ratio 10^(dB/20): -20 gives 0.1. Values from 0 up play at full level, and -100 or
  // below is silent.
  const float gain = decibels <= -100 ? 0.0f
                     : decibels >= 0  ? 1.0f
                                      : static_cast<float>(std::pow(10.0, decibels / 20.0));
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  mImpl->gain = gain;
}

int Player::position() const {
  STRONG_ASSERT(mImpl && "Player::position on an empty player");
  STRONG_ASSERT(!mImpl->wave && "Player::position on a wave player");
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  // Byte offset of the current frame in the ring, with the fraction dropped: frame 100.5 at 4
  // bytes per frame gives 400.
  return static_cast<int>(mImpl->cursor >> 32) * mImpl->frameBytes;
}

bool Player::write(int position, const void* data, int size) {
  STRONG_ASSERT(mImpl && "Player::write on an empty player");
  STRONG_ASSERT(!mImpl->wave && "Player::write on a wave player");
  Impl& voice = *mImpl;
  const auto ringBytes = static_cast<long long>(voice.ring.size());
  // Summed as long long so that large arguments can't overflow. A write doesn't wrap: 200 bytes at
  // 4000 in a 4096-byte ring are refused whole, so the caller splits them at the end.
  if (!data || size <= 0 || position < 0 || static_cast<long long>(position) + size > ringBytes) {
    return false;
  }
  // The copy is short (the ring is at most a few hundred kilobytes), so the
  // audio thread waits for it at most that long.
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  std::memcpy(voice.ring.data() + position, data, static_cast<std::size_t>(size));
  return true;
}

void Player::notifyAfter(int bytes, const Threading::Event& event) {
  STRONG_ASSERT(mImpl && "Player::notifyAfter on an empty player");
  STRONG_ASSERT(!mImpl->wave && "Player::notifyAfter on a wave player");
  STRONG_ASSERT(event && "Player::notifyAfter with an empty event");
  Impl& voice = *mImpl;
  // Rounded up to whole frames, at least 1: 10 bytes at 4 per frame make 3 frames.
  const long long frames =
      bytes <= voice.frameBytes ? 1 : (static_cast<long long>(bytes) + voice.frameBytes - 1) / voice.frameBytes;
  Mixer& m = mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  // Replaces a pending notice, whose event is then not set by this voice. The count only runs down
  // while the voice is being mixed.
  voice.notice = event;
  voice.noticeFrames = static_cast<std::uint64_t>(frames);
}

bool Player::isStreaming() const {
  STRONG_ASSERT(mImpl && "Player::isStreaming on an empty player");
  return !mImpl->wave;
}

void Player::release() { mImpl.reset(); }
Player::operator bool() const { return static_cast<bool>(mImpl); }
bool Player::operator==(const Player& other) const { return mImpl == other.mImpl; }

} // namespace GameLib::Sound
