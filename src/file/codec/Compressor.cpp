#include "file/codec/Compressor.h"

#include "GameLib/Math/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int nodeNone = -1;

unsigned char swapHalves(unsigned char b) { return static_cast<unsigned char>((b << 4) | (b >> 4)); }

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
    int newer; // towards the head
    int older; // towards the tail
    unsigned char value;
  };
  Node nodes[windowSize];
  int freeStack[windowSize];
  int freeCount;
  int newest[256];
  int oldest[256];
};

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

std::vector<unsigned char> Compressor::compress(const unsigned char* data, std::size_t size, std::size_t* inPlaceSize) {
  std::vector<unsigned char> out(worstCaseSize(size));
  std::size_t length = 0;
  // Largest (output produced - stream read) after a token, for the in-place size.
  std::int64_t largestLead = 0;
  bool anyToken = false;
  std::size_t produced = 0;
  auto tokenDone = [&](std::size_t outputBytes) {
    produced += outputBytes;
    const std::int64_t lead = static_cast<std::int64_t>(produced) - static_cast<std::int64_t>(length);
    largestLead = anyToken ? std::max(largestLead, lead) : lead;
    anyToken = true;
  };
  auto writeRun = [&](std::size_t start, std::size_t end) {
    out[length++] = static_cast<unsigned char>(end - start - 1);
    std::memcpy(&out[length], data + start, end - start);
    length += end - start;
    tokenDone(end - start);
  };

  HashChains chains;
  initHashChains(chains);
  auto enterWindow = [&](std::size_t p) {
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
      while (count < limit && data[c + count] == data[pos + count]) {
        ++count;
      }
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
    for (std::size_t p = pos; p < pos + best; ++p) {
      enterWindow(p);
    }
    if (runStart < pos) {
      writeRun(runStart, pos);
    }
    const std::size_t d = pos - bestPosition - 1;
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
    const std::int64_t base = static_cast<std::int64_t>(std::max(length, size));
    const std::int64_t over = anyToken ? largestLead + static_cast<std::int64_t>(length) - base : 0;
    *inPlaceSize = static_cast<std::size_t>(base + std::max<std::int64_t>(0, over));
  }
  out.resize(length);
  out.shrink_to_fit();
  scramble(out.data(), out.data(), length);
  return out;
}

namespace {

// The longest token: a run's first byte and its 128 bytes.
constexpr std::size_t longestToken = 1 + Compressor::maxLiteralRun;
// The stream is descrambled a window at a time into a buffer on the stack.
constexpr std::size_t windowBytes = 8192;
// Room past the filled part of a descrambled buffer, so that the fixed-size
// copies of short runs may read a little beyond their run.
constexpr std::size_t readSlack = 32;

// Descrambles a stream in consecutive pieces, drawing its keys in blocks.
class StreamDescrambler {
public:
  explicit StreamDescrambler(std::size_t streamSize) {
    if (streamSize > 0) {
      mRandom = scrambleGenerator(streamSize);
    }
  }
  // destination and source may be the same bytes.
  void run(unsigned char* destination, const unsigned char* source, std::size_t size) {
    std::uint32_t keys[256];
    while (size > 0) {
      const std::size_t n = std::min<std::size_t>(size, 256);
      mRandom.getNext(keys, n);
      for (std::size_t i = 0; i < n; ++i) {
        // getInt(256) is the low byte of the draw.
        destination[i] = swapHalves(static_cast<unsigned char>(source[i] ^ keys[i]));
      }
      destination += n;
      source += n;
      size -= n;
    }
  }

private:
  GameLib::Math::Random mRandom;
};

std::uintptr_t addressOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

bool Compressor::decompress(unsigned char* output, std::size_t capacity, const unsigned char* input,
                            std::size_t inputSize, std::size_t* decodedSize, bool* outputFull) {
  if (outputFull) {
    *outputFull = false;
  }
  StreamDescrambler descrambler(inputSize);
  const unsigned char* raw = input; // the first stored byte not yet descrambled
  const unsigned char* const rawEnd = input + inputSize;

  // When input and output share memory (the archive decodes an entry in
  // place, the stream at the buffer's tail), output may only be written below
  // the first stored byte not yet descrambled. A stream that would overtake
  // it (a damaged in-place size) has the rest of its input descrambled at
  // once into the heap, and decodes from there as if apart.
  const bool shared = inputSize > 0 && capacity > 0 && addressOf(output) < addressOf(rawEnd) &&
                      addressOf(input) < addressOf(output) + capacity;
  auto writableBelowRaw = [&]() -> std::size_t {
    if (!shared || raw == rawEnd) {
      return capacity;
    }
    const std::uintptr_t at = addressOf(raw);
    return at <= addressOf(output) ? 0 : std::min<std::size_t>(capacity, at - addressOf(output));
  };

  alignas(16) unsigned char window[windowBytes + readSlack];
  std::vector<unsigned char> rest;
  const unsigned char* in = window;
  const unsigned char* inEnd = window;
  auto refill = [&] {
    const std::size_t left = static_cast<std::size_t>(inEnd - in);
    std::memmove(window, in, left);
    const std::size_t n = std::min<std::size_t>(windowBytes - left, static_cast<std::size_t>(rawEnd - raw));
    descrambler.run(window + left, raw, n);
    raw += n;
    in = window;
    inEnd = window + left + n;
  };
  auto descrambleAllLeft = [&] {
    const std::size_t left = static_cast<std::size_t>(inEnd - in);
    const std::size_t n = static_cast<std::size_t>(rawEnd - raw);
    rest.resize(left + n + readSlack);
    std::memcpy(rest.data(), in, left);
    descrambler.run(rest.data() + left, raw, n);
    raw = rawEnd;
    in = rest.data();
    inEnd = in + left + n;
  };

  std::size_t produced = 0;
  std::size_t limit = writableBelowRaw(); // output offsets below it may be written
  bool ok = true;
  // A token needing more room than limit leaves: either the output is full,
  // or (shared memory) it would overwrite input not yet descrambled.
  auto roomRefused = [&]() -> bool {
    if (limit < capacity) {
      descrambleAllLeft();
      limit = capacity;
      return false; // retry the token
    }
    if (outputFull) {
      *outputFull = true;
    }
    return true;
  };

  for (;;) {
    if (static_cast<std::size_t>(inEnd - in) < longestToken && raw != rawEnd) {
      refill();
      limit = writableBelowRaw();
    }
    if (in == inEnd) {
      break;
    }
    const unsigned b = in[0];
    unsigned char* const to = output + produced;
    const std::size_t room = limit - produced;
    if (b < 0x80) {
      const std::size_t run = b + 1;
      const unsigned char* const from = in + 1;
      if (static_cast<std::size_t>(inEnd - from) < run) {
        ok = false; // cut off by the end of the input
        break;
      }
      if (room < run) {
        if (roomRefused()) {
          ok = false;
          break;
        }
        continue;
      }
      if (room >= maxLiteralRun + 16) {
        // 16 bytes at a time: what lies past the run is read from the
        // buffer's slack and written where later tokens write.
        for (std::size_t i = 0; i < run; i += 16) {
          std::memcpy(to + i, from + i, 16);
        }
      } else {
        std::memcpy(to, from, run);
      }
      produced += run;
      in = from + run;
      continue;
    }
    if (inEnd - in < 2) {
      ok = false; // cut off by the end of the input
      break;
    }
    const std::size_t length = (b & 0x0F) + minMatch;
    const std::size_t distance = (((b & 0x70) << 4) | in[1]) + 1;
    if (distance > produced) {
      ok = false; // reaches before the start of the output
      break;
    }
    if (room < length) {
      if (roomRefused()) {
        ok = false;
        break;
      }
      continue;
    }
    const unsigned char* const from = to - distance;
    if (distance >= 16 && room >= 32) {
      // Each 16-byte piece reads only bytes already written: the match's
      // length counts, the rest is overwritten by what follows.
      std::memcpy(to, from, 16);
      std::memcpy(to + 16, from + 16, 16);
    } else if (distance >= 8 && room >= 24) {
      std::memcpy(to, from, 8);
      std::memcpy(to + 8, from + 8, 8);
      std::memcpy(to + 16, from + 16, 8);
    } else if (distance == 1) {
      std::memset(to, *from, length);
    } else {
      // Overlapping: byte by byte, each copy may read the one just made.
      for (std::size_t i = 0; i < length; ++i) {
        to[i] = from[i];
      }
    }
    produced += length;
    in += 2;
  }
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
  std::uint32_t keys[256];
  while (size > 0) {
    const std::size_t n = std::min<std::size_t>(size, 256);
    random.getNext(keys, n);
    for (std::size_t i = 0; i < n; ++i) {
      // getInt(256) is the low byte of the draw (its top bit cleared changes nothing below it).
      destination[i] = static_cast<unsigned char>(swapHalves(source[i]) ^ keys[i]);
    }
    destination += n;
    source += n;
    size -= n;
  }
}

void Compressor::descramble(unsigned char* destination, const unsigned char* source, std::size_t size) {
  StreamDescrambler(size).run(destination, source, size);
}
