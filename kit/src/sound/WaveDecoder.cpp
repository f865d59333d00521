#include "sound/WaveDecoder.h"

#include <cstring>
#include <utility>

// Layout of a RIFF WAVE file, all numbers little-endian:
//   "RIFF" u32 riffSize "WAVE"           (12 bytes)
//   then chunks: id[4] u32 size, size bytes, one pad byte when size is odd.
//   "fmt " chunk (at least 16 bytes): u16 formatTag (1 = PCM), u16 channels,
//     u32 sampleRate, u32 byteRate, u16 blockAlign, u16 bitsPerSample.
//   "data" chunk: the sample frames, blockAlign bytes each.
// Other chunks (LIST, fact, cue ...) are skipped. The riff size is often
// wrong in files written by tools, so the walk is bounded by the real size.

namespace GameLib::Sound {
namespace {

std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t readU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool fail(std::string* error, const char* reason) {
  if (error) {
    *error = reason;
  }
  return false;
}

constexpr int maxRate = 384000;

} // namespace

bool decodeWave(const unsigned char* data, std::size_t size, DecodedWave* out, std::string* error) {
  if (!data || size < 12) {
    return fail(error, "too short for a RIFF WAVE header");
  }
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return fail(error, "not a RIFF WAVE file");
  }
  bool haveFormat = false;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  const unsigned char* samples = nullptr;
  std::size_t sampleBytes = 0;
  bool haveData = false;

  std::size_t offset = 12;
  while (size - offset >= 8) {
    const unsigned char* chunk = data + offset;
    const std::size_t chunkSize = readU32(chunk + 4);
    const std::size_t bodyOffset = offset + 8;
    if (chunkSize > size - bodyOffset) {
      return fail(error, "a chunk runs past the end of the file");
    }
    const unsigned char* body = data + bodyOffset;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (haveFormat) {
        return fail(error, "two format chunks");
      }
      if (chunkSize < 16) {
        return fail(error, "format chunk too short");
      }
      const int formatTag = readU16(body);
      channels = readU16(body + 2);
      const std::uint32_t sampleRate = readU32(body + 4);
      const int blockAlign = readU16(body + 12);
      bits = readU16(body + 14);
      if (formatTag != 1) {
        return fail(error, "not PCM");
      }
      if (channels != 1 && channels != 2) {
        return fail(error, "only mono and stereo are supported");
      }
      if (bits != 8 && bits != 16) {
        return fail(error, "only 8- and 16-bit samples are supported");
      }
      if (sampleRate == 0 || sampleRate > static_cast<std::uint32_t>(maxRate)) {
        return fail(error, "sample rate out of range");
      }
      if (blockAlign != channels * bits / 8) {
        return fail(error, "block size does not match channels and bits");
      }
      rate = static_cast<int>(sampleRate);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (haveData) {
        return fail(error, "two data chunks");
      }
      samples = body;
      sampleBytes = chunkSize;
      haveData = true;
    }
    // Next chunk, after the pad byte of an odd-sized one (a missing final pad
    // byte is tolerated).
    offset = bodyOffset + chunkSize;
    if ((chunkSize & 1) != 0 && offset < size) {
      ++offset;
    }
  }
  if (!haveFormat) {
    return fail(error, "no format chunk");
  }
  if (!haveData) {
    return fail(error, "no data chunk");
  }

  const std::size_t frameBytes = static_cast<std::size_t>(channels * bits / 8);
  const std::size_t frameCount = sampleBytes / frameBytes; // a trailing partial frame is dropped
  const std::size_t sampleCount = frameCount * static_cast<std::size_t>(channels);
  DecodedWave result;
  result.channels = channels;
  result.rate = rate;
  result.samples.resize(sampleCount);
  if (bits == 8) {
    for (std::size_t i = 0; i < sampleCount; ++i) {
      result.samples[i] = static_cast<std::int16_t>((static_cast<int>(samples[i]) - 128) * 256);
    }
  } else {
    for (std::size_t i = 0; i < sampleCount; ++i) {
      result.samples[i] = static_cast<std::int16_t>(readU16(samples + 2 * i));
    }
  }
  *out = std::move(result);
  return true;
}

} // namespace GameLib::Sound
