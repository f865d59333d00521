/*
 * Sums the listed voices into interleaved stereo 16-bit output at the mixer's rate. soundMix works
 * in chunks: mixWave or mixStream adds each voice to a float buffer, and the sums are then clamped
 * and rounded into out. Positions are 32.32 fixed point in source frames, so rate conversion is a
 * fixed step per output frame plus linear interpolation. The voice list, the cursors and the rate
 * are shared with the player methods under the one mixer mutex.
 */
#include "internal/SoundMixer.h"
#include "sound/SoundInternal.h"

#include <algorithm>
#include <cmath>

namespace GameLib::Sound {

Mixer& mixer() {
  // Never destroyed: players held in globals may be dropped after exit begins.
  static Mixer* instance = [] {
    auto* m = new Mixer;
    // Room up front, so that listing a voice doesn't reallocate under the mutex until more than
    // 256 are listed.
    m->voices.reserve(256);
    return m;
  }();
  return *instance;
}

void listVoice(Mixer& m, Player::Impl* voice) {
  // The flag mirrors membership of the list. A voice listed twice would be mixed twice per chunk
  // and run at double speed.
  if (!voice->listed) {
    m.voices.push_back(voice);
    voice->listed = true;
  }
}

void unlistVoice(Mixer& m, Player::Impl* voice) {
  // Without this test, find could return end(), which erase must not be given.
  if (voice->listed) {
    m.voices.erase(std::find(m.voices.begin(), m.voices.end(), voice));
    voice->listed = false;
  }
}

namespace {

constexpr int chunkFrames = 512;
constexpr float frac = 1.0f / 4294967296.0f;

// Frames of the source per output frame, 32.32 fixed point.
std::uint64_t stepFor(int sourceRate, int outputRate) {
  // Widened before the shift to keep the high bits. 22050 Hz played at 44100 Hz gives 0x80000000,
  // half a source frame per output frame. outputRate must not be 0.
  return (static_cast<std::uint64_t>(sourceRate) << 32) / static_cast<std::uint64_t>(outputRate);
}

// Adds a wave voice to acc; returns false when it has finished.
bool mixWave(Player::Impl& voice, float* acc, int frames, int outputRate) {
  const DecodedWave& wave = voice.wave->decoded();
  const std::uint64_t count = wave.frames();
  if (count == 0) {
    return false;
  }
  const std::uint64_t end = count << 32;
  const std::uint64_t step = stepFor(wave.rate, outputRate);
  const int channels = wave.channels;
  const std::int16_t* s = wave.samples.data();
  const float gain = voice.gain;
  std::uint64_t cursor = voice.cursor;
  for (int f = 0; f < frames; ++f) {
    if (cursor >= end) {
      if (!voice.looping) {
        break;
      }
      // Modulo, not one subtraction: a step can be longer than a very short wave.
      cursor %= end;
    }
    const std::uint64_t index = cursor >> 32;
    // The last frame blends into frame 0 when looping; otherwise it blends with itself, so nothing
    // past the samples is read.
    const std::uint64_t next = index + 1 < count ? index + 1 : (voice.looping ? 0 : index);
    const float t = static_cast<float>(cursor & 0xffffffffu) * frac;
    const std::int16_t* a = s + index * static_cast<std::uint64_t>(channels);
    const std::int16_t* b = s + next * static_cast<std::uint64_t>(channels);
    const float left = a[0] + (b[0] - a[0]) * t;
    const float right = channels == 2 ? a[1] + (b[1] - a[1]) * t : left;
    acc[2 * f] += left * gain;
    acc[2 * f + 1] += right * gain;
    cursor += step;
  }
  // A looping cursor that lands exactly on the end with the last output frame must wrap here, or
  // the return below would report the voice as finished.
  if (voice.looping && cursor >= end) {
    cursor %= end;
  }
  voice.cursor = cursor;
  return cursor < end;
}

float ringSample(const Player::Impl& voice, std::uint64_t frame, int channel) {
  const std::size_t at = static_cast<std::size_t>(frame) * static_cast<std::size_t>(voice.frameBytes) +
                         static_cast<std::size_t>(channel * voice.bits / 8);
  const unsigned char* p = voice.ring.data() + at;
  if (voice.bits == 8) {
    // Unsigned 8-bit to the 16-bit range: 0 gives -32768, 128 gives 0, 255 gives 32512.
    return static_cast<float>((static_cast<int>(p[0]) - 128) * 256);
  }
  return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)));
}

// Adds a streaming voice to acc, looping over its ring.
void mixStream(Player::Impl& voice, float* acc, int frames, int outputRate) {
  const std::uint64_t count = static_cast<std::uint64_t>(voice.ringFrames);
  const std::uint64_t end = count << 32;
  const std::uint64_t step = stepFor(voice.rate, outputRate);
  const float gain = voice.gain;
  // Mono reads channel 0 for both sides.
  const int right = voice.channels == 2 ? 1 : 0;
  std::uint64_t cursor = voice.cursor;
  for (int f = 0; f < frames; ++f) {
    const std::uint64_t index = cursor >> 32;
    const std::uint64_t next = index + 1 < count ? index + 1 : 0;
    const float t = static_cast<float>(cursor & 0xffffffffu) * frac;
    const float l0 = ringSample(voice, index, 0);
    const float l1 = ringSample(voice, next, 0);
    const float r0 = ringSample(voice, index, right);
    const float r1 = ringSample(voice, next, right);
    acc[2 * f] += (l0 + (l1 - l0) * t) * gain;
    acc[2 * f + 1] += (r0 + (r1 - r0) * t) * gain;
    cursor += step;
    if (cursor >= end) {
      cursor %= end;
    }
  }
  // voice.cursor still holds the position from before this call, so it is stored only after this
  // block. Counting from the step rather than the wrapped cursor includes full laps of the ring.
  // With half a frame per step, 512 output frames pass 256, and a notice due in 1000 has 744 left.
  if (voice.notice) {
    // Whole frames the cursor passed in this call.
    const std::uint64_t passed = ((voice.cursor & 0xffffffffu) + static_cast<std::uint64_t>(frames) * step) >> 32;
    if (passed >= voice.noticeFrames) {
      voice.notice.set();
      // Dropping the handle makes the notice fire once per notifyAfter.
      voice.notice.release();
      voice.noticeFrames = 0;
    } else {
      voice.noticeFrames -= passed;
    }
  }
  voice.cursor = cursor;
}

} // namespace

} // namespace GameLib::Sound

namespace GameLib::Internal {

void soundMix(std::int16_t* out, int frames) {
  using namespace Sound;
  Mixer& m = mixer();
  float acc[2 * chunkFrames];
  while (frames > 0) {
    const int n = std::min(frames, chunkFrames);
    std::fill(acc, acc + 2 * n, 0.0f);
    {
      // Taken per chunk, so play, stop or write on another thread can get in between chunks of a
      // long request.
      std::lock_guard<std::mutex> lock(m.mutex);
      for (std::size_t i = 0; i < m.voices.size();) {
        Player::Impl& voice = *m.voices[i];
        bool sounding = true;
        if (voice.wave) {
          sounding = mixWave(voice, acc, n, m.rate);
        } else {
          mixStream(voice, acc, n, m.rate);
        }
        if (sounding) {
          ++i;
        } else {
          voice.playing = false;
          voice.listed = false;
          // i stays put, because erase moves the next voice into this slot.
          m.voices.erase(m.voices.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
    }
    for (int i = 0; i < 2 * n; ++i) {
      // Summed voices can leave the 16-bit range: 30000 + 10000 becomes 32767 instead of wrapping
      // to a negative sample.
      const float v = std::clamp(acc[i], -32768.0f, 32767.0f);
      out[i] = static_cast<std::int16_t>(std::lrint(v));
    }
    out += 2 * n;
    frames -= n;
  }
}

int soundMixRate() {
  Sound::Mixer& m = Sound::mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.rate;
}

void setSoundMixRate(int rate) {
  // Keeps the rate positive, since stepFor divides by it.
  if (rate <= 0) {
    return;
  }
  Sound::Mixer& m = Sound::mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.rate = rate;
}

int soundPlayingCount() {
  Sound::Mixer& m = Sound::mixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return static_cast<int>(m.voices.size());
}

} // namespace GameLib::Internal
