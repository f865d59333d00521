// The archive and save codec beside zlib (inflate, deflate level 6) and LZ4
// on the game's kind of data: nml text and TGA pixels, several MB of each.
// Throughput is counted in decoded bytes. Each decoder's result is checked
// against the original before it is timed, and each encoder's stream is
// decoded back to it. The run ends with the ratios of the processor times
// on the same bytes (median of five runs each): decoding beside zlib and
// beside LZ4, encoding beside zlib.

#include "BenchMain.h"
#include "file/codec/Compressor.h"
#include "util/text/Cp932.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A linear congruential step whose product wraps modulo 2^32, which is defined for unsigned types.
// The shift drops the low eight bits, as the low bits of such a generator repeat with short
// periods (the lowest just alternates). The caller owns the state, so a fixed seed gives the same
// test data in every run of the program.
std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Definition lists as the authors write them: nested elements, attributes
// with several values, cp932 names, CRLF lines.
const Bytes& nmlText() {
  // The lambda runs on the first call alone and later calls return the same vector. Callers fetch
  // the data before their timed loop, so generating it is never measured.
  static const Bytes data = [] {
    std::string text;
    std::uint32_t r = 1;
    const char* names[] = {"ネロ"_sj, "モルタリー"_sj, "スライム"_sj, "ゴーレム"_sj, "影"_sj, "generator", "ボム"_sj};
    const char* keys[] = {"HP", "defense", "attack", "shadowSize", "gravity", "muzzlePosition"};
    // The size is tested before each member, so the text ends on a whole one and passes 6 MiB by
    // less than one member. The running number i goes into each name, so no two members are
    // identical.
    for (int i = 0; text.size() < (6u << 20); ++i) {
      text += "member{\r\n\tname \"";
      // The moduli 7 here and 6 for the keys are the lengths of the two arrays. An array and its
      // modulus must change together, or the index runs past the end or leaves entries out.
      text += names[nextRandom(r) % 7];
      text += std::to_string(i) + "\";\r\n\tmodel \"arc/picture/unit/u" + std::to_string(nextRandom(r) % 40) +
              ".txt\",body;\r\n";
      for (int k = 0; k < 4; ++k) {
        text += "\t";
        text += keys[nextRandom(r) % 6];
        text += " " + std::to_string(nextRandom(r) % 1000) + "," + std::to_string(nextRandom(r) % 100) + ";\r\n";
      }
      text += "\tcollideTarget{enemy;wall;}\r\n\tarts{shell \"shot" + std::to_string(nextRandom(r) % 12) +
              "\"; interval 30; angle 0,15,-15;}\r\n}\r\n";
    }
    return Bytes(text.begin(), text.end());
  }();
  return data;
}

// 32-bit sprite sheets: flat transparent areas, outlined shapes with shaded
// fills and some noise, as the game's TGA files hold.
const Bytes& tgaPixels() {
  static const Bytes data = [] {
    const int width = 1024;
    const int height = 1536;
    // 1024 * 1536 * 4 bytes are exactly 6 MiB, about the size of the text, so the two kinds give
    // times of similar weight.
    Bytes pixels(static_cast<std::size_t>(width) * height * 4);
    std::uint32_t r = 7;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        const int cx = x % 64 - 32;
        const int cy = y % 64 - 32;
        // Squared distance from the centre of the pixel's 64 × 64 tile, compared with squared
        // radii to avoid a root: above 676 is transparent, 577 to 676 outline, the rest fill.
        const int d = cx * cx + cy * cy;
        if (d > 26 * 26) {
          p[0] = p[1] = p[2] = p[3] = 0;
        } else if (d > 24 * 24) {
          p[0] = p[1] = p[2] = 16;
          p[3] = 255;
        } else {
          // Within the fill d is at most 576 and the noise at most 5, so shade stays between 255 -
          // 144 - 5 = 106 and 255. Random numbers are drawn for fill pixels only, which leaves the
          // flat areas free of noise.
          const int shade = 255 - d / 4 - static_cast<int>(nextRandom(r) % 6);
          // The tint depends on the tile's column and row, so neighbouring tiles share a shape but
          // not their bytes. With shade 255 the first column gets 255 * 1 / 3 = 85, the third 255.
          p[0] = static_cast<unsigned char>(shade * ((x / 64) % 3 + 1) / 3);
          p[1] = static_cast<unsigned char>(shade * ((y / 64) % 4 + 1) / 4);
          // Adds 32 on alternate bands of eight rows. The largest sum is 127 + 32 = 159, so the
          // byte cannot overflow.
          p[2] = static_cast<unsigned char>(shade / 2 + (cy & 8) * 4);
          p[3] = 255;
        }
      }
    }
    return pixels;
  }();
  return data;
}

const Bytes& input(int kind) { return kind == 0 ? nmlText() : tgaPixels(); }

// Empty when zlib fails.
Bytes zlibCompress(const Bytes& data, int level) {
  // size goes in as the buffer's capacity, here zlib's worst case, and comes back as the stream's
  // length, to which the buffer is then cut.
  uLongf size = compressBound(data.size());
  Bytes out(size);
  if (compress2(out.data(), &size, data.data(), data.size(), level) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

// Call it after the timed loop, when iterations() holds the full count. The ratio is a fraction of
// the original size: 1.5 MiB kept for 6 MiB gives 0.25, which printRatio shows as 25.0 %.
void setLabels(benchmark::State& state, std::size_t original, std::size_t compressed) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(original));
  state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(original);
  state.SetLabel(state.range(0) == 0 ? "nml" : "tga");
}

void BM_DecodeCodec(benchmark::State& state) {
  const Bytes& data = input(static_cast<int>(state.range(0)));
  const Bytes stored = Compressor::compress(data.data(), data.size());
  // Allocated once and reused by every iteration, so the loop times decoding without the cost of a
  // new buffer.
  Bytes out(data.size());
  std::size_t checked = 0;
  if (!Compressor::decompress(out.data(), out.size(), stored.data(), stored.size(), &checked) ||
      checked != data.size() || out != data) {
    state.SkipWithError("the codec did not decode its own stream");
    return;
  }
  for (auto _ : state) {
    std::size_t decoded = 0;
    Compressor::decompress(out.data(), out.size(), stored.data(), stored.size(), &decoded);
    benchmark::DoNotOptimize(out.data());
  }
  setLabels(state, data.size(), stored.size());
}

void BM_DecodeZlibInflate(benchmark::State& state) {
  const Bytes& data = input(static_cast<int>(state.range(0)));
  const Bytes stored = zlibCompress(data, 6);
  Bytes out(data.size());
  uLongf checked = out.size();
  // Also catches a failed zlibCompress: its empty result is no valid stream, so uncompress does
  // not return Z_OK.
  if (uncompress(out.data(), &checked, stored.data(), stored.size()) != Z_OK || checked != data.size() || out != data) {
    state.SkipWithError("zlib did not inflate its own stream");
    return;
  }
  for (auto _ : state) {
    // Set anew each time because uncompress reads it as the capacity and overwrites it with the
    // decoded length.
    uLongf size = out.size();
    uncompress(out.data(), &size, stored.data(), stored.size());
    benchmark::DoNotOptimize(out.data());
  }
  setLabels(state, data.size(), stored.size());
}

void BM_DecodeLz4(benchmark::State& state) {
  const Bytes& data = input(static_cast<int>(state.range(0)));
  Bytes stored(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
  // The buffer keeps its worst-case size, so storedSize alone tells where the stream ends. An LZ4
  // block does not record its own length, and the decoder has to be given exactly this value. It
  // is 0 when compression fails, which the decoding check below then reports.
  const int storedSize =
      LZ4_compress_default(reinterpret_cast<const char*>(data.data()), reinterpret_cast<char*>(stored.data()),
                           static_cast<int>(data.size()), static_cast<int>(stored.size()));
  Bytes out(data.size());
  if (LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), reinterpret_cast<char*>(out.data()), storedSize,
                          static_cast<int>(out.size())) != static_cast<int>(data.size()) ||
      out != data) {
    state.SkipWithError("LZ4 did not decode its own stream");
    return;
  }
  for (auto _ : state) {
    LZ4_decompress_safe(reinterpret_cast<const char*>(stored.data()), reinterpret_cast<char*>(out.data()), storedSize,
                        static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  setLabels(state, data.size(), static_cast<std::size_t>(storedSize));
}

void BM_EncodeCodec(benchmark::State& state) {
  const Bytes& data = input(static_cast<int>(state.range(0)));
  {
    const Bytes stored = Compressor::compress(data.data(), data.size());
    Bytes out(data.size());
    std::size_t checked = 0;
    if (!Compressor::decompress(out.data(), out.size(), stored.data(), stored.size(), &checked) ||
        checked != data.size() || out != data) {
      state.SkipWithError("the codec's stream does not decode to its input");
      return;
    }
  }
  // Declared outside the loop because each stream is destroyed with its iteration, while setLabels
  // needs the length afterwards.
  std::size_t storedSize = 0;
  for (auto _ : state) {
    // Each iteration builds and frees its own output vector, so that cost is part of the encoding
    // time. The zlib counterpart does the same, which keeps the two comparable.
    const Bytes stored = Compressor::compress(data.data(), data.size());
    storedSize = stored.size();
    benchmark::DoNotOptimize(stored.data());
  }
  setLabels(state, data.size(), storedSize);
}

void BM_EncodeZlibLevel6(benchmark::State& state) {
  const Bytes& data = input(static_cast<int>(state.range(0)));
  {
    const Bytes stored = zlibCompress(data, 6);
    Bytes out(data.size());
    uLongf checked = out.size();
    if (stored.empty() || uncompress(out.data(), &checked, stored.data(), stored.size()) != Z_OK ||
        checked != data.size() || out != data) {
      state.SkipWithError("zlib's stream does not inflate to its input");
      return;
    }
  }
  std::size_t storedSize = 0;
  for (auto _ : state) {
    const Bytes stored = zlibCompress(data, 6);
    storedSize = stored.size();
    benchmark::DoNotOptimize(stored.data());
  }
  setLabels(state, data.size(), storedSize);
}

// The library names the runs after function and argument, such as BM_DecodeCodec/0. Finalize looks
// the figures up by these strings, so a renamed function or a changed argument must be changed
// there too.
BENCHMARK(BM_DecodeCodec)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLz4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCodec)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeZlibLevel6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Prints as usual and ends with, for each kind of data, the codec's
// processor time over the other library's on the same bytes (below 1: the
// codec is faster).
class RatioReporter : public QmBench::FiguresReporter {
public:
  // The base class finishes its own output first, so the ratios come last. The kinds 0 and 1 are
  // the arguments of the registrations and must keep the meaning that input and setLabels give
  // them.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (int kind = 0; kind < 2; ++kind) {
      const char* name = kind == 0 ? "nml" : "tga";
      const std::string arg = "/" + std::to_string(kind);
      printRatio(name, "decode", "BM_DecodeCodec" + arg, "zlib inflate", "BM_DecodeZlibInflate" + arg);
      printRatio(name, "decode", "BM_DecodeCodec" + arg, "LZ4", "BM_DecodeLz4" + arg);
      printRatio(name, "encode", "BM_EncodeCodec" + arg, "zlib level 6", "BM_EncodeZlibLevel6" + arg);
    }
  }

private:
  void printRatio(const char* kind, const char* what, const std::string& codecName, const char* other,
                  const std::string& otherName) const {
    const double codec = cpuSeconds(codecName);
    const double anchor = cpuSeconds(otherName);
    // Needs both times, which also keeps the division below from a zero divisor. A run filtered to
    // one benchmark therefore prints no ratio line.
    if (codec <= 0 || anchor <= 0) {
      return; // filtered out or skipped
    }
    // Times arrive in seconds and are shown in milliseconds: 0.012 s against 0.030 s prints 12.00
    // ms, 30.00 ms and the ratio 0.40.
    std::printf("%s %s: codec %.2f ms (%.1f %% stored), %s %.2f ms (%.1f %% stored), ratio codec / %s %.2f\n", kind,
                what, codec * 1e3, 100 * counter(codecName, "ratio"), other, anchor * 1e3,
                100 * counter(otherName, "ratio"), other, codec / anchor);
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runMedianOfFive(argc, argv, reporter);
}
