/*
 * Turns a chip layer of a map into textured quads and draws them. findChipRuns joins neighbouring
 * cells of a row into runs; Model::build makes each run one quad through appendRunQuad and packs
 * the quads into meshes, which draw submits with one texture and state. The model keeps only a
 * pointer to the texture, so the texture must still exist at each draw.
 */
#include "battle/map/MapModel.h"

#include "render/SceneRenderer.h"
#include "render/container/Texture.h"
#include "util/service/Services.h"

#include <algorithm>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace Map2D {

namespace {

constexpr float cellSize = 32.f;

bool sameChip(const ChipCell& a, const ChipCell& b) { return a.column == b.column && a.row == b.row; }

} // namespace

std::vector<ChipRun> findChipRuns(const MapCells& cells, int layer) {
  std::vector<ChipRun> runs;
  const int width = cells.width();
  for (int y = 0; y < cells.height(); ++y) {
    int x = 0;
    while (x < width) {
      const ChipCell& first = cells(x, y).chips[layer];
      if (!first.present) {
        ++x;
        continue;
      }
      ChipRun run{x, y, 1, first.column, first.row, false};
      bool picture = false;
      while (x + run.length < width) {
        const ChipCell& next = cells(x + run.length, y).chips[layer];
        const ChipCell& previous = cells(x + run.length - 1, y).chips[layer];
        if (!next.present) {
          break;
        }
        // The second cell fixes the kind of run, and the two kinds do not mix. Columns 3, 4, 5
        // form one picture run; 3, 3, 3 form a stretched one if the first chip is expandable; 3,
        // 4, 4 end the run after two cells, and the last 4 begins another.
        if (!run.stretched && next.row == previous.row && next.column == previous.column + 1) {
          picture = true;
        } else if (!picture && first.expandable && sameChip(next, first)) {
          run.stretched = true;
        } else {
          break;
        }
        ++run.length;
      }
      runs.push_back(run);
      x += run.length;
    }
  }
  return runs;
}

void appendRunQuad(const ChipRun& run, std::vector<MeshVertex>& vertices) {
  const float left = static_cast<float>(run.x) * cellSize;
  const float right = static_cast<float>(run.x + run.length) * cellSize;
  const float bottom = static_cast<float>(run.y) * cellSize;
  const float top = bottom + cellSize;
  const float u0 = static_cast<float>(run.column) * cellSize;
  // A stretched run spreads one chip over its whole length. From column 3 with length 3, u runs
  // from 96 to 128 when stretched and to 192 otherwise.
  const float u1 = u0 + (run.stretched ? cellSize : static_cast<float>(run.length) * cellSize);
  const float v0 = static_cast<float>(run.row) * cellSize;
  const float v1 = v0 + cellSize;
  const Vector3 normal(0.f, 0.f, 1.f);
  vertices.push_back(MeshVertex{Vector3(left, top, 0.f), normal, Color(), Vector2(u0, v0)});
  vertices.push_back(MeshVertex{Vector3(right, top, 0.f), normal, Color(), Vector2(u1, v0)});
  vertices.push_back(MeshVertex{Vector3(right, bottom, 0.f), normal, Color(), Vector2(u1, v1)});
  vertices.push_back(MeshVertex{Vector3(left, bottom, 0.f), normal, Color(), Vector2(u0, v1)});
}

Model::~Model() {
  for (Mesh& mesh : mMeshes) {
    mesh.release();
  }
}

void Model::build(const std::vector<ChipRun>& runs, Texture* texture, const DrawState& state) {
  for (Mesh& mesh : mMeshes) {
    mesh.release();
  }
  mMeshes.clear();
  mTexture = texture;
  mState = state;
  mMeshes.reserve((runs.size() + quadsPerMesh - 1) / quadsPerMesh);
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  for (std::size_t first = 0; first < runs.size(); first += quadsPerMesh) {
    const std::size_t last = std::min(runs.size(), first + quadsPerMesh);
    vertices.clear();
    indices.clear();
    for (std::size_t i = first; i < last; ++i) {
      // Counting restarts at 0 in each mesh, so four vertices for each of quadsPerMesh quads must
      // stay within 16-bit indexes.
      const auto base = static_cast<std::uint16_t>(vertices.size());
      appendRunQuad(runs[i], vertices);
      // The corners go clockwise from the top left, so this order makes both triangles
      // counter-clockwise seen from +z, where the normal points.
      for (int k : {0, 2, 1, 0, 3, 2}) {
        indices.push_back(static_cast<std::uint16_t>(base + k));
      }
    }
    mMeshes.emplace_back();
    mMeshes.back().build(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
  }
}

void Model::draw() const {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  for (const Mesh& mesh : mMeshes) {
    renderer.submit(mesh, mTexture->handle(), mState);
  }
}

} // namespace Map2D
