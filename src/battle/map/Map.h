#ifndef QM_BATTLE_MAP_MAP_H
#define QM_BATTLE_MAP_MAP_H

// The battle's ground: a tile map of 32 × 32 unit cells built from a
// battlefield's .fmf file and chip sets. It draws its background scene, its
// four chip layers and its static map objects; answers collision queries
// against walls and attribute areas; keeps the numbered points that place
// units and the area codes of layer 6; and holds the route maps that steer
// ground movers.
//
// Cell (x, y) covers [32x, 32x + 32) × [32y, 32y + 32), y growing upwards;
// the map covers (0, 0) to (32 × width, 32 × height). Attribute bits: 1
// wall, 2 pit, 4 water, 8 keepOut; the attribute grid has one entry per half
// cell.

#include "battle/map/ChipDatabase.h"
#include "battle/map/MapCollision.h"
#include "battle/map/MapModel.h"
#include "battle/map/RouteMap.h"
#include "render/DrawState.h"
#include "render/container/SceneSet.h"
#include "util/container/Array2D.h"
#include "util/math/Rectangle.h"

#include "GameLib/Math/Vector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Battlefield;
class MapObjectForm;
class Model;

namespace Map2D {

class MapFileView;

// A map object that becomes a unit when the battle places its objects.
struct MapPlacement {
  const MapObjectForm* form = nullptr;
  int x = 0;
  int y = 0;
};

// A model-only map object drawn by the map.
struct StaticMapObject {
  const ::Model* model = nullptr;
  DrawState state;
  float timeOffset = 0.f;
};

class Map : public MapContactSource {
public:
  static constexpr float cellSize = 32.f;
  // The route maps' blocking masks: wall | pit | water, wall | pit, wall.
  static constexpr int routeMasks[3] = {7, 3, 1};

  // An empty map; the chip database loads the collision chips and the
  // shadow set.
  Map();
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // The battlefield's chip set, then its map file read into cells, then
  // build. The background scene is the stage loader's to fill.
  void load(const Battlefield& battlefield);
  // The cells of a map file: chips of layers 0 to 3 (their chip-list entries
  // for expandability and collision), collision from layer 4, forms from
  // layer 5 (in the map-object list), numbers from layer 6.
  MapCells readCells(const MapFileView& file);
  // Everything from the cells: area grid and points, attribute grid, chip
  // layers, collision store, route maps, map objects.
  void build(const MapCells& cells);
  // Empties everything but the chip database (and the name).
  void reset();

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  // The map file last loaded ("" before any).
  const std::string& name() const { return mName; }
  Math::Rectangle bounds() const;
  GameLib::Math::Vector2 centre() const;
  static GameLib::Math::Vector2 cellCentre(int x, int y);
  bool hasPoint(int number) const { return mPoints.count(number) > 0; }
  // The centre of a numbered point's cell; a number the map lacks halts
  // naming the requester (the script or stage file) and the number.
  GameLib::Math::Vector2 pointPosition(int number, std::string_view requester) const;
  // Each axis clamped into the bounds shrunk by 400 (x) and 300 (y); an axis
  // whose shrunk range is empty gives the range's middle.
  GameLib::Math::Vector2 clampView(const GameLib::Math::Vector2& point) const;

  // The background scene's objects (then the renderer's queues are flushed,
  // so that it lies behind everything), the chip layers 0 to 3, the static
  // map objects at time + their offsets.
  void draw(float time) const;

  // Collision queries (see MapCollision).
  bool collide(const CollisionShape& shape, int mask, MapContacts* result) const override {
    return mCollision.collide(shape, mask, result);
  }
  bool segmentHits(const Math::Segment& segment, int mask) const { return mCollision.segmentHits(segment, mask); }
  bool lineClear(const GameLib::Math::Vector2& from, const GameLib::Math::Vector2& to, int mask) const {
    return !segmentHits(Math::Segment(from, to), mask);
  }
  // Whether the shape meets any wall or circle of any attribute.
  bool overlaps(const CollisionShape& shape) const;
  RayHit clipRay(const GameLib::Math::Vector2& from, const GameLib::Math::Vector2& to, float bottom, float top) const {
    return mCollision.clipRay(from, to, bottom, top);
  }
  // The direction (not normalised) in which a mover blocked by the
  // attribute bits of flags goes from `from` to reach target: straight when
  // the line is clear, else towards the furthest of the route's waypoints
  // path[L/2], path[L/4], ..., path[0] that it can see; zero when no way is
  // found.
  GameLib::Math::Vector2 steer(const GameLib::Math::Vector2& target, const GameLib::Math::Vector2& from,
                               int flags) const;

  // The attribute bits of a half cell; 0 outside the grid.
  int attributesAt(int halfX, int halfY) const;
  // A cell's area code (layer-6 numbers from 32 on); -1 for none or outside.
  int areaAt(int x, int y) const;
  const Array2D<std::uint8_t>& attributes() const { return mAttributes; }
  const std::map<int, GridCellIndex>& points() const { return mPoints; }
  const std::vector<MapPlacement>& placements() const { return mPlacements; }
  const std::vector<StaticMapObject>& staticObjects() const { return mStaticObjects; }
  const std::vector<std::unique_ptr<Model>>& layerModels() const { return mLayerModels; }
  // The route map of a blocking mask (7, 3 or 1).
  const RouteMap& routeMap(int mask) const;
  const MapCollision& collision() const { return mCollision; }
  ChipDatabase& chips() { return mChips; }
  SceneSet& scene() { return mScene; }

private:
  void fillAttributes(const MapCells& cells);
  void buildCollision(const MapCells& cells);
  void placeObjects(const MapCells& cells);

  RouteMap mRouteMaps[3] = {RouteMap(routeMasks[0]), RouteMap(routeMasks[1]), RouteMap(routeMasks[2])};
  std::vector<std::unique_ptr<Model>> mLayerModels;
  Array2D<std::int16_t> mAreaGrid;
  std::vector<MapPlacement> mPlacements;
  std::vector<StaticMapObject> mStaticObjects;
  std::map<int, GridCellIndex> mPoints;
  ChipDatabase mChips;
  MapCollision mCollision;
  SceneSet mScene;
  Array2D<std::uint8_t> mAttributes;
  int mWidth = 0;
  int mHeight = 0;
  std::string mName;
};

} // namespace Map2D

#endif
