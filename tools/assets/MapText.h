#ifndef QUILLMARSH_TOOLS_ASSETS_MAPTEXT_H
#define QUILLMARSH_TOOLS_ASSETS_MAPTEXT_H

#include "AssetFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QmAssets {

constexpr int MAP_LAYERS = 7;
constexpr unsigned EMPTY_CELL = 255;

// A battlefield map as its text describes it: every layer's cells, top row
// first, 255 where a cell is empty.
struct MapDocument {
  unsigned width = 0, height = 0;
  unsigned chipWidth = 32, chipHeight = 32;
  unsigned bitsPerCell = 8;
  std::vector<std::vector<unsigned>> layers; // MAP_LAYERS × (height × width)
};

// Reads a map text (format in maps/README.txt). fileName names the text in
// errors, which are AssetErrors of the form "file:line: reason".
MapDocument parseMapText(const std::string& text, const std::string& fileName);

// The .fmf bytes of a map, little-endian:
//   0  "FMF_"          4  u32 bytes after the 20-byte header
//   8  u32 width       12 u32 height
//   16 u8 chip width   17 u8 chip height   18 u8 layers (7)   19 u8 bits per cell (8 or 16)
//   20 the layers in order, each height rows (top row first) of width cells,
//      one byte per cell (8 bits) or two (16 bits, little-endian).
Bytes encodeFmf(const MapDocument& map);

} // namespace QmAssets

#endif
