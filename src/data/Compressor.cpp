/*
 * Packs bytes in the LZ77 manner and unpacks them again, with a scrambling layer over the packed
 * stream. compress looks for the longest earlier match through chains of window positions keyed by
 * their first byte, writes literal runs and two-byte match tokens, and scrambles the finished
 * stream. decompress first descrambles into a copy, then replays the tokens, taking matches from
 * its own output. The generator is seeded with the stream's length, so unpacking needs exactly the
 * byte count that compress returned.
 */
#include "data/Compressor.h"

#include "GameLib/Math/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int nodeNone = -1;

// Its own inverse: 0x3A becomes 0xA3 and then 0x3A again, so both directions share it.
unsigned char swapHalves(unsigned char b) {
  return static_cast<unsigned char>((b << 4) | (b >> 4));
}

// Both directions must draw the same sequence, so the seed and the number of warm-up draws have to
// stay the same for them.
GameLib::Math::Random scrambleGenerator(std::size_t size) {
  GameLib::Math::Random random = GameLib::Math::Random::create(static_cast<std::uint32_t>(size));
  for (int i = 0; i < Compressor::scrambleWarmUp; ++i) {
    random.getNext();
  }
  return random;
}

} // namespace

// One chain per byte value links the window positions starting with that
// value, newest first. The nodes (one per window slot) come from a free stack,
// so the whole table lives on the caller's stack.
struct Compressor::HashChains {
  struct Node {
    std::size_t position;
    int newer;  // towards the head
    int older;  // towards the tail
    unsigned char value;
  };
  Node nodes[windowSize];
  int freeStack[windowSize];
  int freeCount;
  int newest[256];
  int oldest[256];
};

// The nodes stay uninitialised here; addHash writes every field of a node before linking it.
void Compressor::initHashChains(HashChains& chains) {
  for (int i = 0; i < windowSize; ++i) {
    chains.freeStack[i] = windowSize - 1 - i;
  }
  chains.freeCount = windowSize;
  for (int v = 0; v < 256; ++v) {
    chains.newest[v] = nodeNone;
    chains.oldest[v] = nodeNone;
  }
}

void Compressor::addHash(HashChains& chains, unsigned char value, std::size_t position) {
  // The window never holds more than windowSize positions: the caller removes
  // the one leaving it first.
  const int node = chains.freeStack[--chains.freeCount];
  HashChains::Node& n = chains.nodes[node];
  n.position = position;
  n.value = value;
  n.newer = nodeNone;
  n.older = chains.newest[value];
  if (n.older != nodeNone) {
    chains.nodes[n.older].newer = node;
  } else {
    chains.oldest[value] = node;
  }
  chains.newest[value] = node;
}

void Compressor::removeHash(HashChains& chains, unsigned char value, std::size_t position) {
  // Positions enter in order, so the one leaving the window is the oldest of
  // its chain.
  const int node = chains.oldest[value];
  // If the chain's oldest entry is another position, nothing is unlinked and no node returns to
  // the stack.
  if (node == nodeNone || chains.nodes[node].position != position) {
    return;
  }
  const int newer = chains.nodes[node].newer;
  chains.oldest[value] = newer;
  if (newer != nodeNone) {
    chains.nodes[newer].older = nodeNone;
  } else {
    chains.newest[value] = nodeNone;
  }
  chains.freeStack[chains.freeCount++] = node;
}

std::vector<unsigned char> Compressor::compress(const unsigned char* data, std::size_t size,
                                                std::size_t* inPlaceSize) {
  // Sized for the worst case up front, so the writes below do not check for room; the surplus is
  // cut off at the end.
  std::vector<unsigned char> out(worstCaseSize(size));
  std::size_t length = 0;
  // Largest (output produced - stream read) after a token, for the in-place size.
  std::int64_t largestLead = 0;
  bool anyToken = false;
  std::size_t produced = 0;
  auto tokenDone = [&](std::size_t outputBytes) {
    produced += outputBytes;
    const std::int64_t lead = static_cast<std::int64_t>(produced) - static_cast<std::int64_t>(length);
    // The first token sets the maximum instead of competing with 0, because a lead can be
    // negative: five literals take six stream bytes, which gives -1.
    largestLead = anyToken ? std::max(largestLead, lead) : lead;
    anyToken = true;
  };
  auto writeRun = [&](std::size_t start, std::size_t end) {
    // Stored as the count less one, so a run of 5 writes 4. The value must stay below 0x80, where
    // match tokens begin, and the run must not be empty.
    out[length++] = static_cast<unsigned char>(end - start - 1);
    std::memcpy(&out[length], data + start, end - start);
    length += end - start;
    tokenDone(end - start);
  };

  HashChains chains;
  initHashChains(chains);
  auto enterWindow = [&](std::size_t p) {
    // The position leaving goes before the new one enters, which frees the node addHash needs and
    // keeps matches within windowSize bytes.
    if (p >= static_cast<std::size_t>(windowSize)) {
      removeHash(chains, data[p - windowSize], p - windowSize);
    }
    addHash(chains, data[p], p);
  };

  std::size_t pos = 0;
  std::size_t runStart = 0;
  while (pos < size) {
    const std::size_t limit = std::min<std::size_t>(maxMatch, size - pos);
    std::size_t best = 0;
    std::size_t bestPosition = 0;
    for (int node = chains.newest[data[pos]]; node != nodeNone; node = chains.nodes[node].older) {
      const std::size_t c = chains.nodes[node].position;
      std::size_t count = 1;
      // The chain already guarantees the first byte. A match may run past pos into the bytes being
      // coded, as in a long repeat of one value.
      while (count < limit && data[c + count] == data[pos + count]) {
        ++count;
      }
      // Chains run from newest to oldest, so with a strict comparison the nearest of equally long
      // matches wins.
      if (count > best) {
        best = count;
        bestPosition = c;
        if (count == limit) {
          break;
        }
      }
    }
    if (best < static_cast<std::size_t>(minMatch)) {
      enterWindow(pos);
      ++pos;
      if (pos - runStart == static_cast<std::size_t>(maxLiteralRun)) {
        writeRun(runStart, pos);
        runStart = pos;
      }
      continue;
    }
    // Every byte the match covers enters the window, so that later matches can start inside it.
    for (std::size_t p = pos; p < pos + best; ++p) {
      enterWindow(p);
    }
    // Pending literals must precede the token, since the decoder rebuilds the output in stream
    // order.
    if (runStart < pos) {
      writeRun(runStart, pos);
    }
    const std::size_t d = pos - bestPosition - 1;
    // The low four bits hold the length above minMatch, the next three the top of the distance
    // less one. Distance 300 with length minMatch + 2 has d = 0x12B and gives 0x92, 0x2B.
    out[length++] = static_cast<unsigned char>(0x80 | (best - minMatch) | ((d >> 8) & 7) << 4);
    out[length++] = static_cast<unsigned char>(d & 0xFF);
    tokenDone(best);
    pos += best;
    runStart = pos;
  }
  if (runStart < pos) {
    writeRun(runStart, pos);
  }

  if (inPlaceSize) {
    // The room needed when the stream lies at the end of the buffer it is unpacked into, so that
    // output never overtakes unread input. With size 100, length 40 and a largest lead of 61, that
    // is 101 bytes.
    const std::int64_t base = static_cast<std::int64_t>(std::max(length, size));
    const std::int64_t over = anyToken ? largestLead + static_cast<std::int64_t>(length) - base : 0;
    *inPlaceSize = static_cast<std::size_t>(base + std::max<std::int64_t>(0, over));
  }
  out.resize(length);
  out.shrink_to_fit();
  scramble(out.data(), out.data(), length);
  return out;
}

bool Compressor::decompress(unsigned char* output, std::size_t capacity, const unsigned char* input,
                            std::size_t inputSize, std::size_t* decodedSize, bool* outputFull) {
  if (outputFull) {
    *outputFull = false;
  }
  std::vector<unsigned char> stream(inputSize);
  descramble(stream.data(), input, inputSize);

  const unsigned char* in = stream.data();
  const unsigned char* const inEnd = in + inputSize;
  std::size_t produced = 0;
  bool ok = true;
  while (in < inEnd) {
    const unsigned b = *in;
    if (b < 0x80) {
      const std::size_t run = b + 1;
      if (static_cast<std::size_t>(inEnd - in - 1) < run) {
        ok = false;  // cut off by the end of the input
        break;
      }
      // produced never exceeds capacity, so this unsigned subtraction cannot wrap.
      if (capacity - produced < run) {
        ok = false;
        if (outputFull) {
          *outputFull = true;
        }
        break;
      }
      // The fixed copy needs 16 bytes of room and 16 bytes of input behind the control byte. It
      // may write past the run, so output bytes beyond the decoded size can change.
      if (run <= 16 && capacity - produced >= 16 && inEnd - in > 16) {
        std::memcpy(output + produced, in + 1, 16);  // short runs: one fixed-size copy
      } else {
        std::memcpy(output + produced, in + 1, run);
      }
      produced += run;
      in += 1 + run;
      continue;
    }
    if (inEnd - in < 2) {
      ok = false;
      break;
    }
    const std::size_t length = (b & 0x0F) + minMatch;
    const std::size_t distance = (((b & 0x70) << 4) | in[1]) + 1;
    if (distance > produced) {
      ok = false;  // reaches before the start of the output
      break;
    }
    if (capacity - produced < length) {
      ok = false;
      if (outputFull) {
        *outputFull = true;
      }
      break;
    }
    unsigned char* to = output + produced;
    const unsigned char* from = to - distance;
    if (distance >= static_cast<std::size_t>(maxMatch) && capacity - produced >= static_cast<std::size_t>(maxMatch)) {
      // Source and destination cannot overlap: one fixed-size copy, of which
      // only length bytes count (the rest is overwritten by what follows).
      std::memcpy(to, from, maxMatch);
    } else if (distance >= length) {
      std::memcpy(to, from, length);
    } else {
      // The source overlaps bytes written in this loop, so it must go forward one at a time:
      // distance 1 and length 5 after an "a" add five more.
      for (std::size_t i = 0; i < length; ++i) {
        to[i] = from[i];
      }
    }
    produced += length;
    in += 2;
  }
  // Set on failure too, then counting the bytes decoded before the token that failed.
  if (decodedSize) {
    *decodedSize = produced;
  }
  return ok;
}

void Compressor::scramble(unsigned char* destination, const unsigned char* source, std::size_t size) {
  if (size == 0) {
    return;
  }
  GameLib::Math::Random random = scrambleGenerator(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Each byte depends only on itself and its draw, so destination may be the source, as compress
    // uses it.
    destination[i] = static_cast<unsigned char>(swapHalves(source[i]) ^ random.getInt(256));
  }
}

void Compressor::descramble(unsigned char* destination, const unsigned char* source, std::size_t size) {
  if (size == 0) {
    return;
  }
  // Undoes the steps in reverse order: the XOR first, then the swap.
  GameLib::Math::Random random = scrambleGenerator(size);
  for (std::size_t i = 0; i < size; ++i) {
    // getInt(256) is the low byte of the draw.
    destination[i] = swapHalves(static_cast<unsigned char>(source[i] ^ (random.getNext() & 0xFF)));
  }
}
