#ifndef QM_FILE_CODEC_COMPRESSOR_H
#define QM_FILE_CODEC_COMPRESSOR_H

// The byte codec of archive entries, archive entry names and save files: a
// small LZ77 coder (2048-byte window, matches of 3 to 18 bytes, literal runs
// of 1 to 128 bytes) whose output is then scrambled byte by byte.
//
// Stream (before scrambling), tokens from the first byte to the last, with no
// header and no end marker:
//   b < 0x80   literal run: the b + 1 bytes that follow (1..128)
//   b >= 0x80  match, 2 bytes: (b & 0x0F) + 3 bytes (3..18) copied from
//              distance ((b & 0x70) << 4 | second byte) + 1 (1..2048) back;
//              copied byte by byte, so it may overlap what it produces.
//
// Scrambling: a kit generator seeded with the stream's length, 16 warm-up
// draws, then per byte: swap the two halves and xor with getInt(256).
// Descrambling xors first and then swaps. A stream must be descrambled with
// exactly its own length.

#include <cstddef>
#include <vector>

class Compressor {
public:
  // Compresses size bytes and returns the scrambled stream. inPlaceSize, when
  // given, receives the size of a buffer in which the stream, placed at its
  // tail, can be decompressed into its start without the output overtaking
  // unread input.
  static std::vector<unsigned char> compress(const unsigned char* data, std::size_t size,
                                             std::size_t* inPlaceSize = nullptr);

  // Descrambles the input a window at a time into a buffer of its own and
  // decodes it into output[0..capacity). Input and output may share memory:
  // laid out as for inPlaceSize, they decode in place; a stream that would
  // overwrite input not yet read has the rest of its input descrambled
  // aside first, so the result never depends on the layout. Returns false when
  // a token would write past the capacity (outputFull is then set), when a
  // match reaches before the start of the output, or when a token is cut off
  // by the end of the input. Never writes past capacity nor reads past the
  // input. decodedSize receives the bytes produced (also on failure: those
  // written so far).
  static bool decompress(unsigned char* output, std::size_t capacity, const unsigned char* input, std::size_t inputSize,
                         std::size_t* decodedSize, bool* outputFull = nullptr);

  // The byte transform; destination and source may be the same buffer.
  static void scramble(unsigned char* destination, const unsigned char* source, std::size_t size);
  static void descramble(unsigned char* destination, const unsigned char* source, std::size_t size);

  static constexpr int windowSize = 2048;
  static constexpr int minMatch = 3;
  static constexpr int maxMatch = 18;
  static constexpr int maxLiteralRun = 128;
  static constexpr int scrambleWarmUp = 16;

  // The most bytes a stream can decode to per stream byte: a two-byte match
  // token of the longest match.
  static constexpr int maxExpansion = maxMatch / 2;

  // Worst-case compressed size of size bytes.
  static constexpr std::size_t worstCaseSize(std::size_t size) { return size + size / 128 + 1; }

private:
  struct HashChains;
  static void initHashChains(HashChains& chains);
  static void addHash(HashChains& chains, unsigned char value, std::size_t position);
  static void removeHash(HashChains& chains, unsigned char value, std::size_t position);
};

#endif
