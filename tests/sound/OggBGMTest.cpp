// The streamed music player: its job on the worker pool, heard through
// SDL's disk driver where the output matters.
#include "sound/OggBGM.h"
#include "sound/SoundEffect.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "sound/AudioTestSupport.h"

#include <gtest/gtest.h>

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
  // Waits until the job has taken every request made before the call. With
  // a device draining the ring the decoder's time moves on at nearly every
  // update; the second new time after the call comes from an update that
  // began after the first one was published, so after the call.
  static bool waitForTheJob(OggBGM& bgm) {
    for (int changes = 0; changes < 2; ++changes) {
      const double seen = bgm.getTime();
      if (!waitFor([&] { return bgm.getTime() != seen; })) {
        return false;
      }
    }
    return true;
  }
  using Tracks = std::vector<const BGMEntry*>;
};

// The output, sample by sample: the track from its start, then at each end
// the seam's blend of crossFade seconds and on from the loop point + that
// blend. At full volume the mixer passes the samples through unchanged.
TEST_F(OggBGMTest, ATrackLoopsAtItsLoopPointWithItsSeamBlend) {
  const Samples track = writeTrack("loop", 22050, 330);
  writeDiskFile("bgm/bgm.txt", "loop{file loop;loop 0.2;crossFade 0.01;}\n");
  DiskDevice device;
  {
    OggBGM bgm;
    bgm.setVolume(1.f);
    bgm.playByName("loop");
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() > 0; }));
    ASSERT_TRUE(device.waitForFrames(3 * 22050 + 44100)); // three passes after up to a second of start-up
  }
  const Samples out = device.stop();
  const std::size_t cross = 440; // 0.01 s at 44100 Hz, in whole 4-byte steps
  const Samples expected = loopedStream(track, 8820, cross, 22050 + 2 * (22050 - 8820));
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
  DiskDevice device;
  {
    OggBGM bgm;
    EXPECT_FLOAT_EQ(bgm.findEntry("quiet")->volume, 0.8f);
    bgm.setVolume(0.3f);
    bgm.playByName("quiet");
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() > 0; }));
    ASSERT_TRUE(device.waitForFrames(44100));
  }
  const Samples out = device.stop();
  const float gain = static_cast<float>(std::pow(10.0, -18 / 20.0));
  Samples expected;
  for (std::size_t i = 0; i < 8000; ++i) {
    expected.push_back(static_cast<std::int16_t>(std::lrint(track[i] * gain)));
  }
  EXPECT_GE(find(out, expected, 1), 0);
}

// A then B then C before B has started: B is dropped, A fades out over a
// second, and C starts from its beginning once A has gone.
TEST_F(OggBGMTest, ANewRequestFadesTheOldTrackOutThenTheNewestStartsFromItsStart) {
  const Samples a = writeTrack("a", 88200, 220);
  const Samples b = writeTrack("b", 44100, 550);
  const Samples c = writeTrack("c", 44100, 880);
  writeDiskFile("bgm/bgm.txt", "a{file a;loop 0;}\nb{file b;loop 0;}\nc{file c;loop 0;}\n");
  DiskDevice device;
  {
    OggBGM bgm;
    bgm.setVolume(1.f);
    bgm.playByName("a");
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() > 0; }));
    GameLib::Threading::sleep(200);
    bgm.playByName("b");
    bgm.playByName("c");
    ASSERT_TRUE(waitFor([&] { return bgm.tracks() == Tracks{bgm.findEntry("a"), bgm.findEntry("c")}; }));
    EXPECT_GT(bgm.getTime(), 0); // the fading track's
    ASSERT_TRUE(waitFor([&] { return bgm.tracks() == Tracks{bgm.findEntry("c")}; }));
    const double faded = bgm.getTime();
    ASSERT_TRUE(waitFor([&] { return bgm.getTime() > faded; }));
    GameLib::Threading::sleep(300);
  }
  const Samples out = device.stop();
  const long startA = find(out, Samples(a.begin(), a.begin() + 64));
  const long startC = find(out, Samples(c.begin(), c.begin() + 2000));
  ASSERT_GE(startA, 0);
  ASSERT_GT(startC, startA);
  EXPECT_LT(find(out, Samples(b.begin(), b.begin() + 64)), 0);
  // A at full level for its first 0.2 s, then falling to silence before C.
  auto peak = [&](long from, long to) {
    int p = 0;
    for (long i = from; i < to; ++i) {
      p = std::max(p, std::abs(static_cast<int>(out[i])));
    }
    return p;
  };
  const int full = peak(startA, startA + 4410);
  ASSERT_GT(full, 1000);
  long lastOfA = startC - 1;
  while (lastOfA > startA && out[lastOfA] == 0) {
    --lastOfA;
  }
  EXPECT_LT(peak(lastOfA - 2205, lastOfA + 1), full / 4);
  EXPECT_GT(lastOfA - startA, 44100 / 2); // a fade, not a cut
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

// A missing or damaged .ogg gives one debug line and silence, and the next
// request replaces it as usual; asked for while a track sounds, it fails
// while that track fades out over a second, and stays silent all along.
TEST_F(OggBGMTest, AMissingOrDamagedTrackIsSilentAndGivesWay) {
  writeTrack("good", 44100, 440);
  const Bytes good = QmTest::bytesOf(QmTest::readDiskFile("bgm/good.ogg"));
  writeDiskFile("bgm/empty.ogg", "");
  writeDiskFile("bgm/text.ogg", "member{name a;}\n");
  writeDiskFile("bgm/cut.ogg", Bytes(good.begin(), good.begin() + 100));
  writeDiskFile("bgm/bgm.txt", "good{file good;loop 0;}\n無い{file 無い;loop 0;}\n"_sj
                               "empty{file empty;loop 0;}\ntext{file text;loop 0;}\ncut{file cut;loop 0;}\n"_sj);
  OggBGM bgm;
  bgm.setVolume(1.f);
  const auto silent = [&](const BGMEntry* bad) {
    EXPECT_EQ(bgm.tracks(), Tracks{bad});
    EXPECT_DOUBLE_EQ(bgm.getTime(), 0.0);
    EXPECT_EQ(GameLib::Internal::soundPlayingCount(), 0);
  };
  const auto linesNameIt = [](QmTest::DebugLines& lines, const char* name) {
    for (const std::string& line : lines.lines()) {
      EXPECT_NE(line.find("bgm/" + std::string(name) + ".ogg"), std::string::npos) << line;
      EXPECT_NE(line.find("stays silent"), std::string::npos) << line;
    }
  };
  for (const char* name : {"無い"_sj, "empty", "text", "cut"}) {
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
        GameLib::Threading::sleep(10000);
      },
      ::testing::ExitedWithCode(3),
      "bgm/bgm.txt, line 1, column 15: attribute \"loop\" of element \"root/短い\": loop 0.5 s is outside its track "_sj
      "bgm/short.ogg"_sj);
}

} // namespace
