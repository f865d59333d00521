// Sound through a real SDL audio device: the disk driver writes what the
// device plays to a file; an unknown driver leaves the game silent but on
// the same timeline.
#include "SoundTestSupport.h"

#include "../../../kit/src/internal/Devices.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using GameLib::Sound::Player;
using GameLib::Sound::Wave;
using namespace QmSoundTest;
using GameLib::Internal::SoundOutput;

namespace {

// Plays waves and streaming rings in real time against a named SDL driver. Startup comes first,
// since it chooses the output that players then run on, and shutdown comes last. The tests do not
// advance the sound themselves: they poll isPlaying or position with short sleeps until playback
// has moved on. The disk test goes further and compares the written samples with the tone it
// played.
std::vector<std::int16_t> readSamples(const std::string& name) {
  std::vector<std::int16_t> out;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    return out;
  }
  unsigned char b[2];
  while (std::fread(b, 1, 2, f) == 2) {
    // The low byte comes first: 0xC0, 0xE0 gives 0xE0C0, which is -8000 as a signed value.
    out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8)));
  }
  std::fclose(f);
  return out;
}

// Waits (bounded) until the player has finished.
bool waitUntilSilent(const Player& p) {
  // At least 1 ms a pass gives playback some five seconds, after which a stuck player fails the
  // test instead of hanging it.
  for (int i = 0; i < 5000; ++i) {
    if (!p.isPlaying()) {
      return true;
    }
    GameLib::Threading::sleep(1);
  }
  return false;
}

} // namespace

TEST(SoundDevice, ToneComesOutOfTheDiskDriverWithItsLengthAndLevel) {
  const std::string output = "disk-output.raw";
  std::remove(output.c_str());
  // Set before startup, because SDL looks the name up when it opens the device.
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  // A square tone of 0.1 s at 44100 Hz: +8000 / -8000, 50 frames each.
  std::vector<std::int16_t> tone;
  for (int f = 0; f < 4410; ++f) {
    // No sample is zero, which lets the search below find the tone's exact ends among the silence
    // around it. Frames 0 to 49 are positive, 50 to 99 negative.
    tone.push_back(static_cast<std::int16_t>((f / 50) % 2 == 0 ? 8000 : -8000));
  }
  Wave wave = loadWave("tone.wav", wav16(1, 44100, tone));
  ASSERT_FALSE(wave.isError());

  GameLib::Internal::soundStartup("disk"); // over SDL_AUDIODRIVER=dummy
  ASSERT_EQ(GameLib::Internal::soundOutput(), SoundOutput::Device);
  ASSERT_EQ(GameLib::Internal::soundMixRate(), 44100);
  Player p = Player::create(wave);
  p.setVolume(-6);
  p.play();
  EXPECT_TRUE(p.isPlaying());
  EXPECT_TRUE(waitUntilSilent(p));
  // Shut down before the file is read, so that the device has finished writing it.
  GameLib::Internal::soundShutdown();
  EXPECT_EQ(GameLib::Internal::soundOutput(), SoundOutput::None);

  const auto samples = readSamples(output);
  ASSERT_GT(samples.size(), 2u * 4410);
  ASSERT_EQ(samples.size() % 2, 0u);
  const std::size_t frames = samples.size() / 2;
  // If all is silent, first stays at frames and the assertion after the loop stops the test before
  // a length is computed.
  std::size_t first = frames, last = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    if (samples[2 * f] != 0 || samples[2 * f + 1] != 0) {
      first = std::min(first, f);
      last = f;
    }
  }
  ASSERT_LT(first, frames);
  EXPECT_EQ(last - first + 1, 4410u);
  const int level = static_cast<int>(std::lround(8000 * std::pow(10.0, -6 / 20.0)));
  for (std::size_t f = first; f <= last; ++f) {
    const int expected = tone[f - first] > 0 ? level : -level;
    ASSERT_NEAR(samples[2 * f], expected, 1) << f - first;
    ASSERT_NEAR(samples[2 * f + 1], expected, 1) << f - first;
  }
}

TEST(SoundDevice, WithoutADeviceTheGameRunsSilentOnTheSameTimeline) {
  std::vector<std::string> lines;
  auto previous = GameLib::setDebugSink([&](const std::string& line) { lines.push_back(line); });
  GameLib::Internal::soundStartup("no-such-driver");
  GameLib::setDebugSink(previous);
  ASSERT_EQ(GameLib::Internal::soundOutput(), SoundOutput::SilentClock);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("running silent"), std::string::npos) << lines[0];

  // A 50 ms wave finishes; a streaming cursor moves on.
  Wave wave = loadWave("silent.wav", wav16(1, 44100, constant(2205, 1000)));
  Player p = Player::create(wave);
  p.play();
  EXPECT_TRUE(p.isPlaying());
  Player stream = Player::createStreaming(16, 0x40000, 44100, 2);
  stream.play();
  EXPECT_TRUE(waitUntilSilent(p));
  for (int i = 0; i < 5000 && stream.position() == 0; ++i) {
    GameLib::Threading::sleep(1);
  }
  EXPECT_NE(stream.position(), 0);
  EXPECT_TRUE(stream.isPlaying());
  stream.stop();
  GameLib::Internal::soundShutdown();
  EXPECT_EQ(GameLib::Internal::soundOutput(), SoundOutput::None);
}

namespace {

// Fills a streaming ring from another thread while the device mixes it:
// writes ahead of the play cursor whenever enough of the ring is free,
// looking again every millisecond.
class RingFiller : public GameLib::Threading::Thread {
public:
  explicit RingFiller(Player player) : mPlayer(std::move(player)) {}
  void run() override {
    const std::vector<std::int16_t> chunk(4096, 1000);
    const auto bytes = samples16(chunk);
    const int size = static_cast<int>(bytes.size());
    // Must equal the byte size given to createStreaming in the test below.
    const int ring = 0x10000;
    for (int pass = 0; pass < 300; ++pass) {
      // Distance from the write position forward to the play cursor. With the cursor at 4096 and
      // writing at 8192 it is -4096 + 65536 = 61440. Equal positions count as a wholly free ring.
      int free = mPlayer.position() - mWritePosition;
      if (free <= 0) {
        free += ring;
      }
      // Strictly greater, because filling exactly the free 8192 bytes would put the write position
      // on the cursor, and the full ring would look empty on the next pass.
      if (free > size) {
        if (mPlayer.write(mWritePosition, bytes.data(), size)) {
          // The ring is exactly eight chunks of 8192 bytes, so a chunk never crosses its end:
          // 57344 + 8192 wraps to 0. A refused write leaves the position for another try.
          mWritePosition = (mWritePosition + size) % ring;
          ++mWrites;
        }
      }
      mPlayer.setVolume(-(pass % 10));
      GameLib::Threading::sleep(1);
    }
  }
  // The count is a plain int changed by the worker, so read it only after wait().
  int writes() const { return mWrites; }

private:
  Player mPlayer;
  int mWritePosition = 0;
  int mWrites = 0;
};

} // namespace

TEST(SoundDevice, AWorkerFillsTheRingWhileTheDeviceMixes) {
  GameLib::Internal::soundStartup("dummy");
  ASSERT_EQ(GameLib::Internal::soundOutput(), SoundOutput::Device);
  Player stream = Player::createStreaming(16, 0x10000, 44100, 2);
  stream.play();
  RingFiller filler(stream);
  filler.start();
  // The cursor moves while the worker writes: waited for (up to 10 s, so a
  // slow machine only takes longer), never timed.
  const int first = stream.position();
  bool moved = false;
  for (int i = 0; i < 10000 && !moved; ++i) {
    moved = stream.position() != first;
    GameLib::Threading::sleep(1);
  }
  EXPECT_TRUE(stream.isPlaying());
  filler.wait();
  EXPECT_GT(filler.writes(), 1);
  EXPECT_TRUE(moved);
  stream.stop();
  GameLib::Internal::soundShutdown();
}
