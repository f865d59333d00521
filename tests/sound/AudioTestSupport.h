#ifndef QM_TESTS_SOUND_AUDIOTESTSUPPORT_H
#define QM_TESTS_SOUND_AUDIOTESTSUPPORT_H

// Ogg Vorbis tracks made in the test, their reference decoding by a bare
// vorbisfile loop, the stream a looping track should give, and the kit's
// sound device on SDL's disk driver, which writes what it plays to a file.

#include "kit/sound/SoundTestSupport.h"

#include "../../kit/src/internal/Devices.h"
#include "../../kit/src/internal/SoundMixer.h"

#include "GameLib/Threading/Thread.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace QmAudioTest {

using Bytes = std::vector<unsigned char>;
using Samples = std::vector<std::int16_t>;
using QmSoundTest::writeBytes;

// Interleaved frames of a tone that starts at full level (so that its first
// sample is never 0): two sines per channel, the right one a fifth higher.
inline std::vector<float> tone(int frames, int channels, double hz, double level = 0.5) {
  std::vector<float> out;
  const double pi = 3.14159265358979323846;
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double h = hz * (c == 0 ? 1.0 : 1.5);
      const double x = 2 * pi * h * f / 44100.0;
      out.push_back(static_cast<float>(level * (0.7 * std::cos(x) + 0.3 * std::sin(3.1 * x))));
    }
  }
  return out;
}

// An Ogg Vorbis file of interleaved samples (-1..1).
inline Bytes encodeOgg(const std::vector<float>& interleaved, int channels, int rate) {
  vorbis_info info;
  vorbis_info_init(&info);
  EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 7);
  Bytes out;
  auto writePages = [&](bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  writePages(true);
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        writePages(false);
      }
    }
  };
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  for (std::size_t at = 0; at < frames; at += 1024) {
    const std::size_t n = std::min<std::size_t>(1024, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        buffer[c][i] = interleaved[(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      }
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  writePages(true);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// The whole file decoded by a bare ov_read loop (16-bit signed).
inline Samples decodeOgg(const std::filesystem::path& file) {
  Samples out;
  OggVorbis_File vf;
  EXPECT_EQ(ov_fopen(file.c_str(), &vf), 0) << file;
  char buffer[4096];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    for (long i = 0; i + 1 < got; i += 2) {
      out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
          static_cast<unsigned char>(buffer[i]) | static_cast<unsigned char>(buffer[i + 1]) << 8)));
    }
  }
  ov_clear(&vf);
  return out;
}

// What a looping track gives, as 16-bit samples: the track up to the seam
// zone, then at every seam the last cross samples blended linearly into the
// cross samples after the loop point, and on from loop point + cross.
inline Samples loopedStream(const Samples& track, std::size_t loopSample, std::size_t cross, std::size_t length) {
  Samples out(track.begin(), track.end() - static_cast<std::ptrdiff_t>(cross));
  while (out.size() < length) {
    const std::size_t end = track.size();
    for (std::size_t i = 0; i < cross; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(cross);
      const int faded = static_cast<int>((1 - t) * track[end - cross + i]);
      out.push_back(static_cast<std::int16_t>(static_cast<int>(t * track[loopSample + i] + faded)));
    }
    out.insert(out.end(), track.begin() + static_cast<std::ptrdiff_t>(loopSample + cross),
               track.end() - static_cast<std::ptrdiff_t>(cross));
  }
  out.resize(length);
  return out;
}

// The first index at which needle appears in haystack (each sample within
// tolerance), or -1.
inline long find(const Samples& haystack, const Samples& needle, int tolerance = 0, std::size_t from = 0) {
  for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
    std::size_t i = 0;
    while (i < needle.size() && std::abs(haystack[at + i] - needle[i]) <= tolerance) {
      ++i;
    }
    if (i == needle.size()) {
      return static_cast<long>(at);
    }
  }
  return -1;
}

// The kit's sound device on SDL's disk driver for the life of the object:
// what it mixes goes, stereo 16-bit at 44100 Hz, into a file of the test's
// folder.
class DiskDevice {
public:
  DiskDevice() {
    std::remove(fileName);
    setenv("SDL_DISKAUDIOFILE", fileName, 1);
    GameLib::Internal::soundStartup("disk");
    EXPECT_EQ(GameLib::Internal::soundOutput(), GameLib::Internal::SoundOutput::Device);
    EXPECT_EQ(GameLib::Internal::soundMixRate(), 44100);
  }
  ~DiskDevice() { stop(); }
  DiskDevice(const DiskDevice&) = delete;
  DiskDevice& operator=(const DiskDevice&) = delete;

  // Frames the device has written so far.
  std::size_t frames() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(fileName, error);
    return error ? 0 : static_cast<std::size_t>(size / 4);
  }
  // Waits (at most 30 s) until the device has written that many frames.
  bool waitForFrames(std::size_t count) const {
    for (int i = 0; i < 3000 && frames() < count; ++i) {
      GameLib::Threading::sleep(10);
    }
    return frames() >= count;
  }
  // Waits (at most 60 s) until the output holds needle (each sample within
  // tolerance) and at least `after` samples from its start on; where it
  // starts, or -1.
  long waitForSamples(const Samples& needle, std::size_t after, int tolerance = 0) const {
    for (int i = 0; i < 6000; ++i) {
      const Samples out = output();
      const long at = find(out, needle, tolerance);
      if (at >= 0 && out.size() >= static_cast<std::size_t>(at) + after) {
        return at;
      }
      GameLib::Threading::sleep(10);
    }
    return -1;
  }
  // Closes the device; its output's left channel.
  Samples stop() {
    if (mRunning) {
      GameLib::Internal::soundShutdown();
      mRunning = false;
    }
    return output();
  }
  // The left channel of what the device has written so far.
  Samples output() const {
    Samples left;
    std::FILE* f = std::fopen(fileName, "rb");
    unsigned char frame[4];
    while (f && std::fread(frame, 1, 4, f) == 4) {
      left.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(frame[0] | frame[1] << 8)));
    }
    if (f) {
      std::fclose(f);
    }
    return left;
  }

private:
  static constexpr const char* fileName = "disk-output.raw";
  bool mRunning = true;
};

} // namespace QmAudioTest

#endif
