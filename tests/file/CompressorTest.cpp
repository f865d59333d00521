/*
 * Checks the compressor by its exact byte format, by round trips and by how it fails on damaged
 * input. The compressed stream comes out scrambled, so tests that look at tokens descramble it
 * first and then split it with tokensOf, while tests of broken input build plain tokens and
 * scramble them before decoding. Further tests decode with the stream and the output sharing one
 * buffer, both at the size compress reports for that and in tighter layouts.
 */
#include "file/codec/Compressor.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using QmTest::descrambled;
using QmTest::scrambled;

// One step of a descrambled stream: a literal run or a back-reference. outputAt and end together
// tell how far writing and reading have got, which the in-place check needs.
struct Token {
  bool match;
  std::size_t length;
  std::size_t distance; // matches only
  std::size_t outputAt; // output position where the token starts
  std::size_t end;      // stream bytes read after it
};

// Walks the tokens without producing output. It expects a complete, descrambled stream, since it
// reads a match's second byte without a bounds check.
std::vector<Token> tokensOf(const Bytes& plainStream) {
  std::vector<Token> tokens;
  std::size_t out = 0;
  for (std::size_t i = 0; i < plainStream.size();) {
    const unsigned b = plainStream[i];
    Token t{};
    t.outputAt = out;
    // A clear top bit means a run of 1 to 128 literals: 0x7F is followed by 128 bytes.
    if (b < 0x80) {
      t.length = b + 1;
      i += 1 + t.length;
    } else {
      t.match = true;
      // The low four bits give lengths 3 to 18; three more bits and the next byte give distances 1
      // to 2048. So 0x8F, 0x00 copies 18 bytes from distance 1.
      t.length = (b & 0x0F) + 3;
      t.distance = (((b & 0x70) << 4) | plainStream[i + 1]) + 1;
      i += 2;
    }
    t.end = i;
    out += t.length;
    tokens.push_back(t);
  }
  return tokens;
}

// Repeatable noise: the same seed gives the same bytes on each run. The top byte is taken because
// the low bits of such a generator repeat after short periods.
Bytes pseudoRandom(std::size_t n, std::uint32_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    b[i] = static_cast<unsigned char>(seed >> 24);
  }
  return b;
}

Bytes roundTrip(const Bytes& data) {
  const Bytes stored = Compressor::compress(data.data(), data.size());
  // The spare byte lets a decoder that writes one byte too many show up as a wrong size, and keeps
  // the buffer non-empty for empty data.
  Bytes out(data.size() + 1);
  std::size_t decoded = 0;
  EXPECT_TRUE(Compressor::decompress(out.data(), out.size(), stored.data(), stored.size(), &decoded));
  out.resize(decoded);
  return out;
}

TEST(CompressorTest, TokenisesAsDocumented) {
  // Empty input: nothing at all.
  std::size_t inPlace = 99;
  EXPECT_TRUE(Compressor::compress(nullptr, 0, &inPlace).empty());
  EXPECT_EQ(inPlace, 0u);
  std::size_t decoded = 99;
  unsigned char none[1];
  EXPECT_TRUE(Compressor::decompress(none, 0, nullptr, 0, &decoded));
  EXPECT_EQ(decoded, 0u);

  // 200 distinct bytes: a run of 128 and a run of 72.
  Bytes distinct(200);
  for (int i = 0; i < 200; ++i) {
    distinct[i] = static_cast<unsigned char>(i);
  }
  const Bytes d = descrambled(Compressor::compress(distinct.data(), distinct.size()));
  // Two headers plus 200 literals: the headers sit at 0 and 129 and hold the run length minus one.
  ASSERT_EQ(d.size(), 202u);
  EXPECT_EQ(d[0], 127);
  EXPECT_EQ(d[129], 71);
  EXPECT_EQ(0, std::memcmp(&d[1], &distinct[0], 128));
  EXPECT_EQ(0, std::memcmp(&d[130], &distinct[128], 72));

  // 100 equal bytes: one literal, five matches of 18 and one of 9 at distance 1.
  const Bytes equal(100, 'x');
  const Bytes e = descrambled(Compressor::compress(equal.data(), equal.size()));
  const Bytes expected = {0x00, 'x', 0x8F, 0, 0x8F, 0, 0x8F, 0, 0x8F, 0, 0x8F, 0, 0x86, 0};
  EXPECT_EQ(e, expected);
}

TEST(CompressorTest, WindowReachesExactly2048Back) {
  for (std::size_t gap : {std::size_t(2048), std::size_t(2049)}) {
    Bytes data = pseudoRandom(gap, 7);
    // Repeats the first 18 bytes, the longest match, exactly gap bytes after their start. The
    // noise before them keeps other matches of that length out of the way.
    data.insert(data.end(), data.begin(), data.begin() + 18);
    const std::vector<Token> tokens = tokensOf(descrambled(Compressor::compress(data.data(), data.size())));
    bool longRepeat = false;
    for (const Token& t : tokens) {
      if (t.match && t.length == 18) {
        longRepeat = true;
        EXPECT_EQ(t.distance, 2048u);
        EXPECT_EQ(t.outputAt, gap);
      }
    }
    // At 2049 the repeat is one byte out of reach, so no full-length match may appear, yet the
    // data must still round-trip.
    EXPECT_EQ(longRepeat, gap == 2048) << "gap " << gap;
    EXPECT_EQ(roundTrip(data), data);
  }
}

TEST(CompressorTest, RoundTripsAndInPlaceSizeHolds) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += "member{name \"unit" + std::to_string(i % 37) + "\"; HP " + std::to_string(i * 7 % 1000) + ";}\r\n";
  }
  const std::vector<Bytes> inputs = {
      Bytes{42}, Bytes(1, 0), Bytes(3, 0xFF), Bytes(100000, 0), pseudoRandom(70000, 3), Bytes(text.begin(), text.end()),
  };
  for (const Bytes& data : inputs) {
    std::size_t inPlace = 0;
    const Bytes stored = Compressor::compress(data.data(), data.size(), &inPlace);
    EXPECT_LE(stored.size(), Compressor::worstCaseSize(data.size()));
    EXPECT_GE(inPlace, std::max(stored.size(), data.size()));
    // Stream at the tail: the output never overtakes unread input.
    for (const Token& t : tokensOf(descrambled(stored))) {
      // Bytes written plus bytes still unread must fit in the buffer. For the 200 distinct bytes
      // above, the first run leaves 128 written and 73 unread, which needs 201.
      EXPECT_LE(t.outputAt + t.length + (stored.size() - t.end), inPlace);
    }
    Bytes buffer(inPlace);
    std::memcpy(buffer.data() + inPlace - stored.size(), stored.data(), stored.size());
    std::size_t decoded = 0;
    ASSERT_TRUE(Compressor::decompress(buffer.data(), buffer.size(), buffer.data() + inPlace - stored.size(),
                                       stored.size(), &decoded));
    ASSERT_EQ(decoded, data.size());
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data(), data.size()));
  }
}

TEST(CompressorTest, SharedBuffersDecodeAsIfApart) {
  // The stream at the start of the output, or at the tail of a buffer smaller
  // than its in-place size: the output overtakes unread input (long matches
  // produce far more than they read), and must still decode correctly.
  std::string text;
  for (int i = 0; i < 4000; ++i) {
    text += "member{name \"unit" + std::to_string(i % 37) + "\"; HP " + std::to_string(i * 7 % 1000) + ";}\r\n";
  }
  const std::vector<Bytes> inputs = {Bytes(100000, 0), pseudoRandom(70000, 5), Bytes(text.begin(), text.end())};
  for (const Bytes& data : inputs) {
    const Bytes stored = Compressor::compress(data.data(), data.size());
    const std::size_t size = std::max(stored.size(), data.size());
    // Start, tail and midway. When the stream is at least as long as the data, all three offsets
    // are 0.
    for (const std::size_t offset : {std::size_t(0), size - stored.size(), (size - stored.size()) / 2}) {
      Bytes buffer(size);
      std::memcpy(buffer.data() + offset, stored.data(), stored.size());
      std::size_t decoded = 0;
      ASSERT_TRUE(Compressor::decompress(buffer.data(), buffer.size(), buffer.data() + offset, stored.size(), &decoded))
          << "size " << data.size() << " offset " << offset;
      ASSERT_EQ(decoded, data.size());
      EXPECT_EQ(0, std::memcmp(buffer.data(), data.data(), data.size()))
          << "size " << data.size() << " offset " << offset;
    }
  }
}

TEST(CompressorTest, ScrambleDependsOnLengthAndInverts) {
  const Bytes three = {'a', 'b', 'c'};
  const Bytes four = {'a', 'b', 'c', 'd'};
  const Bytes s3 = scrambled(three);
  const Bytes s4 = scrambled(four);
  // Compares only the shared three-byte prefix: equal input must scramble differently when the
  // total length differs.
  EXPECT_NE(Bytes(s3.begin(), s3.end()), Bytes(s4.begin(), s4.begin() + 3));
  EXPECT_EQ(descrambled(s3), three);
  // In place.
  Bytes same = four;
  Compressor::scramble(same.data(), same.data(), same.size());
  EXPECT_EQ(same, s4);
  // Frozen: archives and saves are readable only with this exact transform
  // (seed = length, 16 warm-up draws discarded,
  // swap halves then xor).
  EXPECT_EQ(s3, (Bytes{0x8e, 0x10, 0x31}));
}

TEST(CompressorTest, CorruptStreamsFailWithinTheBuffer) {
  // plainStream is written unscrambled; outputFull tells lack of room apart from a malformed
  // stream.
  struct Case {
    const char* what;
    Bytes plainStream;
    std::size_t capacity;
    bool outputFull;
  };
  // The first four have ample room, so only the stream can be at fault: 0x80, 0x02 asks for
  // distance 3 with two bytes written. The last two are well formed but too big: 1 + 18 bytes do
  // not fit in 10.
  const Case cases[] = {
      {"match before any output", {0x80, 0x00}, 64, false},
      {"distance beyond output", {0x01, 'a', 'b', 0x80, 0x02}, 64, false},
      {"run cut off", {0x05, 'a', 'b'}, 64, false},
      {"match cut off", {0x00, 'a', 0x80}, 64, false},
      {"run past capacity", {0x03, 'a', 'b', 'c', 'd'}, 3, true},
      {"match past capacity", {0x00, 'a', 0x8F, 0x00}, 10, true},
  };
  for (const Case& c : cases) {
    const Bytes stored = scrambled(c.plainStream);
    // A guard area after the capacity must stay untouched.
    Bytes out(c.capacity + 32, 0xEE);
    std::size_t decoded = 0;
    bool full = false;
    // Passes the capacity rather than the real buffer size, so an overrun lands in the guard bytes
    // instead of outside the vector.
    EXPECT_FALSE(Compressor::decompress(out.data(), c.capacity, stored.data(), stored.size(), &decoded, &full))
        << c.what;
    EXPECT_EQ(full, c.outputFull) << c.what;
    EXPECT_LE(decoded, c.capacity) << c.what;
    for (std::size_t i = c.capacity; i < out.size(); ++i) {
      ASSERT_EQ(out[i], 0xEE) << c.what;
    }
  }
}

} // namespace
