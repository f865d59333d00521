// Loading wave files: accepted layouts, and damaged or foreign files that
// must end in the error state (never a crash, never a read past the bytes).
#include "SoundTestSupport.h"

#include "GameLib/GameLib.h"

using GameLib::Sound::Player;
using GameLib::Sound::Wave;
using namespace QmSoundTest;

namespace {

std::vector<unsigned char> chunk(const char* tag, std::vector<unsigned char> body) {
  std::vector<unsigned char> out;
  putTag(out, tag);
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) {
    out.push_back(0);
  }
  return out;
}

std::vector<unsigned char> goodWave() { return wav16(1, 44100, {1, 2, 3, 4}); }

std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<unsigned char> withU32(std::vector<unsigned char> bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
  }
  return bytes;
}

} // namespace

TEST(WaveFile, BadFilesAreReadyWithAnErrorAndOneDebugLine) {
  const auto good = goodWave(); // 12 header, 24 fmt, 8 + 8 data = 52 bytes
  const std::string text = "this is no wave at all";
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty.wav", {}},
      {"short.wav", truncated(good, 8)},
      {"header-only.wav", truncated(good, 12)},
      {"cut-in-format.wav", truncated(good, 30)},
      {"cut-in-data.wav", truncated(good, 50)},
      {"text.wav", std::vector<unsigned char>(text.begin(), text.end())},
      {"avi.wav", withU32(good, 8, 0x20495641)}, // "AVI " in place of "WAVE"
      {"huge-chunk.wav", withU32(good, 16, 0xFFFFFFFFu)},
      {"huge-data.wav", withU32(good, 40, 0x7FFFFFF0u)},
      {"no-data.wav", riff({formatChunk(1, 16, 44100)})},
      {"no-format.wav", riff({dataChunk(samples16({1, 2}))})},
      {"float.wav", riff({formatChunk(1, 32, 44100, 3), dataChunk({0, 0, 0, 0})})},
      {"24-bit.wav", riff({formatChunk(1, 24, 44100), dataChunk({0, 0, 0})})},
      {"six-channels.wav", riff({formatChunk(6, 16, 44100), dataChunk(std::vector<unsigned char>(12, 0))})},
      {"zero-rate.wav", riff({formatChunk(1, 16, 0), dataChunk({0, 0})})},
      {"short-format.wav", riff({chunk("fmt ", {1, 0, 1, 0}), dataChunk({0, 0})})},
      {"bad-block.wav", withU32(good, 32, 0x00100003u)}, // block 3 for 16-bit mono
  };
  for (const auto& c : cases) {
    int lines = 0;
    auto previous =
        GameLib::setDebugSink([&](const std::string& line) { lines += line.find(c.name) != std::string::npos; });
    Wave wave = loadWave(c.name, c.bytes);
    GameLib::setDebugSink(previous);
    EXPECT_TRUE(wave.isReady()) << c.name;
    EXPECT_TRUE(wave.isError()) << c.name;
    EXPECT_EQ(lines, 1) << c.name;
  }
}

TEST(WaveFile, ChunksAroundTheSoundAreSkipped) {
  GameLib::Internal::setSoundMixRate(44100);
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"plain.wav", wav16(1, 44100, {700, 700})},
      // An odd-sized chunk with its pad byte before the format, a list after.
      {"extra-chunks.wav", riff({chunk("junk", {1, 2, 3}), formatChunk(1, 16, 44100), chunk("LIST", {9, 9, 9, 9}),
                                 dataChunk(samples16({700, 700}))})},
      // The data before the format; a riff size that lies.
      {"data-first.wav", withU32(riff({dataChunk(samples16({700, 700})), formatChunk(1, 16, 44100)}), 4, 9999)},
      // A trailing half frame is dropped.
      {"half-frame.wav", riff({formatChunk(1, 16, 44100), dataChunk({0xBC, 0x02, 0xBC, 0x02, 0x55})})},
  };
  for (const auto& c : cases) {
    Wave wave = loadWave(c.name, c.bytes);
    ASSERT_FALSE(wave.isError()) << c.name;
    Player p = Player::create(wave);
    p.play();
    auto out = mix(3);
    EXPECT_EQ(out[0], 700) << c.name;
    EXPECT_EQ(out[2], 700) << c.name;
    EXPECT_EQ(out[4], 0) << c.name;
  }
}

TEST(WaveFile, HandlesShareOneWave) {
  Wave wave = loadWave("shared.wav", goodWave());
  Wave copy = wave;
  EXPECT_TRUE(copy == wave);
  EXPECT_TRUE(static_cast<bool>(copy));
  wave.release();
  EXPECT_FALSE(static_cast<bool>(wave));
  EXPECT_TRUE(copy.isReady());
  EXPECT_FALSE(copy.isError());
  // A player keeps its wave alive after the last wave handle is gone.
  Player p = Player::create(copy);
  copy.release();
  GameLib::Internal::setSoundMixRate(44100);
  p.play();
  EXPECT_EQ(mix(1)[0], 1);
}
