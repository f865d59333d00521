// Decoding arbitrary bytes as a music track, the way the streamed music
// player does: open from memory, then fill a ring, looping at a loop point
// with and without a seam blend. Every fill stays inside its buffer, a
// stream reported damaged delivers nothing, and the fills are bounded, so a
// decoder that stops making progress ends here instead of hanging.
#include "FuzzSupport.h"
#include "sound/OggStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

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
