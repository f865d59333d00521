#ifndef QM_BATTLE_MAP_MAPFILE_H
#define QM_BATTLE_MAP_MAPFILE_H

// A battlefield's .fmf map file, read through the resource manager's
// data-file cache and kept while its cells are read (MapFileView).

#include "battle/map/MapFileView.h"
#include "file/File.h"

namespace Map2D {

class MapFile : public MapFileView {
public:
  // Reads path + ".fmf", waiting for the load, and checks its header. A file
  // found nowhere halts through the file layer.
  void open(const char* path);

private:
  File mFile;
};

} // namespace Map2D

#endif
