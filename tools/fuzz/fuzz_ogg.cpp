// Decoding arbitrary bytes as a music track, the way the streamed music
// player does: open from memory, then fill a ring, looping at a loop point
// with and without a seam blend. Every fill stays inside its buffer, a
// stream reported damaged delivers nothing, and the fills are bounded, so a
// decoder that stops making progress ends here instead of hanging.
#include "FuzzSupport.h"
#include "Music.h"
#include "sound/OggStream.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Short tones encoded as the sample game's music is (mono Vorbis at the
// music's rate): the decoder's paths start from a stream it accepts.
QM_FUZZ_SEEDS(seeds) {
  for (const double seconds : {0.05, 0.5}) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * QmAssets::MUSIC_RATE));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = 0.5f * static_cast<float>(
                              std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / QmAssets::MUSIC_RATE));
    }
    seeds.add("tone-" + std::to_string(samples.size()) + ".ogg",
              QmAssets::encodeVorbis(samples, QmAssets::MUSIC_RATE, "seed"));
  }
  seeds.setMaxLength(65536);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  installFuzzHaltHook();
  // Guard bytes after the decode buffer: a fill must never touch them.
  constexpr int guard = 64;
  static std::vector<unsigned char> buffer(OggStream::ringBytes + guard);
  for (double crossFade : {0.01, 0.0, 1.0}) {
    OggStream stream;
    if (stream.openCopy(data, size) != 0) {
      if (stream.isOpen()) {
        std::abort();
      }
      return 0;
    }
    const long long samples = stream.sampleCount();
    const long long loop = samples > 0 ? samples / 3 : 0;
    const int cross = stream.crossBytesOf(crossFade);
    if (cross < 0 || cross > OggStream::crossBytesMax || cross % 4 != 0) {
      std::abort();
    }
    for (int i = OggStream::ringBytes; i < OggStream::ringBytes + guard; ++i) {
      buffer[i] = 0xa5;
    }
    for (int fill = 0; fill < 24; ++fill) {
      const OggStream::Fill result = stream.fill(OggStream::ringBytes - 4, cross, loop, buffer.data());
      if (result.bytes < 0 || result.bytes > OggStream::ringBytes || (result.damaged && result.bytes != 0)) {
        std::abort();
      }
      if (result.damaged) {
        break;
      }
    }
    for (int i = OggStream::ringBytes; i < OggStream::ringBytes + guard; ++i) {
      if (buffer[i] != 0xa5) {
        std::abort();
      }
    }
    stream.time();
    stream.positionBytes();
  }
  return 0;
}
