/*
 * Wave files are assembled from the inside out: the put helpers append low byte first to a chunk,
 * the chunks are joined by riff, and loadWave writes the result to disk and polls until the kit
 * reports it ready. Sizes are taken from the vectors at each level, so a damaged file has to be
 * made by altering the finished bytes. Once a player has been started, mix pulls its output as
 * interleaved 16-bit stereo.
 */
#ifndef QM_TESTS_KIT_SOUND_SOUNDTESTSUPPORT_H
#define QM_TESTS_KIT_SOUND_SOUNDTESTSUPPORT_H

// Builds wave files in the test's working folder, loads them through the kit
// and mixes without a device.

#include "../../../kit/src/internal/SoundMixer.h"
#include "GameLib/Sound/Player.h"
#include "GameLib/Sound/Wave.h"
#include "GameLib/Threading/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace QmSoundTest {

// Low byte first, so 0x1234 is stored as 34 12. Bits above the lowest 16 are dropped.
inline void putU16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xff));
  out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

inline void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
  putU16(out, v & 0xffff);
  putU16(out, v >> 16);
}

// Reads exactly four characters and writes no terminator, so shorter names need padding, as in
// "fmt " with its space.
inline void putTag(std::vector<unsigned char>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<unsigned char>(tag[i]));
  }
}

// A PCM "fmt " chunk.
inline std::vector<unsigned char> formatChunk(int channels, int bits, int rate, int formatTag = 1) {
  std::vector<unsigned char> out;
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, static_cast<unsigned>(formatTag));
  putU16(out, static_cast<unsigned>(channels));
  putU32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame below: 16-bit mono at 44100 gives 88200 and 2.
  putU32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
  putU16(out, static_cast<unsigned>(channels * bits / 8));
  putU16(out, static_cast<unsigned>(bits));
  return out;
}

inline std::vector<unsigned char> dataChunk(const std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> out;
  putTag(out, "data");
  // The stored size leaves out the pad byte that keeps the next chunk on an even offset: three
  // bytes are stored as size 3 and take up four.
  putU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  if (bytes.size() % 2 != 0) {
    out.push_back(0);
  }
  return out;
}

// "RIFF" size "WAVE" followed by the chunks.
inline std::vector<unsigned char> riff(const std::vector<std::vector<unsigned char>>& chunks) {
  std::vector<unsigned char> body;
  for (const auto& c : chunks) {
    body.insert(body.end(), c.begin(), c.end());
  }
  std::vector<unsigned char> out;
  putTag(out, "RIFF");
  // The size counts the "WAVE" tag but not the eight bytes before it. Four mono 16-bit samples
  // give chunks of 24 + 16 bytes, size 44 and a file of 52.
  putU32(out, static_cast<std::uint32_t>(body.size() + 4));
  putTag(out, "WAVE");
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline std::vector<unsigned char> samples16(const std::vector<std::int16_t>& samples) {
  std::vector<unsigned char> out;
  for (std::int16_t s : samples) {
    putU16(out, static_cast<std::uint16_t>(s));
  }
  return out;
}

// A 16-bit PCM wave of interleaved samples.
inline std::vector<unsigned char> wav16(int channels, int rate, const std::vector<std::int16_t>& samples) {
  return riff({formatChunk(channels, 16, rate), dataChunk(samples16(samples))});
}

// ASSERT_TRUE returns from the function it stands in, so this one must return void. The caller
// carries on after a failed write.
inline void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

// Writes the file and loads it, waiting (bounded) until the wave is ready.
inline GameLib::Sound::Wave loadWave(const std::string& name, const std::vector<unsigned char>& bytes) {
  writeBytes(name, bytes);
  GameLib::Sound::Wave wave = GameLib::Sound::Wave::create(name.c_str());
  // At most 5000 sleeps of 1 ms each. A wave that is still not ready fails the expectation below
  // but is returned all the same.
  for (int i = 0; i < 5000 && !wave.isReady(); ++i) {
    GameLib::Threading::sleep(1);
  }
  EXPECT_TRUE(wave.isReady()) << name;
  return wave;
}

// Mixes frames stereo frames without a device.
inline std::vector<std::int16_t> mix(int frames) {
  // Two values per frame, left then right. A sample the mixer does not write stays 12345 and
  // cannot pass for silence.
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames), 12345);
  GameLib::Internal::soundMix(out.data(), frames);
  return out;
}

// One value per frame, which makes a mono signal; a stereo one needs twice the count.
inline std::vector<std::int16_t> constant(int frames, std::int16_t value) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(frames), value);
}

} // namespace QmSoundTest

#endif
