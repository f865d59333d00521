/*
 * Loads a .fmf map file; mFile keeps the bytes that the inherited read points into.
 */
#include "battle/map/MapFile.h"

#include <string>

namespace Map2D {

void MapFile::open(const char* path) {
  const std::string name = std::string(path) + ".fmf";
  mFile.open(name.c_str());
  read(reinterpret_cast<const unsigned char*>(mFile.data()), static_cast<std::size_t>(mFile.size()), name);
}

} // namespace Map2D
