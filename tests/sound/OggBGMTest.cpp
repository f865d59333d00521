// The streamed music player: its job on the worker pool, heard through
// SDL's disk driver, or mixed by the test itself where the test must own
// the pace of the play cursor and of the fade's clock.
#include "sound/OggBGM.h"
#include "sound/SoundEffect.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "sound/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace QmAudioTest;
using QmTest::writeDiskFile;

class OggBGMTest : public QmTest::GameServicesTest {
protected:
  // bgm/NAME.ogg of a tone, mono at 44100 Hz; its samples as the reference
  // loop decodes them.
  Samples writeTrack(const char* name, int frames, double hz, int channels = 1) {
    const std::string path = std::string("bgm/") + name + ".ogg";
    writeDiskFile(path, encodeOgg(tone(frames, channels, hz), channels, 44100));
    return decodeOgg(path);
  }
  // Waits (at most 10 s) until the job's state satisfies a condition.
  static bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 10000; ++i) {
      if (condition()) {
        return true;
      }
      GameLib::Threading::sleep(1);
    }
    return condition();
  }
  // Waits until an update that took every request made so far is published.
  static bool waitForTheJob(OggBGM& bgm) {
    return waitFor([&] { return bgm.status().requestsPending == 0; });
  }
  using Tracks = std::vector<const BGMEntry*>;
  using Wait = OggBGM::Wait;
};

// The output, sample by sample: the track from its start, then at each end
// the seam's blend of crossFade seconds and on from the loop point + that
// blend. At full volume the mixer passes the samples through unchanged.
TEST_F(OggBGMTest, ATrackLoopsAtItsLoopPointWithItsSeamBlend) {
  const Samples track = writeTrack("loop", 22050, 330);
  writeDiskFile("bgm/bgm.txt", "loop{file loop;loop 0.2;crossFade 0.01;}\n");
  const std::size_t cross = 440; // 0.01 s at 44100 Hz, in whole 4-byte steps
  const Samples expected = loopedStream(track, 8820, cross, 22050 + 2 * (22050 - 8820));
  DiskDevice device;
  {
    OggBGM bgm;
    bgm.setVolume(1.f);
    bgm.playByName("loop");
    // The start of the track and three passes after it.
    ASSERT_GE(device.waitForSamples(Samples(expected.begin(), expected.begin() + 64), expected.size()), 0);
  }
  const Samples out = device.stop();
  const long start = find(out, Samples(expected.begin(), expected.begin() + 64));
  ASSERT_GE(start, 0);
  ASSERT_GE(out.size(), start + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(out[start + i], expected[i]) << "sample " << i;
  }
  for (long i = 0; i < start; ++i) {
    ASSERT_EQ(out[i], 0) << i; // silence before the track
  }
}

// "BGMVolume" 3 (0.3) with a track volume of 0.8: trunc(-100 × 0.5^2.4) = -18 dB.
TEST_F(OggBGMTest, TheVolumeFollowsTheSettingAndTheTrackVolume) {
  const Samples track = writeTrack("quiet", 44100, 440);
  writeDiskFile("bgm/bgm.txt", "quiet{file quiet;loop 0;volume 0.8;}\n"
                               "full{file quiet;loop 0;}\n");
  const float gain = static_cast<float>(std::pow(10.0, -18 / 20.0));
  Samples expected;
  for (std::size_t i = 0; i < 8000; ++i) {
    expected.push_back(static_cast<std::int16_t>(std::lrint(track[i] * gain)));
  }
  DiskDevice device;
  {
    OggBGM bgm;
    EXPECT_FLOAT_EQ(bgm.findEntry("quiet")->volume, 0.8f);
    bgm.setVolume(0.3f);
    bgm.playByName("quiet");
    ASSERT_GE(device.waitForSamples(expected, expected.size(), 1), 0);
  }
}

// A then B then C before B has started: B is dropped, A fades out over a
// second, and C starts from its beginning once A has gone. The test owns
// the fade's clock and the play cursor: it moves the clock 10 ms, waits for
// an update that read it, then mixes 10 ms of sound, so each block of the
// output is at the fade's level for its time.
TEST_F(OggBGMTest, ANewRequestFadesTheOldTrackOutThenTheNewestStartsFromItsStart) {
  GameLib::Internal::setSoundMixRate(44100);
  const Samples a = writeTrack("a", 88200, 220);
  const Samples b = writeTrack("b", 44100, 550);
  const Samples c = writeTrack("c", 44100, 880);
  writeDiskFile("bgm/bgm.txt", "a{file a;loop 0;}\nb{file b;loop 0;}\nc{file c;loop 0;}\n");
  std::atomic<long long> milliseconds{0};
  OggBGM bgm(BGM::listPath, [&milliseconds] { return milliseconds.load(); });
  Samples out;
  const auto mixInto = [&out](int frames) {
    const std::vector<std::int16_t> stereo = QmSoundTest::mix(frames);
    for (int i = 0; i < frames; ++i) {
      out.push_back(stereo[2 * static_cast<std::size_t>(i)]);
    }
  };
  bgm.setVolume(1.f);
  bgm.playByName("a");
  ASSERT_TRUE(waitFor([&] { return bgm.status().wait == Wait::room; })); // A sounds, its ring full
  mixInto(8820);
  bgm.playByName("b");
  bgm.playByName("c");
  ASSERT_TRUE(waitForTheJob(bgm));
  EXPECT_EQ(bgm.tracks(), (Tracks{bgm.findEntry("a"), bgm.findEntry("c")}));
  for (int step = 1; step <= 100; ++step) {
    milliseconds.store(10 * step);
    const std::uint64_t seen = bgm.status().updates;
    ASSERT_TRUE(waitFor([&] { return bgm.status().updates >= seen + 2; })) << step; // the fade is polled
    mixInto(441);
  }
  EXPECT_GT(bgm.getTime(), 0); // the fading track's
  milliseconds.store(1010);
  ASSERT_TRUE(waitFor([&] { return bgm.tracks() == Tracks{bgm.findEntry("c")} && bgm.status().wait == Wait::room; }));
  mixInto(2000);

  ASSERT_EQ(out.size(), 8820u + 100 * 441 + 2000);
  for (std::size_t i = 0; i < 8820; ++i) {
    ASSERT_EQ(out[i], a[i]) << i;
  }
  for (int step = 1; step <= 100; ++step) {
    const float level = 1.f - static_cast<float>(10 * step) / 1000;
    const float gain = static_cast<float>(std::pow(10.0, attenuationOf(level) / 20.0));
    for (std::size_t j = 0; j < 441; ++j) {
      const std::size_t at = 8820 + 441 * static_cast<std::size_t>(step - 1) + j;
      ASSERT_NEAR(out[at], std::lrint(a[at] * gain), 1) << "step " << step << " sample " << j;
    }
  }
  EXPECT_EQ(Samples(out.end() - 2000, out.end()), Samples(c.begin(), c.begin() + 2000));
  EXPECT_LT(find(out, Samples(b.begin(), b.begin() + 64)), 0);
}

TEST_F(OggBGMTest, TheNewestRequestAgainGoesOnAndAStopEmptiesTheList) {
  // Long enough that it does not reach its loop point while the test looks
  // at its time, however slow the machine.
  writeTrack("a", 5 * 44100, 440);
  writeDiskFile("bgm/bgm.txt", "a{file a;loop 0.5;}\n");
  DiskDevice device;
  OggBGM bgm;
  const BGMEntry* a = bgm.findEntry("a");
  EXPECT_DOUBLE_EQ(bgm.getTime(), 0.0);
  bgm.play(a);
  ASSERT_TRUE(waitFor([&] { return bgm.getTime() > 0; }));
  const double time = bgm.getTime();
  bgm.play(a);
  ASSERT_TRUE(waitForTheJob(bgm));
  EXPECT_EQ(bgm.tracks(), Tracks{a}); // a restart would fade it out behind a second one
  EXPECT_GE(bgm.getTime(), time);     // not restarted
  bgm.stop();
  ASSERT_TRUE(waitFor([&] { return bgm.tracks().empty(); }));
  EXPECT_DOUBLE_EQ(bgm.getTime(), 0.0);
}

// A missing or damaged .ogg, one of more than two channels or one without
// samples gives one debug line and silence, and the next request replaces
// it as usual; asked for while a track sounds, it fails while that track
// fades out over a second, and stays silent all along.
TEST_F(OggBGMTest, AMissingOrDamagedTrackIsSilentAndGivesWay) {
  writeTrack("good", 44100, 440);
  const Bytes good = QmTest::bytesOf(QmTest::readDiskFile("bgm/good.ogg"));
  writeDiskFile("bgm/empty.ogg", "");
  writeDiskFile("bgm/text.ogg", "member{name a;}\n");
  writeDiskFile("bgm/cut.ogg", Bytes(good.begin(), good.begin() + 100));
  writeDiskFile("bgm/three.ogg", encodeOgg(tone(4410, 3, 440), 3, 44100));
  writeDiskFile("bgm/none.ogg", encodeOgg({}, 1, 44100));
  writeDiskFile("bgm/bgm.txt", "good{file good;loop 0;}\n無い{file 無い;loop 0;}\n"_sj
                               "empty{file empty;loop 0;}\ntext{file text;loop 0;}\ncut{file cut;loop 0;}\n"_sj
                               "three{file three;loop 0;}\nnone{file none;loop 0;}\n");
  OggBGM bgm;
  bgm.setVolume(1.f);
  const auto silent = [&](const BGMEntry* bad) {
    EXPECT_EQ(bgm.tracks(), Tracks{bad});
    EXPECT_DOUBLE_EQ(bgm.getTime(), 0.0);
    EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0);
  };
  const auto linesNameIt = [](QmTest::DebugLines& lines, const char* name) {
    const std::string reason = std::string(name) == "three"  ? "3 channels"
                               : std::string(name) == "none" ? "no samples"
                                                             : "";
    for (const std::string& line : lines.lines()) {
      EXPECT_NE(line.find("bgm/" + std::string(name) + ".ogg"), std::string::npos) << line;
      EXPECT_NE(line.find("stays silent"), std::string::npos) << line;
      EXPECT_NE(line.find(reason), std::string::npos) << line;
    }
  };
  for (const char* name : {"無い"_sj, "empty", "text", "cut", "three", "none"}) {
    SCOPED_TRACE(name);
    const BGMEntry* bad = bgm.findEntry(name);
    QmTest::DebugLines lines;
    bgm.play(bad);
    ASSERT_TRUE(waitFor([&] { return !lines.lines().empty() && bgm.tracks() == Tracks{bad}; }));
    silent(bad);
    bgm.playByName("good");
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() > 0 && bgm.tracks() == Tracks{bgm.findEntry("good")}; }));
    EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 1);
    EXPECT_EQ(lines.lines().size(), 1u);

    bgm.play(bad);
    ASSERT_TRUE(waitFor([&] { return bgm.tracks() == Tracks{bad}; })); // the good one has faded out
    EXPECT_EQ(lines.lines().size(), 2u);                               // one line per request
    linesNameIt(lines, name);
    silent(bad);
    bgm.stop();
    ASSERT_TRUE(waitFor([&] { return bgm.tracks().empty(); }));
  }
}

// The job sleeps between updates until a request, or until the play cursor
// has made room for a chunk; it wakes at once for either. Without a device
// the test moves the cursor itself, and it owns the fade's clock: one chunk
// of room is one wake-up, and only a fade is polled.
TEST_F(OggBGMTest, TheJobSleepsUntilARequestOrRoomInTheRing) {
  GameLib::Internal::setSoundMixRate(44100);
  writeTrack("long", 20 * 44100, 440); // mono: 88200 bytes a second; far from its end all through
  writeDiskFile("bgm/bgm.txt", "long{file long;loop 0;}\nnext{file long;loop 0;}\n");
  std::atomic<long long> milliseconds{0};
  OggBGM bgm(BGM::listPath, [&milliseconds] { return milliseconds.load(); });
  ASSERT_TRUE(waitFor([&] { return bgm.status().updates > 0 && bgm.status().wait == Wait::request; }));
  const std::uint64_t idle = bgm.status().updates;
  bgm.setVolume(1.f);
  ASSERT_TRUE(waitFor([&] { return bgm.status().updates > idle; }));
  EXPECT_EQ(bgm.status().updates, idle + 1);
  EXPECT_EQ(bgm.status().wait, Wait::request);

  // Three chunks of 64 KiB fill the ring up to its last chunk of room.
  bgm.playByName("long");
  const auto decoded = [](int chunks) { return chunks * 65536 / 2 / 44100.0; };
  ASSERT_TRUE(waitFor([&] { return bgm.status().wait == Wait::room; }));
  EXPECT_DOUBLE_EQ(bgm.getTime(), decoded(3));
  const std::uint64_t full = bgm.status().updates;
  for (int chunk = 4; chunk <= 11; ++chunk) {
    QmSoundTest::mix(65536 / 2);
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() >= decoded(chunk) && bgm.status().wait == Wait::room; })) << chunk;
  }
  EXPECT_DOUBLE_EQ(bgm.getTime(), decoded(11));
  EXPECT_EQ(bgm.status().updates, full + 8);

  // Asleep with a full ring, it wakes for a request; the fade is polled
  // until its second has passed, then the next track fills its own ring.
  bgm.playByName("next");
  ASSERT_TRUE(waitFor([&] { return bgm.status().requestsPending == 0 && bgm.status().wait == Wait::poll; }));
  EXPECT_EQ(bgm.tracks(), (Tracks{bgm.findEntry("long"), bgm.findEntry("next")}));
  milliseconds.store(1001);
  ASSERT_TRUE(
      waitFor([&] { return bgm.tracks() == Tracks{bgm.findEntry("next")} && bgm.status().wait == Wait::room; }));
  EXPECT_DOUBLE_EQ(bgm.getTime(), decoded(3));
  bgm.stop();
  milliseconds.store(2002);
  ASSERT_TRUE(waitFor([&] { return bgm.tracks().empty() && bgm.status().wait == Wait::request; }));
}

// The death test's child runs the test again from its start in the
// program's folder: it makes its files in a folder of its own.
TEST_F(OggBGMTest, ALoopPointOutsideItsTrackHaltsNamingTheTableAndTheTrack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::filesystem::path folder = std::filesystem::path(std::getenv("QM_TEST_HOME")) / "child";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        GameLib::FileIO::restartManager({}, 1);
        writeTrack("short", 22050, 440);
        writeDiskFile("bgm/bgm.txt", "短い{file short;loop 0.5;}\n"_sj);
        OggBGM bgm;
        bgm.playByName("短い"_sj);
        // The job's halt ends the process; the test's timeout ends one
        // that never halts.
        for (;;) {
          GameLib::Threading::sleep(100);
        }
      },
      ::testing::ExitedWithCode(3),
      // Standard error shows the track's name in the locale's encoding, UTF-8 here.
      reinterpret_cast<const char*>(u8"bgm/bgm.txt, line 1, column 15: attribute \"loop\" of element \"root/短い\": "
                                    u8"loop 0.5 s is outside its track bgm/short.ogg"));
}

} // namespace
