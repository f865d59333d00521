#ifndef GAMELIB_SOUND_WAVEDECODER_H
#define GAMELIB_SOUND_WAVEDECODER_H

// RIFF WAVE decoding into the mixer's sample format.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Sound {

struct DecodedWave {
  std::vector<std::int16_t> samples; // interleaved, channels per frame
  int channels = 0;                  // 1 or 2
  int rate = 0;                      // frames per second
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes PCM WAVE bytes (8-bit unsigned or 16-bit signed little-endian, mono
// or stereo). Returns false with a reason in error when the bytes are not
// such a wave or are damaged; never reads outside [data, data + size).
bool decodeWave(const unsigned char* data, std::size_t size, DecodedWave* out, std::string* error);

} // namespace GameLib::Sound

#endif
