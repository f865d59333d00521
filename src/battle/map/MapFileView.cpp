#include "battle/map/MapFileView.h"

#include "GameLib/GameLib.h"

#include <cstdint>

// A .fmf file, little-endian, in file order:
//
//   offset  size  meaning
//   0       8     not read (an identifier and a byte count)
//   8       4     width in cells (unsigned)
//   12      4     height in cells (unsigned)
//   16      1     chip width (kept; the map uses 32 units per cell)
//   17      1     chip height (kept)
//   18      1     layer count: not read, a map always has 7 layers
//   19      1     bits per cell, 8 or 16
//   20      ...   7 layers, each height rows of width cells, the top row
//                 first; 1 byte per cell, or 2 (little-endian) with 16 bits
//
// Cell (layer L, column x, file row r) is at
//   20 + ((L × height + r) × width + x) × bytesPerCell.
// The file may be longer than that; the rest is not read.

namespace Map2D {

namespace {

constexpr std::size_t headerSize = 20;

std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

[[noreturn]] void haltFile(const std::string& name, const std::string& reason) {
  const std::string message = name + ": " + reason;
  HALT(message.c_str());
}

} // namespace

void MapFileView::read(const unsigned char* bytes, std::size_t size, const std::string& name) {
  mBytes = nullptr;
  mWidth = mHeight = 0;
  mName = name;
  if (size < headerSize) {
    haltFile(name, "a map file of " + std::to_string(size) + " bytes is shorter than its 20-byte header");
  }
  const std::uint32_t width = readU32(bytes + 8);
  const std::uint32_t height = readU32(bytes + 12);
  const int bits = bytes[19];
  if (bits != 8 && bits != 16) {
    haltFile(name, "bits per cell " + std::to_string(bits) + " (8 or 16 expected)");
  }
  // A side beyond this keeps neither unit coordinates (32 per cell) exact to
  // a quarter unit nor half-cell indexes in an int.
  if (width > maxSide || height > maxSide) {
    haltFile(name, "a map of " + std::to_string(width) + " x " + std::to_string(height) + " cells (at most " +
                       std::to_string(maxSide) + " a side)");
  }
  const std::size_t bytesPerCell = static_cast<std::size_t>(bits / 8);
  const std::uint64_t cells = static_cast<std::uint64_t>(width) * height;
  // Divided rather than multiplied, so that no product can wrap.
  if (cells > (size - headerSize) / (layerCount * bytesPerCell)) {
    haltFile(name, "a map of " + std::to_string(width) + " x " + std::to_string(height) + " cells needs " +
                       std::to_string(headerSize + cells * layerCount * bytesPerCell) + " bytes; the file has " +
                       std::to_string(size));
  }
  mBytes = bytes;
  mWidth = static_cast<int>(width);
  mHeight = static_cast<int>(height);
  mChipWidth = bytes[16];
  mChipHeight = bytes[17];
  mBitsPerCell = bits;
}

unsigned MapFileView::chipAt(int layer, int x, int fileRow) const {
  if (layer < 0 || layer >= layerCount || x < 0 || x >= mWidth || fileRow < 0 || fileRow >= mHeight) {
    haltFile(mName, "no cell (" + std::to_string(x) + ", " + std::to_string(fileRow) + ") in layer " +
                        std::to_string(layer) + " of a map of " + std::to_string(mWidth) + " x " +
                        std::to_string(mHeight));
  }
  const std::size_t bytesPerCell = static_cast<std::size_t>(mBitsPerCell / 8);
  const std::size_t cell =
      (static_cast<std::size_t>(layer) * static_cast<std::size_t>(mHeight) + static_cast<std::size_t>(fileRow)) *
          static_cast<std::size_t>(mWidth) +
      static_cast<std::size_t>(x);
  const unsigned char* p = mBytes + headerSize + cell * bytesPerCell;
  if (bytesPerCell == 2) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
  }
  const unsigned v = p[0];
  if (v == emptyCell) {
    return emptyCell;
  }
  return (v >> 4) << 8 | (v & 0xFu);
}

int MapFileView::indexAt(int x, int fileRow) const {
  const unsigned v = chipAt(layerCount - 1, x, fileRow);
  if (v == emptyCell) {
    return -1;
  }
  return static_cast<int>((v >> 8) * 8 + (v & 0xFFu));
}

} // namespace Map2D
