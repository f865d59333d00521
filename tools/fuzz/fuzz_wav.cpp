// Decoding arbitrary bytes as a RIFF WAVE with the kit's decoder: either a
// reason, or one or two channels of whole frames at a rate above 0.
#include "FuzzSupport.h"
#include "sound/WaveDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void putU16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  putU16(out, v & 0xffff);
  putU16(out, v >> 16);
}

void chunk(std::vector<unsigned char>& out, const char* id, const std::vector<unsigned char>& body) {
  out.insert(out.end(), id, id + 4);
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) {
    out.push_back(0);
  }
}

// "RIFF" size "WAVE", a "fmt " chunk, the chunks between, then "data".
std::vector<unsigned char> wave(int channels, int bits, std::uint32_t rate, const std::vector<unsigned char>& samples,
                                const std::vector<unsigned char>& between = {}) {
  std::vector<unsigned char> format;
  putU16(format, 1);
  putU16(format, static_cast<unsigned>(channels));
  putU32(format, rate);
  const unsigned block = static_cast<unsigned>(channels * bits / 8);
  putU32(format, rate * block);
  putU16(format, block);
  putU16(format, static_cast<unsigned>(bits));
  std::vector<unsigned char> body = {'W', 'A', 'V', 'E'};
  chunk(body, "fmt ", format);
  body.insert(body.end(), between.begin(), between.end());
  chunk(body, "data", samples);
  std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

} // namespace

QM_FUZZ_SEEDS(seeds) {
  seeds.add("mono-8", wave(1, 8, 22050, {0x80, 0xff, 0x00, 0x80, 0x40}));
  seeds.add("stereo-16", wave(2, 16, 44100, {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00, 0xfe, 0xff}));
  std::vector<unsigned char> list;
  chunk(list, "LIST", {'I', 'N', 'F', 'O', 'x'});
  seeds.add("with-list-chunk", wave(1, 16, 8000, {0x10, 0x20, 0x30, 0x40}, list));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameLib::Sound::DecodedWave wave;
  std::string error;
  if (!GameLib::Sound::decodeWave(data, size, &wave, &error)) {
    fuzzCheck(!error.empty());
    return 0;
  }
  fuzzCheck(wave.channels == 1 || wave.channels == 2);
  fuzzCheck(wave.rate > 0);
  fuzzCheck(wave.samples.size() % static_cast<std::size_t>(wave.channels) == 0);
  // 16-bit samples at most: never more samples than the input has bytes.
  fuzzCheck(wave.samples.size() <= size);
  return 0;
}
