// The music decoder on its own: the memory callbacks, a track's fills with
// the loop and its seam blend, and damaged data.
#include "sound/OggStream.h"

#include "sound/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

using namespace QmAudioTest;

// Every fill of an opened stream for an empty ring, as 16-bit samples.
Samples fillUntil(OggStream& stream, int cross, long long loopSample, std::size_t samples, int* largestFill = nullptr) {
  std::vector<unsigned char> buffer(OggStream::ringBytes);
  Samples out;
  for (int fills = 0; out.size() < samples && fills < 10000; ++fills) {
    const OggStream::Fill fill = stream.fill(OggStream::ringBytes - 4, cross, loopSample, buffer.data());
    EXPECT_FALSE(fill.damaged);
    if (fill.damaged || fill.bytes == 0) {
      break;
    }
    if (largestFill) {
      *largestFill = std::max(*largestFill, fill.bytes);
    }
    for (int i = 0; i + 1 < fill.bytes; i += 2) {
      out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(buffer[i] | buffer[i + 1] << 8)));
    }
  }
  out.resize(std::min(out.size(), samples));
  return out;
}

class OggStreamTest : public ::testing::Test {
protected:
  // A track of frames at 44100 Hz, written to "track.ogg" and decoded by the
  // reference loop.
  void makeTrack(int frames, int channels) {
    bytes = encodeOgg(tone(frames, channels, 440), channels, 44100);
    writeBytes("track.ogg", bytes);
    reference = decodeOgg("track.ogg");
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(frames * channels));
    ASSERT_EQ(stream.openCopy(bytes.data(), bytes.size()), 0);
  }
  Bytes bytes;
  Samples reference;
  OggStream stream;
};

TEST(OggStreamCallbacks, ReadsAndSeeksStayInsideTheCopy) {
  OggStream stream;
  const char data[] = "0123456789";
  stream.reserve(10);
  ASSERT_TRUE(stream.copyPart(data));
  char out[16] = {};
  EXPECT_EQ(OggStream::readCallback(out, 4, 2, &stream), 2u); // whole elements only
  EXPECT_EQ(std::string(out, 8), "01234567");
  EXPECT_EQ(OggStream::readCallback(out, 4, 2, &stream), 0u); // 2 bytes left: no element of 4
  EXPECT_EQ(OggStream::readCallback(out, 1, 5, &stream), 2u);
  EXPECT_EQ(OggStream::readCallback(out, 0, 5, &stream), 0u);

  const struct {
    long long from, offset;
    int whence, result;
    long position;
  } seeks[] = {
      {5, 3, SEEK_SET, 0, 3},          {5, 2, SEEK_CUR, 0, 7},    {5, -2, SEEK_END, 0, 8},
      {5, 10, SEEK_SET, 0, 10},        {5, 11, SEEK_SET, -1, 10}, {5, -6, SEEK_CUR, -1, 0},
      {5, 1, SEEK_END, -1, 10},        {5, -11, SEEK_END, -1, 0}, {5, INT64_MAX, SEEK_CUR, -1, 10},
      {5, INT64_MIN, SEEK_CUR, -1, 0}, {5, 0, 7, -1, 5},
  };
  for (const auto& s : seeks) {
    SCOPED_TRACE(::testing::Message() << s.offset << " from " << s.whence);
    ASSERT_EQ(OggStream::seekCallback(&stream, 5, SEEK_SET), 0);
    EXPECT_EQ(OggStream::seekCallback(&stream, s.offset, s.whence), s.result);
    EXPECT_EQ(OggStream::tellCallback(&stream), s.position);
  }
}

// The loop seen sample by sample: the track to the seam zone, the blend of
// its last cross bytes into those after the loop point, then on from there;
// and again at the next end.
TEST_F(OggStreamTest, FillsLoopAtTheLoopPointWithTheSeamBlended) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    makeTrack(22050, channels);
    const long long loop = stream.sampleOfTime(0.2);
    ASSERT_EQ(loop, 8820);
    const int cross = stream.crossBytesOf(0.01);
    EXPECT_EQ(cross, channels == 2 ? 1764 : 880); // 441 frames stereo; mono rounds down to 4 bytes
    int largest = 0;
    const std::size_t length = reference.size() * 3;
    const Samples out = fillUntil(stream, cross, loop, length, &largest);
    const Samples expected =
        loopedStream(reference, static_cast<std::size_t>(loop * channels), static_cast<std::size_t>(cross / 2), length);
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], expected[i]) << "sample " << i;
    }
    EXPECT_LE(largest, OggStream::chunkBytes);
    stream.close();
  }
}

// 176400 bytes a second; the byte count is truncated, never rounded, then
// cut to whole 4-byte frames.
TEST_F(OggStreamTest, TheCrossFadeLengthIsTruncated) {
  makeTrack(4410, 2);
  const struct {
    double seconds;
    int bytes;
  } cases[] = {
      {0.01, 1764},
      {static_cast<double>(0.01f), 1760}, // as the table's float reads: 1763.99996 bytes
      {0.0100226, 1764},                  // 1767.99 bytes
      {0.0000226, 0},                     // 3.99 bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stream.crossBytesOf(c.seconds), c.bytes) << c.seconds;
  }
}

TEST_F(OggStreamTest, ACrossFadeOfZeroSeeksToTheLoopWithoutABlend) {
  makeTrack(8000, 1);
  const Samples out = fillUntil(stream, stream.crossBytesOf(0.0), 3000, 8000 + 3 * 5000);
  Samples expected = reference;
  for (int i = 0; i < 3; ++i) {
    expected.insert(expected.end(), reference.begin() + 3000, reference.end());
  }
  EXPECT_EQ(out, expected);
}

// A blend longer than half the decode buffer is clamped; a loop shorter
// than the blend still loops and never writes past the buffer.
TEST_F(OggStreamTest, OversizedBlendsAndShortLoopsStayInsideTheBuffer) {
  makeTrack(44100, 2);
  EXPECT_EQ(stream.crossBytesOf(10.0), OggStream::crossBytesMax);
  EXPECT_EQ(stream.crossBytesOf(-1.0), 0);
  int largest = 0;
  const Samples clamped = fillUntil(stream, OggStream::crossBytesMax, 0, reference.size() * 4, &largest);
  EXPECT_EQ(clamped.size(), reference.size() * 4);
  EXPECT_LE(largest, OggStream::ringBytes);
  const Samples shortLoop = fillUntil(stream, stream.crossBytesOf(0.5), 44000, reference.size() * 2);
  EXPECT_EQ(shortLoop.size(), reference.size() * 2);
}

TEST(OggStreamSeam, TheBlendCoversTheShorterSideAndDropsWhatFollowsTheSeam) {
  // 8 samples before the seam, 4 after; cross 6 bytes (3 samples).
  std::vector<unsigned char> buffer;
  for (int v : {100, 100, 100, 100, 100, 1000, 1000, 1000, -200, -200, -200, 50}) {
    buffer.push_back(static_cast<unsigned char>(v & 0xff));
    buffer.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
  }
  auto sample = [&](int i) { return static_cast<std::int16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8); };
  EXPECT_EQ(OggStream::blendSeam(buffer.data(), 24, 16, 6), 18);
  // t = 0, 1/3, 2/3 over 1000 → -200: trunc(t·after + trunc((1 − t)·before)).
  const int expected[] = {100, 100, 100, 100, 100, 1000, 599, 199, 50};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(sample(i), expected[i]) << i;
  }
  // k = min(cross, before, after): nothing before or after the seam, no blend.
  EXPECT_EQ(OggStream::blendSeam(buffer.data(), 18, 0, 6), 18);
  EXPECT_EQ(OggStream::blendSeam(buffer.data(), 18, 18, 6), 18);
  EXPECT_EQ(OggStream::blendSeam(buffer.data(), 18, 14, 8), 14); // 4 bytes after the seam
}

// Damaged files are refused when opened, or decode what they can; a fill
// never goes past its buffer and a stream that stops decoding says so.
TEST_F(OggStreamTest, DamagedDataIsRefusedOrDecodesWhatItCan) {
  makeTrack(44100, 1);
  stream.close();
  const Bytes good = bytes;
  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not ogg", Bytes(5000, 0x5a)},
      {"headers cut", Bytes(good.begin(), good.begin() + 200)},
      {"half the file", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
  };
  for (std::size_t at : {std::size_t(40), std::size_t(300), good.size() / 3, good.size() / 2, good.size() - 100}) {
    Bytes flipped = good;
    for (std::size_t i = at; i < std::min(good.size(), at + 64); ++i) {
      flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xa5);
    }
    cases.push_back({"bytes flipped", flipped});
  }
  std::vector<unsigned char> buffer(OggStream::ringBytes + 64, 0xcc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OggStream damaged;
    if (damaged.openCopy(c.data.data(), c.data.size()) != 0) {
      EXPECT_FALSE(damaged.isOpen());
      continue;
    }
    const int cross = damaged.crossBytesOf(0.01);
    for (int fill = 0; fill < 64; ++fill) {
      const OggStream::Fill result =
          damaged.fill(OggStream::ringBytes - 4, cross, damaged.sampleOfTime(0.1), buffer.data());
      ASSERT_GE(result.bytes, 0);
      ASSERT_LE(result.bytes, OggStream::ringBytes);
      if (result.damaged) {
        EXPECT_EQ(result.bytes, 0);
        break;
      }
    }
    EXPECT_EQ(buffer[OggStream::ringBytes], 0xcc); // nothing past the decode buffer
  }
  EXPECT_NE(OggStream().openCopy(cases[0].data.data(), 0), 0);
}

} // namespace
