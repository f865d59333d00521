// The generated assets of the sample game, read back from the build's game
// folder, and the generators' text readers.
#include "MapText.h"
#include "Music.h"
#include "Sounds.h"
#include "Textures.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Names in the game folder are UTF-8 on disk (the tests' own narrow literals are cp932).
fs::path gameFile(const char8_t* relative) { return fs::path(QM_GAME_DIR) / fs::path(std::u8string(relative)); }
// For the paths that the generators' tables give as std::string. They are used byte for byte, so
// they must already be UTF-8.
fs::path gameFile(const std::string& utf8Relative) { return fs::path(QM_GAME_DIR) / fs::path(utf8Relative); }

// A file that cannot be opened records a failure but does not stop the test; the caller gets an
// empty vector. Callers therefore assert a minimum size before they index with [], or read through
// the bounds-checked helpers below.
Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first, so 05 03 reads as 0x0305. at() throws past the end, which fails the test instead
// of reading foreign memory.
unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// Built from two 16-bit halves, low half first: 28 00 00 00 gives 40.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}
// v & (v - 1) clears the lowest set bit, so only a power of two becomes 0: 64 & 63 is 0, while 96
// & 95 is 64. Zero would pass that test as well and is excluded first.
bool isPowerOfTwo(unsigned v) { return v && (v & (v - 1)) == 0; }

// A picture and the size it must have in pixels.
struct TextureCase {
  const char8_t* path;
  unsigned width, height;
};

// Written by hand, not taken from the generators, so that a size changed there by mistake fails
// here.
const TextureCase textures[] = {
    {u8"arc/picture/white.tga", 8, 8},      {u8"arc/system/frame.tga", 64, 64},
    {u8"arc/system/gauge.tga", 32, 32},     {u8"arc/picture/frontEnd/フキダシ.tga", 64, 64},
    {u8"arc/chip/湿原/chip.tga", 256, 256}, {u8"arc/chip/夜の湿原/chip.tga", 256, 256},
    {u8"arc/chip/影/chip.tga", 256, 256},   {u8"arc/face/ネロ通常.tga", 256, 256},
    {u8"arc/face/ネロ笑.tga", 256, 256},    {u8"arc/face/マベ通常.tga", 256, 256},
    {u8"arc/face/店主.tga", 256, 256},
};

// ARGB of texel (x, y) of an uncompressed 32-bit TGA stored top row first.
std::uint32_t texel(const Bytes& tga, unsigned x, unsigned y) {
  // The pixels follow the 18-byte header directly, four bytes each, in rows of the width stored at
  // offset 12. In a 256 wide sheet texel (16, 16) starts at 18 + (16 * 256 + 16) * 4 = 16466. An x
  // beyond the width is not caught; it reads from the next row.
  const std::size_t at = 18 + (static_cast<std::size_t>(y) * u16(tga, 12) + x) * 4;
  // The file stores blue, green, red, alpha. Alpha is widened before the shift because 0xFF << 24
  // does not fit a signed int.
  return static_cast<std::uint32_t>(tga.at(at + 3)) << 24 | tga.at(at + 2) << 16 | tga.at(at + 1) << 8 | tga.at(at);
}

TEST(AssetsTest, TexturesAreUncompressed32BitTgasOfPowerOfTwoSizes) {
  for (const TextureCase& t : textures) {
    SCOPED_TRACE(gameFile(t.path).string());
    const Bytes tga = readBytes(gameFile(t.path));
    // The header fields below are read with [], which checks nothing, so a shorter file must stop
    // here.
    ASSERT_GE(tga.size(), 18u);
    EXPECT_EQ(tga[0], 0); // no id
    EXPECT_EQ(tga[1], 0); // no colour map
    EXPECT_EQ(tga[2], 2); // uncompressed true colour
    EXPECT_EQ(u16(tga, 12), t.width);
    EXPECT_EQ(u16(tga, 14), t.height);
    EXPECT_TRUE(isPowerOfTwo(u16(tga, 12)) && isPowerOfTwo(u16(tga, 14)));
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[17] & 0x0F, 8);    // 8 alpha bits
    EXPECT_EQ(tga[17] & 0x20, 0x20); // top row first, as the texels below are read
    // The size must match exactly, so nothing may follow the pixels: an 8 by 8 picture has 18 +
    // 256 = 274 bytes.
    EXPECT_EQ(tga.size(), 18u + t.width * t.height * 4);
  }
}

// Checks the colour and alpha values that drawing depends on, which a well-formed header says
// nothing about. The texel positions hold for the sizes in the table above.
TEST(AssetsTest, TexelsWhereTheGameRelyOnThem) {
  const Bytes white = readBytes(gameFile(u8"arc/picture/white.tga"));
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 0; x < 8; ++x) {
      ASSERT_EQ(texel(white, x, y), 0xFFFFFFFFu) << x << "," << y;
    }
  }
  // Ground chips are drawn without blending: rows 0-2 of both skins are opaque everywhere.
  for (const char8_t* skin : {u8"arc/chip/湿原/chip.tga", u8"arc/chip/夜の湿原/chip.tga"}) {
    const Bytes sheet = readBytes(gameFile(skin));
    // Three rows of chips 32 pixels high make 96 pixel rows. Both loops compare alpha alone, so
    // the colours may be repainted freely.
    for (unsigned y = 0; y < 96; ++y) {
      for (unsigned x = 0; x < 256; ++x) {
        ASSERT_EQ(texel(sheet, x, y) >> 24, 0xFFu) << gameFile(skin) << " texel " << x << "," << y;
      }
    }
  }
  // The shadow chips are translucent black.
  const Bytes shadow = readBytes(gameFile(u8"arc/chip/影/chip.tga"));
  // One texel in the middle of the first 32 pixel chip stands for the sheet. Its alpha must lie
  // strictly between 0 and 255, since either end would mean no shadow or a solid black one.
  const std::uint32_t soft = texel(shadow, 16, 16);
  EXPECT_EQ(soft & 0xFFFFFF, 0u);
  EXPECT_GT(soft >> 24, 0u);
  EXPECT_LT(soft >> 24, 0xFFu);
  // A portrait: transparent corners around an opaque face.
  const Bytes face = readBytes(gameFile(u8"arc/face/ネロ通常.tga"));
  EXPECT_EQ(texel(face, 0, 0) >> 24, 0u);
  EXPECT_EQ(texel(face, 128, 150) >> 24, 0xFFu);
}

// The build's list of outputs and the generators' tables must agree, or a
// painted picture or effect would never reach the game folder.
TEST(AssetsTest, EveryGeneratedPictureAndEffectIsInTheGameFolder) {
  // The check runs from the tables to the folder. A file in the folder that no table names goes
  // unnoticed.
  for (const std::string& path : QmAssets::texturePaths()) {
    EXPECT_TRUE(fs::is_regular_file(gameFile(path))) << path;
  }
  for (const std::string& path : QmAssets::soundPaths()) {
    EXPECT_TRUE(fs::is_regular_file(gameFile(path))) << path;
  }
}

// Reads each map as raw bytes: a 20-byte header, then seven layers of one byte per cell, stored
// one after another and row by row. 255 marks an empty cell.
TEST(AssetsTest, MapsHaveTheHeaderAndLayersTheReaderExpects) {
  for (const char8_t* path : {u8"arc/data/battlefield/葦の渡し.fmf", u8"arc/data/battlefield/泥の巣.fmf"}) {
    SCOPED_TRACE(gameFile(path).string());
    const Bytes fmf = readBytes(gameFile(path));
    ASSERT_GE(fmf.size(), 20u);
    EXPECT_EQ(std::string(fmf.begin(), fmf.begin() + 4), "FMF_");
    const std::uint32_t width = u32(fmf, 8), height = u32(fmf, 12);
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 30u);
    EXPECT_EQ(fmf[16], 32);
    EXPECT_EQ(fmf[17], 32);
    EXPECT_EQ(fmf[18], 7);
    // Asserted because the cell lookup takes one byte per cell; with 16-bit cells each later check
    // would read the wrong place.
    ASSERT_EQ(fmf[19], 8);
    const std::size_t cells = static_cast<std::size_t>(width) * height;
    // 40 by 30 gives 1200 cells, so seven layers need 8400 bytes after the header. This has to
    // hold before cell() indexes without a bounds check.
    ASSERT_GE(fmf.size(), 20 + 7 * cells);
    // The stored size leaves out the header itself.
    EXPECT_EQ(u32(fmf, 4), fmf.size() - 20);
    // For a 40 by 30 map, layer 6, x 1, row 0 is at 20 + (6 * 30 + 0) * 40 + 1 = 7221.
    auto cell = [&](int layer, unsigned x, unsigned row) { return fmf[20 + (layer * height + row) * width + x]; };

    // Collects the point numbers of layer 6. Each must be below 8 and may occur once, so a final
    // count of eight means that 0 to 7 are all there.
    std::set<int> points;
    for (unsigned row = 0; row < height; ++row) {
      for (unsigned x = 0; x < width; ++x) {
        EXPECT_NE(cell(0, x, row), 255) << "floor hole at " << x << "," << row;
        const bool border = x == 0 || row == 0 || x == width - 1 || row == height - 1;
        if (border) {
          // Zero is a real value in this layer, not "nothing"; an open cell holds 255, as the
          // check for the points below shows.
          EXPECT_EQ(cell(4, x, row), 0x00) << "no wall at " << x << "," << row;
        }
        const int point = cell(6, x, row);
        if (point != 255) {
          EXPECT_LT(point, 8);
          EXPECT_TRUE(points.insert(point).second) << "point " << point << " twice";
          EXPECT_FALSE(border);
          EXPECT_EQ(cell(4, x, row), 255) << "point " << point << " inside a wall or water";
        }
      }
    }
    EXPECT_EQ(points.size(), 8u);
  }
}

// Takes the effects from the generator's own table, so a new one is covered without an entry here.
// The offsets are those of the plain 44-byte header with no further chunks before the data.
TEST(AssetsTest, SoundEffectsArePcm16BitMonoWaves) {
  for (const std::string& path : QmAssets::soundPaths()) {
    SCOPED_TRACE(path);
    const Bytes wav = readBytes(gameFile(path));
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size does not count the first eight bytes, the tag and the size field itself.
    EXPECT_EQ(u32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u); // PCM
    EXPECT_EQ(u16(wav, 22), 1u); // mono
    const std::uint32_t rate = u32(wav, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100);
    // One channel of two bytes per sample, so 22050 samples take 44100 bytes a second.
    EXPECT_EQ(u32(wav, 28), rate * 2);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    const std::uint32_t bytes = u32(wav, 40);
    EXPECT_EQ(bytes, wav.size() - 44);
    // Two bytes make one sample. At 22050 a second the limits below allow 4410 to 22050 bytes of
    // data.
    const double seconds = bytes / 2.0 / rate;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 0.5);
    bool audible = false;
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2) {
      // The cast restores the sign: 0xFFFF becomes -1 and does not count as loud. One sample above
      // 1000, about 3 percent of full scale, is enough to tell an effect from silence.
      audible = audible || static_cast<std::int16_t>(u16(wav, at)) > 1000;
    }
    EXPECT_TRUE(audible);
  }
}

// What a finished track must measure, in seconds.
struct TrackCase {
  const char8_t* name;
  double seconds, loopSeconds; // the loop point bgm/bgm.txt gives
};

const TrackCase tracks[] = {
    {u8"タイトル", 18.0, 2.0},
    {u8"インターミッション", 12.0, 2.4},
    {u8"湿原", 16.0, 3.2},
    {u8"会話", 15.0, 3.0},
};

// Decodes each track to its end, tries the seek to the loop point, and then compares that point
// with the one computed from the score the track is made from.
TEST(AssetsTest, MusicTracksDecodeWithTheirLengthAndLoopPoint) {
  for (const TrackCase& t : tracks) {
    const fs::path ogg = fs::path(QM_GAME_DIR) / "bgm" / fs::path(std::u8string(t.name) + u8".ogg");
    SCOPED_TRACE(ogg.string());
    OggVorbis_File vf;
    // 0 means success. The test must stop on failure, since the calls below need an opened stream.
    ASSERT_EQ(ov_fopen(ogg.c_str(), &vf), 0);
    const vorbis_info* info = ov_info(&vf, -1);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->rate, 22050);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Adding 0.5 rounds to the nearest sample instead of cutting off: 18 seconds give 396900.
    EXPECT_EQ(total, static_cast<ogg_int64_t>(t.seconds * 22050 + 0.5));
    EXPECT_NEAR(ov_time_total(&vf, -1), t.seconds, 0.001);
    // The whole stream decodes, to the last sample.
    char buffer[4096];
    int section = 0;
    ogg_int64_t decoded = 0;
    long got;
    // The arguments ask for little-endian, 16-bit, signed samples. The result counts bytes, so
    // with one channel half of it is the number of samples.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
      decoded += got / 2;
    }
    // The loop also ends on a negative result, which is a decoding error. Only 0 is the regular
    // end of the stream.
    EXPECT_EQ(got, 0);
    EXPECT_EQ(decoded, total);
    // The player seeks there after the end.
    EXPECT_EQ(ov_time_seek(&vf, t.loopSeconds), 0);
    ov_clear(&vf);

    const fs::path score = fs::path(QM_SOURCE_DIR) / "tools/assets/music" / fs::path(std::u8string(t.name) + u8".txt");
    std::ifstream in(score);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The table above repeats what the score computes, so moving the loop in a score means
    // changing the table as well. bgm.txt is not read here.
    EXPECT_DOUBLE_EQ(QmAssets::parseScore(text, score.string()).loopSeconds(), t.loopSeconds);
  }
}

// Follows single cells from the text to their bytes. A key names a column and a row of the chip
// sheet; the character after "key" is only a label, and a dot leaves the cell empty.
TEST(AssetsTest, MapTextCellsLandWhereTheMapReaderLooks) {
  const char* text = "size 3 2\n"
                     "bits 8\n"
                     "layer 0\n"
                     "key a 10 2 // 0x2A\n"
                     "rows\n"
                     "a..\n"
                     "..a\n"
                     "end\n"
                     "layer 6\n"
                     "key 9 1 1\n"
                     "rows\n"
                     ".9.\n"
                     "...\n"
                     "end\n";
  // Each layer has 3 * 2 = 6 cells, and all seven layers are written although the text fills two,
  // so the result has 20 + 42 bytes.
  const Bytes fmf = QmAssets::encodeFmf(QmAssets::parseMapText(text, "t.txt"));
  ASSERT_EQ(fmf.size(), 20u + 7 * 6);
  auto cell = [&](int layer, int x, int row) { return fmf[20 + (layer * 2 + row) * 3 + x]; };
  // Column 10, row 2 becomes 2 * 16 + 10 = 42, or 0x2A: with 8-bit cells the row goes into the
  // high four bits.
  EXPECT_EQ(cell(0, 0, 0), 0x2A);
  EXPECT_EQ(cell(0, 1, 0), 255);
  EXPECT_EQ(cell(0, 2, 1), 0x2A);
  EXPECT_EQ(cell(6, 1, 0), 0x11); // point 9 = row 1 × 8 + column 1
  EXPECT_EQ(cell(3, 1, 1), 255);  // layers without rows are empty

  const Bytes wide =
      QmAssets::encodeFmf(QmAssets::parseMapText("size 1 1\nbits 16\nlayer 2\nkey b 5 3\nrows\nb\nend\n", "t.txt"));
  ASSERT_EQ(wide.size(), 20u + 7 * 2);
  EXPECT_EQ(wide[19], 16);
  // With 16-bit cells the row takes the high byte, so column 5, row 3 gives 0x0305. Layer 2 starts
  // two cells of two bytes after the header.
  EXPECT_EQ(u16(wide, 20 + 2 * 2), 0x0305u);
  // Empty stays 255 in wide cells too; it does not become 0xFFFF.
  EXPECT_EQ(u16(wide, 20), 255u);
}

// Turns a reading into its error text. A reading that succeeds gives "(no error)", which matches
// no expected message, and an exception of another type passes through and fails the test.
std::string errorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const QmAssets::AssetError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(AssetsTest, MalformedMapTextsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are compared whole, so rewording one in the reader means changing it here. A wrong
  // row is reported at its own line, but missing rows at the "end" line, because only there are
  // they known to be missing. Column 15 and row 15 are each in range, yet 15 * 16 + 15 is 255 and
  // would read as an empty cell.
  const Case cases[] = {
      {"size 2 1\nlayer 0\nkey a 0 0\nrows\na\nend\n", "m.txt:5: row of 1 cells, 2 expected"},
      {"size 2 1\nlayer 0\nkey a 0 0\nrows\nab\nend\n", "m.txt:5: 'b' (column 2) has no key in layer 0"},
      {"size 1 2\nlayer 0\nkey a 0 0\nrows\na\nend\n", "m.txt:6: layer 0 has 1 rows, 2 expected"},
      {"size 1 1\nlayer 0\nkey a 0 0\nrows\na\na\n", "m.txt:6: layer 0 has more than 1 rows"},
      {"size 1 1\nlayer 0\nkey a 0 0\nrows\na\n", "m.txt:5: the rows of layer 0 have no \"end\""},
      {"size 1 1\nlayer 0\nkey a 0 0\nkey a 1 0\n", "m.txt:4: key: 'a' is defined twice in layer 0"},
      {"size 1 1\nlayer 0\nkey a 15 15\n", "m.txt:3: key: this column and row give 255, the empty value"},
      {"size 1 1\nlayer 7\n", "m.txt:2: layer: 7 is outside 0 to 6"},
      {"size 1 1\nlayer 0\nbits 16\n", "m.txt:3: bits must come before the first layer"},
      {"layer 0\n", "m.txt:1: layer before size"},
      {"size 1 1\nlayer 0\nkey a 16 0\n", "m.txt:3: key column: 16 is outside 0 to 15"},
      {"size 1 1\nwidth 3\n", "m.txt:2: unknown keyword \"width\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { QmAssets::parseMapText(c.text, "m.txt"); }), c.message) << c.text;
  }
}

// Checks the arithmetic of a small score first, then the wording and line number of each mistake.
TEST(AssetsTest, ScoresRenderToTheirBarsAndRejectMistakes) {
  const QmAssets::Score score = QmAssets::parseScore(
      "tempo 120\nbars 2\nloopBar 1\nvoice square 0.5\nnotes C4+E4:2 r:1 A4:1 *2\nvoice kick 1\nnotes x:1 *8\n",
      "s.txt");
  // Two bars of four beats at half a second each last 4 seconds.
  EXPECT_EQ(score.totalSamples(), 4 * 22050); // 8 beats at 120 a minute
  // loopBar counts from 0, so bar 1 begins after one whole bar, at 2 seconds. This is also why
  // loopBar 2 in a piece of two bars is refused below.
  EXPECT_EQ(score.loopSample(), 2 * 22050);
  ASSERT_EQ(score.voices.size(), 2u);
  // The line has two notes and a rest, and *2 plays it twice. Rests take time but are not stored,
  // so four notes remain.
  ASSERT_EQ(score.voices[0].notes.size(), 4u);
  // One pass lasts 2 + 1 + 1 = 4 beats, so the third stored note, the first of the second pass,
  // starts at beat 4.
  EXPECT_DOUBLE_EQ(score.voices[0].notes[2].startBeat, 4.0);
  EXPECT_NEAR(score.voices[0].notes[1].frequencies[0], 440.0, 1e-9);
  EXPECT_EQ(QmAssets::renderScore(score).size(), 4u * 22050);

  struct Case {
    const char* text;
    const char* message;
  };
  // A voice that is too long is reported at its "voice" line and not at its notes, since the
  // length belongs to the voice as a whole: C4:5 lasts 5 beats in a bar of 4.
  const Case cases[] = {
      {"bars 1\nvoice square 1\nnotes C4:5\n",
       "s.txt:2: this voice lasts 5 beats, longer than the 4 beats of the piece"},
      {"bars 1\nvoice flute 1\n", "s.txt:2: voice: unknown instrument \"flute\""},
      {"bars 1\nvoice square 1\nnotes H4:1\n", "s.txt:3: \"H4\" is not a pitch (C4, F#3, Bb2 ...)"},
      {"bars 1\nvoice kick 1\nnotes C4:1\n", "s.txt:3: \"C4:1\": a drum voice takes x (hit) or r (rest)"},
      {"bars 1\nvoice square 1\nnotes C4:0\n", "s.txt:3: \"C4:0\": the length must be above 0 beats"},
      {"bars 1\nvoice square 1\nnotes C4:1 *2 D4:1\n", "s.txt:3: \"*2\": a repeat *N (1 to 1000) ends the line"},
      {"bars 2\nloopBar 2\nvoice square 1\n", "s.txt:2: loopBar 2 is not inside the 2 bars"},
      {"bars 1\nnotes C4:1\n", "s.txt:2: notes before any voice"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { QmAssets::parseScore(c.text, "s.txt"); }), c.message) << c.text;
  }
}

} // namespace
