// Reading arbitrary bytes as an .fmf map: the header checks, then every
// cell of every layer through each accessor.
#include "FuzzSupport.h"
#include "battle/map/MapFileView.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  installFuzzHaltHook();
  Map2D::MapFileView map;
  try {
    map.read(data, size, "fuzz.fmf");
  } catch (const FuzzHalt&) {
    return 0;
  }
  // The header promised the layers: every cell is inside the bytes given.
  unsigned sum = 0;
  for (int layer = 0; layer < Map2D::MapFileView::layerCount; ++layer) {
    for (int row = 0; row < map.height(); ++row) {
      for (int x = 0; x < map.width(); ++x) {
        const unsigned value = map.chipAt(layer, x, row);
        if (value != static_cast<unsigned>(map.rowAt(layer, x, row) << 8 | map.columnAt(layer, x, row))) {
          std::abort();
        }
        sum += value;
      }
    }
  }
  for (int row = 0; row < map.height(); ++row) {
    for (int x = 0; x < map.width(); ++x) {
      sum += static_cast<unsigned>(map.indexAt(x, row));
    }
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
