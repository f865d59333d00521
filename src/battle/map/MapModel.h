#ifndef QM_BATTLE_MAP_MAPMODEL_H
#define QM_BATTLE_MAP_MAPMODEL_H

// The cells a map is built from and the drawable chip layers made of them.
//
// A chip layer is drawn as quads, one per run of cells in a map row: a run
// starts at a present chip and goes on while each next chip is the
// picture's next column in the same picture row (a picture run, textured
// from the run of chips), or, for a horizontally expandable chip, the very
// same chip (a stretched run, textured from that one chip); the two kinds
// never mix. The quads of a layer are split into meshes of at most 65536
// vertices (16-bit indices).

#include "render/DrawState.h"
#include "render/container/Mesh.h"
#include "render/primitive/MeshBuffer.h"
#include "util/container/Array2D.h"

#include <cstdint>
#include <vector>

class MapObjectForm;
class Texture;

namespace Map2D {

struct CollisionEntry;

struct ChipCell {
  int column = 0;
  int row = 0;
  bool present = false;
  bool expandable = false;
};

// One cell as the map build reads it: its collision (from a chip or layer
// 4), its map-object form (layer 5), its layer-6 number (-1: none) and its
// chips of layers 0 to 3.
struct MapCell {
  static constexpr int chipLayers = 4;

  const CollisionEntry* collision = nullptr;
  const MapObjectForm* form = nullptr;
  int number = -1;
  ChipCell chips[chipLayers];
};

// Cells indexed (x, y), y growing upwards.
using MapCells = Array2D<MapCell>;

struct ChipRun {
  int x = 0;
  int y = 0;
  int length = 1;
  int column = 0;
  int row = 0;
  bool stretched = false;
};

// The runs of one chip layer, row by row from y = 0, each row from x = 0.
std::vector<ChipRun> findChipRuns(const MapCells& cells, int layer);

// The quad of a run: from (32x, 32y) to (32(x + n), 32y + 32) at height 0,
// white, facing +z, its vertices upper-left, upper-right, lower-right,
// lower-left, textured (in texels) from the picture at (32 column, 32 row),
// 32 n wide for a picture run or 32 for a stretched one, 32 high, the
// upper-left texel at the upper-left corner.
void appendRunQuad(const ChipRun& run, std::vector<MeshVertex>& vertices);

// One drawable chip layer: its meshes, picture and draw state.
class Model {
public:
  static constexpr int quadsPerMesh = MeshBuffer::maxVertices / 4;

  Model() = default;
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The meshes of the runs (indices (0, 2, 1) and (0, 3, 2) per quad).
  void build(const std::vector<ChipRun>& runs, Texture* texture, const DrawState& state);
  // Submits every mesh to the renderer.
  void draw() const;

  const std::vector<Mesh>& meshes() const { return mMeshes; }
  Texture* texture() const { return mTexture; }
  const DrawState& state() const { return mState; }

private:
  std::vector<Mesh> mMeshes;
  Texture* mTexture = nullptr;
  DrawState mState;
};

} // namespace Map2D

#endif
