#ifndef QM_BATTLE_MAP_MAPFILEVIEW_H
#define QM_BATTLE_MAP_MAPFILEVIEW_H

// The cells of a .fmf map held in memory, checked against its header before
// any cell is read. The bytes are laid out in MapFileView.cpp.
//
// A cell value names a column and a row of a palette. Whatever the file's
// width, chipAt gives it as (row << 8) | column: a 16-bit cell is taken as it
// is, an 8-bit cell v as (v >> 4) << 8 | (v & 15). The raw value 255 means an
// empty cell in both widths and stays 255 (column 255, row 0).

#include <cstddef>
#include <string>

namespace Map2D {

class MapFileView {
public:
  static constexpr int layerCount = 7;
  static constexpr unsigned emptyCell = 255;
  // The largest width or height taken, in cells.
  static constexpr unsigned maxSide = 65536;

  // Checks the header against the size and keeps the bytes (which the caller
  // keeps alive). A file shorter than its header or its seven layers, a bit
  // count other than 8 or 16, or a side above maxSide halts naming the file.
  void read(const unsigned char* bytes, std::size_t size, const std::string& name);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  int chipWidth() const { return mChipWidth; }
  int chipHeight() const { return mChipHeight; }
  int bitsPerCell() const { return mBitsPerCell; }
  const std::string& name() const { return mName; }

  // The cell of a layer (0..6) at column x and file row (0 = the top row),
  // as (row << 8) | column; 255 when empty. Outside the map halts.
  unsigned chipAt(int layer, int x, int fileRow) const;
  int columnAt(int layer, int x, int fileRow) const { return static_cast<int>(chipAt(layer, x, fileRow) & 0xFFu); }
  int rowAt(int layer, int x, int fileRow) const { return static_cast<int>(chipAt(layer, x, fileRow) >> 8); }
  // Layer 6's number row × 8 + column, or -1 for an empty cell.
  int indexAt(int x, int fileRow) const;

private:
  const unsigned char* mBytes = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mChipWidth = 0;
  int mChipHeight = 0;
  int mBitsPerCell = 8;
  std::string mName;
};

} // namespace Map2D

#endif
