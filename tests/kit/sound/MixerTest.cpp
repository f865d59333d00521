// Mixing without a device: players of waves, volumes, loops, resampling and
// the streaming ring.
#include "SoundTestSupport.h"
#include "support/HaltCatcher.h"

#include <cmath>

using GameLib::Sound::Player;
using GameLib::Sound::Wave;
using namespace QmSoundTest;

namespace {

// The mix rate and the voice count are shared by the whole program, so the fixture sets the one
// before each test and checks the other after it. No device runs here: time passes only when a
// test calls mix, by exactly as many output frames as it asks for.
class SoundMixer : public ::testing::Test {
protected:
  // At 44100 a 44100 Hz wave gives one output frame per source frame; the frame counts in the
  // tests rely on this.
  void SetUp() override { GameLib::Internal::setSoundMixRate(44100); }
  // Runs after the test body has returned and its local players are gone, so a count above 0 means
  // a voice outlived its handles.
  void TearDown() override { EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0); }
};

// Left samples of frames [from, to) of a mixed buffer.
std::vector<int> left(const std::vector<std::int16_t>& mixed, int from, int to) {
  std::vector<int> out;
  for (int f = from; f < to; ++f) {
    // Mixed buffers are interleaved stereo: frame f has its left sample at 2 * f and its right one
    // at 2 * f + 1.
    out.push_back(mixed[2 * static_cast<std::size_t>(f)]);
  }
  return out;
}

} // namespace

TEST_F(SoundMixer, TwoPlayersOfOneWaveAddUpAndFinishTogether) {
  Wave wave = loadWave("add.wav", wav16(1, 44100, constant(100, 1000)));
  Player a = Player::create(wave);
  Player b = Player::create(wave);
  a.play();
  b.play();
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  // 50 frames more than the wave holds, so the tail shows that silence follows the sum.
  auto out = mix(150);
  for (int f = 0; f < 100; ++f) {
    ASSERT_EQ(out[2 * f], 2000) << f;
    ASSERT_EQ(out[2 * f + 1], 2000) << f;
  }
  for (int f = 100; f < 150; ++f) {
    ASSERT_EQ(out[2 * f], 0) << f;
  }
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(b.isPlaying());
}

TEST_F(SoundMixer, PlayEndsExactlyAfterTheWaveAndReplayRewinds) {
  Wave wave = loadWave("once.wav", wav16(1, 44100, constant(64, 500)));
  Player p = Player::create(wave);
  p.play();
  // 63 of 64 frames leave the player sounding; the single frame after that ends it within the same
  // mix, with no extra call needed to notice the end.
  mix(63);
  EXPECT_TRUE(p.isPlaying());
  mix(1);
  EXPECT_FALSE(p.isPlaying());
  p.play();
  mix(30);
  p.play(); // restarts from the start
  // Had the second play gone on from frame 30, only 34 frames would be left and index 63 would be
  // silent. A full rewind puts the last sound at 63 and silence at 64.
  auto out = mix(70);
  EXPECT_EQ(out[2 * 63], 500);
  EXPECT_EQ(out[2 * 64], 0);
}

TEST_F(SoundMixer, VolumeInDecibelsScalesBy10PowDbOver20) {
  Wave wave = loadWave("volume.wav", wav16(1, 44100, constant(16, 10000)));
  Player p = Player::create(wave);
  // Gain is 10^(dB / 20), so -20 gives 0.1 and a level of 1000. From -100 down the player is mute,
  // and values above 0 are held at full volume. At -99 the level is about 0.11, below one 16-bit
  // step.
  const struct {
    int decibels;
    double gain;
  } cases[] = {{0, 1.0},         {-6, 0.501187}, {-20, 0.1},  {-40, 0.01},
               {-99, 0.0000112}, {-100, 0.0},    {-150, 0.0}, {12, 1.0}};
  for (const auto& c : cases) {
    p.setVolume(c.decibels);
    p.play();
    // Mixes the whole wave, so the player has ended before the next case sets its volume and plays
    // again.
    auto out = mix(16);
    EXPECT_NEAR(out[0], 10000 * c.gain, 1.0) << c.decibels << " dB";
    // Index 31 is the right sample of the last frame, 2 * 15 + 1.
    EXPECT_NEAR(out[31], 10000 * c.gain, 1.0) << c.decibels << " dB";
  }
}

TEST_F(SoundMixer, StoppedOrNeverPlayedPlayerIsSilent) {
  Wave wave = loadWave("stop.wav", wav16(1, 44100, constant(1000, 3000)));
  Player idle = Player::create(wave);
  Player p = Player::create(wave);
  p.play(true);
  EXPECT_EQ(mix(10)[0], 3000);
  p.stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_FALSE(idle.isPlaying());
  // Only 10 of the 1000 frames were used and the player loops, so silence here can come only from
  // the stop.
  for (std::int16_t s : mix(200)) {
    ASSERT_EQ(s, 0);
  }
}

TEST_F(SoundMixer, DroppingTheLastHandleStopsTheVoice) {
  Wave wave = loadWave("drop.wav", wav16(1, 44100, constant(1000, 3000)));
  Player p = Player::create(wave);
  p.play(true);
  // Both handles refer to one voice: releasing the first leaves it sounding, and it ends when the
  // last one is overwritten, without waiting for a mix.
  Player copy = p;
  p.release();
  EXPECT_TRUE(copy.isPlaying());
  EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 1);
  copy = Player();
  EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0);
  EXPECT_EQ(mix(4)[0], 0);
}

TEST_F(SoundMixer, LoopingPlayerWrapsToTheStartUntilStopped) {
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 10; ++i) {
    ramp.push_back(static_cast<std::int16_t>(100 * (i + 1)));
  }
  Wave wave = loadWave("loop.wav", wav16(1, 44100, ramp));
  Player p = Player::create(wave);
  p.play(true);
  auto out = mix(35);
  for (int f = 0; f < 35; ++f) {
    // The ten-frame ramp repeats without a gap: frame 9 is 1000, frame 10 is 100 again, and frame
    // 34 is 500.
    ASSERT_EQ(out[2 * f], 100 * (f % 10 + 1)) << f;
  }
  EXPECT_TRUE(p.isPlaying());
  mix(10000);
  EXPECT_TRUE(p.isPlaying());
  p.stop();
}

TEST_F(SoundMixer, StereoAnd8BitSamplesDecode) {
  Wave stereo = loadWave("stereo.wav", wav16(2, 44100, {1000, -2000, 1000, -2000}));
  // 8-bit is unsigned around 128: 192 is +64 steps of 256, 64 is -64 steps.
  Wave eight = loadWave("eight.wav", riff({formatChunk(1, 8, 44100), dataChunk({192, 64, 128})}));
  ASSERT_FALSE(stereo.isError());
  ASSERT_FALSE(eight.isError());
  Player s = Player::create(stereo);
  s.play();
  auto out = mix(3);
  // Indices 0 and 1 are the two sides of the first frame; index 4 is the left side of the third,
  // past the two-frame wave.
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -2000);
  EXPECT_EQ(out[4], 0);
  Player e = Player::create(eight);
  e.play();
  out = mix(4);
  // (192 - 128) * 256 = 16384 and (64 - 128) * 256 = -16384; 128 is the zero level, and the fourth
  // frame lies past the end.
  EXPECT_EQ(left(out, 0, 4), (std::vector<int>{16384, -16384, 0, 0}));
  EXPECT_EQ(out[1], 16384); // mono goes to both sides
}

TEST_F(SoundMixer, Resampling22050To44100DoublesTheLengthAndInterpolates) {
  Wave wave = loadWave("half.wav", wav16(1, 22050, constant(100, 5000)));
  Player p = Player::create(wave);
  p.play();
  auto out = mix(300);
  int sounding = 0;
  for (int f = 0; f < 300; ++f) {
    sounding += out[2 * f] != 0;
  }
  EXPECT_EQ(sounding, 200);
  // The last output frame falls half a step beyond the final source frame. It holds that sample
  // instead of fading towards zero.
  EXPECT_EQ(out[2 * 199], 5000);
  EXPECT_EQ(out[2 * 200], 0);
  EXPECT_FALSE(p.isPlaying());

  Wave ramp = loadWave("ramp.wav", wav16(1, 22050, {0, 1000, 2000}));
  Player r = Player::create(ramp);
  r.play();
  out = mix(7);
  // The source advances by 0.5 per output frame: position 0.5 gives 500, 1.5 gives 1500, and 2.5
  // holds the last 2000 before the end.
  EXPECT_EQ(left(out, 0, 7), (std::vector<int>{0, 500, 1000, 1500, 2000, 2000, 0}));
}

TEST_F(SoundMixer, SumsClampToThe16BitRange) {
  Wave wave = loadWave("loud.wav", wav16(1, 44100, constant(8, 30000)));
  Wave low = loadWave("low.wav", wav16(1, 44100, constant(8, -30000)));
  Player a = Player::create(wave), b = Player::create(wave), c = Player::create(low), d = Player::create(low);
  a.play();
  b.play();
  // 30000 + 30000 is held at 32767 instead of wrapping round. Mixing all 8 frames also ends both
  // loud players, so the low pair below is summed alone.
  EXPECT_EQ(mix(8)[0], 32767);
  c.play();
  d.play();
  EXPECT_EQ(mix(8)[0], -32768);
}

TEST_F(SoundMixer, At128SoundingWavePlayersFurtherPlaysAreRefused) {
  // With a sample value of 1 the mixed level equals the number of sounding voices.
  Wave wave = loadWave("many.wav", wav16(1, 44100, constant(10, 1)));
  std::vector<Player> players;
  for (int i = 0; i < 129; ++i) {
    players.push_back(Player::create(wave));
  }
  for (int i = 0; i < 128; ++i) {
    players[i].play(true);
  }
  // Beyond the limit, play is refused quietly: nothing halts, and the player just does not sound.
  players[128].play();
  EXPECT_FALSE(players[128].isPlaying());
  EXPECT_EQ(mix(1)[0], 128);
  // A replay of a sounding player is not a new voice; a streaming player is
  // not counted among them.
  players[5].play(true);
  EXPECT_TRUE(players[5].isPlaying());
  Player stream = Player::createStreaming(16, 64, 44100, 2);
  stream.play();
  EXPECT_TRUE(stream.isPlaying());
  // Stopping one voice frees its place at once, so the player refused before can now start.
  players[0].stop();
  players[128].play();
  EXPECT_TRUE(players[128].isPlaying());
  players.clear();
  stream.stop();
}

TEST_F(SoundMixer, FailedWaveRefusesToPlay) {
  Wave wave = loadWave("broken.wav", {'R', 'I', 'F', 'F'});
  ASSERT_TRUE(wave.isError());
  // A wave that failed to load may still be given to a player, and play then does nothing; an
  // empty Wave handle halts in create instead.
  Player p = Player::create(wave);
  p.play();
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(SoundMixer, StreamingRingLoopsAndPositionFollowsTheConsumedFrames) {
  // 8 stereo frames of 16 bits: 32 bytes.
  Player p = Player::createStreaming(16, 32, 44100, 2);
  EXPECT_TRUE(p.isStreaming());
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 8; ++i) {
    frames.push_back(static_cast<std::int16_t>(100 * (i + 1)));
    frames.push_back(static_cast<std::int16_t>(-100 * (i + 1)));
  }
  const auto bytes = samples16(frames);
  ASSERT_TRUE(p.write(0, bytes.data(), 32));
  EXPECT_EQ(p.position(), 0);
  EXPECT_FALSE(p.isPlaying());
  mix(5);
  EXPECT_EQ(p.position(), 0); // not playing: the cursor stays
  p.play();
  EXPECT_TRUE(p.isPlaying());
  auto out = mix(3);
  // Positions are in bytes: 3 frames of 2 channels at 2 bytes each make 12.
  EXPECT_EQ(p.position(), 12);
  EXPECT_EQ(left(out, 0, 3), (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(out[1], -100);
  out = mix(8);
  EXPECT_EQ(p.position(), 12); // 11 frames: once round the ring and 3 more
  EXPECT_EQ(left(out, 0, 8), (std::vector<int>{400, 500, 600, 700, 800, 100, 200, 300}));
  EXPECT_TRUE(p.isPlaying());

  // New bytes behind the cursor are heard on the next lap.
  const auto patch = samples16({7000, 7000});
  // Replaces only the first frame. The cursor is at byte 12, so five old frames are heard before
  // it comes round to the 7000.
  ASSERT_TRUE(p.write(0, patch.data(), 4));
  out = mix(6);
  EXPECT_EQ(left(out, 0, 6), (std::vector<int>{400, 500, 600, 700, 800, 7000}));

  // Stop keeps the cursor; play goes on from it.
  p.stop();
  mix(4);
  EXPECT_FALSE(p.isPlaying());
  // The six frames mixed above went from byte 12 round to byte 4, and mixing while stopped adds
  // nothing. The next frame heard is therefore the second one, 200.
  EXPECT_EQ(p.position(), 4);
  p.play();
  EXPECT_EQ(left(mix(1), 0, 1), (std::vector<int>{200}));
  p.stop();
}

TEST_F(SoundMixer, StreamingAtAnotherRateAndFormat) {
  // 22050 Hz mono: the cursor moves one frame (2 bytes) per two output frames.
  Player p = Player::createStreaming(16, 2000, 22050, 1);
  p.play();
  mix(100);
  EXPECT_EQ(p.position(), 100);
  p.stop();
  // 8-bit unsigned: the ring starts silent (128), and 255 is +127 steps.
  Player e = Player::createStreaming(8, 4, 44100, 1);
  const unsigned char loud[] = {255};
  ASSERT_TRUE(e.write(2, loud, 1));
  e.play();
  // Each frame is one byte, so the write at offset 2 is the third frame: (255 - 128) * 256 =
  // 32512.
  EXPECT_EQ(left(mix(4), 0, 4), (std::vector<int>{0, 0, 127 * 256, 0}));
  e.stop();
}

// The notice counts the frames the cursor passes from the call on, in
// mixes of any size, at the player's own rate; a new call replaces it.
TEST_F(SoundMixer, AStreamingNoticeIsSetOnceTheCursorHasMovedOnSoFar) {
  using GameLib::Threading::Event;
  Player p = Player::createStreaming(16, 4000, 22050, 2); // 1000 frames; one frame per two output frames
  Event room = Event::create();
  // The distance is in bytes and rounds up to whole frames: 401 / 4 is just over 100, so 101
  // frames must pass.
  p.notifyAfter(401, room); // 101 frames of 4 bytes
  // The player is not playing yet, so these frames do not count towards the notice.
  mix(50);
  p.play();
  mix(150); // 75 frames
  EXPECT_FALSE(room.isSet());
  // 201 output frames so far are 100.5 source frames, which still counts as 100 passed.
  mix(51); // 25 frames more: 100
  EXPECT_FALSE(room.isSet());
  mix(2); // 101
  // A wait of 0 returns at once and also clears the event, so the check after the next lap would
  // reveal a second signal.
  EXPECT_TRUE(room.wait(0));
  mix(2000); // a lap of the ring: the notice was taken
  EXPECT_FALSE(room.isSet());

  Event replaced = Event::create();
  p.notifyAfter(4000, replaced);
  p.notifyAfter(0, room); // at least one frame
  mix(2);
  EXPECT_TRUE(room.isSet());
  // 1500 source frames, more than the 1000 that the replaced notice asked for, so it would have
  // been set by now had it survived.
  mix(3000);
  EXPECT_FALSE(replaced.isSet());
  p.stop();
}

TEST_F(SoundMixer, StreamingWriteOutsideTheRingIsRefused) {
  Player p = Player::createStreaming(16, 64, 44100, 2);
  const std::vector<unsigned char> bytes(64, 1);
  EXPECT_TRUE(p.write(0, bytes.data(), 64));
  EXPECT_TRUE(p.write(60, bytes.data(), 4));
  // A write never wraps: 60 + 4 ends exactly at 64 and is accepted, while 61 + 4 is refused whole.
  // A caller filling across the end must split the data.
  const struct {
    int position;
    int size;
    bool nullData;
  } refused[] = {{61, 4, false}, {0, 65, false}, {-4, 4, false}, {0, 0, false}, {0, -1, false}, {0, 4, true}};
  for (const auto& c : refused) {
    EXPECT_FALSE(p.write(c.position, c.nullData ? nullptr : bytes.data(), c.size)) << c.position << " " << c.size;
  }
}

TEST_F(SoundMixer, MisuseHalts) {
  // The halt message must only be non-empty; its wording is not checked.
  EXPECT_NE(QmTest::haltMessageOf([] { Player().play(); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Player::create(Wave()); }), "");
  EXPECT_NE(QmTest::haltMessageOf([] { Wave().isReady(); }), "");
  // Each row spoils one argument: the sample width, a size of 63 that is not a whole number of
  // 4-byte frames, an empty ring, a zero rate, and the channel count.
  const struct {
    int bits, bytes, rate, channels;
  } bad[] = {{24, 64, 44100, 2}, {16, 63, 44100, 2}, {16, 0, 44100, 2}, {16, 64, 0, 2}, {16, 64, 44100, 6}};
  for (const auto& c : bad) {
    EXPECT_NE(QmTest::haltMessageOf([&] { Player::createStreaming(c.bits, c.bytes, c.rate, c.channels); }), "")
        << c.bits << " " << c.bytes << " " << c.rate << " " << c.channels;
  }
  Wave wave = loadWave("misuse.wav", wav16(1, 44100, constant(4, 1)));
  Player p = Player::create(wave);
  // The play position and the notice exist only for streaming players; asking a wave player for
  // either halts.
  EXPECT_NE(QmTest::haltMessageOf([&] { p.position(); }), "");
  const GameLib::Threading::Event event = GameLib::Threading::Event::create();
  EXPECT_NE(QmTest::haltMessageOf([&] { p.notifyAfter(4, event); }), "");
  Player stream = Player::createStreaming(16, 64, 44100, 2);
  EXPECT_NE(QmTest::haltMessageOf([&] { stream.notifyAfter(4, GameLib::Threading::Event()); }), "");
}
