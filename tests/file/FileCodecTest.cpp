/*
 * Checks the stored form of encoded files: encodeFile turns text into a compressed, scrambled
 * stream with a trailer, and decodeFile undoes it and compares the trailer. To build damaged or
 * oversized streams, the tests work on the descrambled bytes and scramble them again before
 * decoding.
 */
#include "file/codec/FileCodec.h"

#include "data/DataTestSupport.h"
#include "file/codec/Compressor.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;
using QmTest::descrambled;

TEST(FileCodecTest, AbcEncodesToInvertedTextAndTrailer) {
  const Bytes stored = encodeFile("abc");
  // The 9 bytes are all different: one literal run.
  const Bytes expected = {8, 0x9E, 0x9D, 0x9C, 0, 0, 0, 3, 0x26, 0x60};
  EXPECT_EQ(descrambled(stored), expected);

  std::vector<char> text;
  // The count includes the NUL put after the text: 3 + 1.
  EXPECT_EQ(decodeFile(stored.data(), stored.size(), text), 4u);
  ASSERT_EQ(text.size(), 4u);
  EXPECT_STREQ(text.data(), "abc");

  unsigned char trailer[6];
  computeFileTrailer(trailer, nullptr, 0);
  EXPECT_EQ(Bytes(trailer, trailer + 6), Bytes(6, 0));
}

TEST(FileCodecTest, DecodeRejectsDamageWithoutHalting) {
  // One text byte changed before encoding: the trailer no longer matches,
  // but the text is kept.
  Bytes plain = descrambled(encodeFile("hello world"));
  // The 1 steps over the run's leading byte, so a text byte changes and not the stream's
  // structure.
  plain[1 + 3] ^= 0x01;
  Bytes stored(plain.size());
  Compressor::scramble(stored.data(), plain.data(), plain.size());
  std::vector<char> text;
  EXPECT_EQ(decodeFile(stored.data(), stored.size(), text), 0u);
  EXPECT_EQ(text.size(), 12u);

  struct Case {
    const char* what;
    Bytes plainStream;
  };
  const Case cases[] = {
      {"shorter than a trailer", {0x02, 1, 2, 3}},
      {"corrupt stream", {0x80, 0x00}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    Bytes s(c.plainStream.size());
    Compressor::scramble(s.data(), c.plainStream.data(), s.size());
    // The first case enters with the 12 bytes of the test above still in text, so a decoder that
    // left its output alone would be noticed.
    EXPECT_EQ(decodeFile(s.data(), s.size(), text), 0u) << c.what;
    EXPECT_TRUE(text.empty()) << c.what;
  }
}

TEST(FileCodecTest, DecodeGrowsPastHalfAMegabyteUpTo16MiB) {
  std::string big;
  for (int i = 0; big.size() < 3u << 20; ++i) {
    big += "variable{name v" + std::to_string(i) + "; value " + std::to_string(i * 31) + ";}\r\n";
  }
  const Bytes stored = encodeFile(big);
  std::vector<char> text;
  EXPECT_EQ(decodeFile(stored.data(), stored.size(), text), big.size() + 1);
  EXPECT_EQ(std::string(text.data()), big);

  // A stream that decodes to 16 MiB or more reads as invalid.
  Bytes plain = {0x00, 'x'};
  // Each pair counts as 18 decoded bytes. The first pair gives only 1, and the extra 100 more than
  // covers the missing 17.
  while (plain.size() / 2 * 18 < (16u << 20) + 100) {
    plain.push_back(0x8F);
    plain.push_back(0x00);
  }
  Bytes huge(plain.size());
  Compressor::scramble(huge.data(), plain.data(), plain.size());
  EXPECT_EQ(decodeFile(huge.data(), huge.size(), text), 0u);
  EXPECT_TRUE(text.empty());
}

} // namespace
