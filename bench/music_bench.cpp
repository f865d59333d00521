// One sample track decoded through the game's music path into a kit
// streaming player's ring (the file's bytes copied into memory in 64 KiB
// steps, vorbisfile over the copy, fills of at most 64 KiB with the seam
// blend at the end, writes into the ring split at its end), beside a bare
// ov_read loop over the same file. Both decode the whole track once; the
// output of the music path is checked against the bare decoding first.
// Goal: the music path takes at most 1.2 × the bare loop's time.

#include "BenchMain.h"
#include "sound/OggStream.h"

#include "GameLib/Sound/Player.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::filesystem::path& trackPath() {
  static const std::filesystem::path path = std::filesystem::path(QM_GAME_DIR) / "bgm" / u8"湿原.ogg";
  return path;
}

const Bytes& trackBytes() {
  static const Bytes bytes = [] {
    std::ifstream in(trackPath(), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

constexpr double crossFade = 0.02; // as bgm/bgm.txt gives it

// The bare loop: ov_fopen, ov_read of 4 KiB until the end.
Bytes decodeBare(Bytes* keep) {
  OggVorbis_File vf;
  Bytes out;
  if (ov_fopen(trackPath().c_str(), &vf) != 0) {
    return out;
  }
  char buffer[4096];
  int section = 0;
  long got;
  long long total = 0;
  while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
    total += got;
    if (keep) {
      keep->insert(keep->end(), buffer, buffer + got);
    }
  }
  benchmark::DoNotOptimize(total);
  ov_clear(&vf);
  return out;
}

// The music path, looping at 0 with the sample's blend, until it has written
// as many bytes as the track holds.
void decodeMusicPath(Bytes* keep) {
  static Bytes buffer(OggStream::ringBytes);
  const Bytes& file = trackBytes();
  OggStream stream;
  stream.reserve(file.size());
  while (!stream.copyPart(reinterpret_cast<const char*>(file.data()))) {
  }
  if (stream.open() != 0) {
    return;
  }
  GameLib::Sound::Player ring =
      GameLib::Sound::Player::createStreaming(16, OggStream::ringBytes, stream.rate(), stream.channels());
  const int cross = stream.crossBytesOf(crossFade);
  const long long end = stream.endBytes();
  long long written = 0;
  int writePosition = 0;
  while (written < end) {
    const OggStream::Fill fill = stream.fill(OggStream::ringBytes - 4, cross, 0, buffer.data());
    if (fill.bytes <= 0) {
      break;
    }
    if (keep) {
      keep->insert(keep->end(), buffer.begin(), buffer.begin() + fill.bytes);
    }
    const unsigned char* bytes = buffer.data();
    int left = fill.bytes;
    while (left > 0) {
      const int n = std::min(left, OggStream::ringBytes - writePosition);
      ring.write(writePosition, bytes, n);
      writePosition = (writePosition + n) % OggStream::ringBytes;
      bytes += n;
      left -= n;
    }
    written += fill.bytes;
  }
}

// The music path's first pass equals the bare decoding up to the seam zone,
// and after the blend it goes on from the loop point (0) + the blend.
bool outputsAgree(std::string* why) {
  Bytes bare;
  decodeBare(&bare);
  Bytes music;
  decodeMusicPath(&music);
  OggStream stream;
  stream.openCopy(trackBytes().data(), trackBytes().size());
  const std::size_t cross = static_cast<std::size_t>(stream.crossBytesOf(crossFade));
  if (bare.empty() || bare.size() != static_cast<std::size_t>(stream.endBytes()) || music.size() < bare.size()) {
    *why = "the decodings differ in length";
    return false;
  }
  const std::size_t seam = bare.size() - cross;
  if (std::memcmp(bare.data(), music.data(), seam) != 0 ||
      std::memcmp(bare.data() + cross, music.data() + bare.size(), music.size() - bare.size()) != 0) {
    *why = "the music path's bytes differ from the bare decoding";
    return false;
  }
  return true;
}

void musicPath(benchmark::State& state) {
  std::string why;
  if (!outputsAgree(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    decodeMusicPath(nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(trackBytes().size()));
}
BENCHMARK(musicPath)
    ->Name("music_path_into_ring")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void bareLoop(benchmark::State& state) {
  for (auto _ : state) {
    decodeBare(nullptr);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(trackBytes().size()));
}
BENCHMARK(bareLoop)
    ->Name("bare_ov_read_loop")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Prints as usual and ends with the ratio of the two median processor times (seven
// repetitions each: the machine is shared).
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double music = cpuTime("music_path_into_ring");
    const double bare = cpuTime("bare_ov_read_loop");
    if (music > 0 && bare > 0) {
      std::printf("\nmusic path %.2f ms, bare ov_read loop %.2f ms, ratio %.3f (goal: at most 1.2)\n", music, bare,
                  music / bare);
    }
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runBenchmarks(argc, argv, reporter);
}
