/*
 * Turns a battlefield's map file into what the battle uses: drawn chip layers, a half-cell
 * attribute grid, collision, route maps, numbered points and areas, and placed objects. load runs
 * the steps in order: chip set, file, readCells, then build, which derives everything else from
 * the decoded cells. Cells hold pointers into the chip database and the map-object definitions, so
 * both must be loaded before the file is read. Once built, the map answers queries about
 * positions, attributes, overlap and the way to a target, and draws itself.
 */
#include "battle/map/Map.h"

#include "battle/map/MapFile.h"
#include "data/SystemData.h"
#include "data/definition/Battlefield.h"
#include "data/definition/MapObject.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

using GameLib::Math::Vector2;

namespace Map2D {

namespace {

// Each cell value that names nothing, reported once per reading.
class UnmatchedValues {
public:
  explicit UnmatchedValues(const MapFileView& file) : mFile(file) {}
  void report(int layer, int column, int row, const char* consequence) {
    // insert's second is true only for a key not seen before. The key packs the column above the
    // row's 16 bits: column 3, row 2 gives 3 * 65536 + 2 = 196610.
    if (mSeen.insert({layer, column << 16 | row}).second) {
      GameLib::cout << mFile.name() << ": layer " << layer << " value " << column << "," << row << " " << consequence
                    << GameLib::endl;
    }
  }

private:
  const MapFileView& mFile;
  std::set<std::pair<int, int>> mSeen;
};

// Null for an empty cell, a form without an object, and an object with a shell. Attributes and
// collision therefore skip shell objects, which placeObjects records as placements instead.
const MapObjectStatic* staticPart(const MapObjectForm* form) {
  return form && form->object && !form->object->shell() ? form->object->staticParameter() : nullptr;
}

// The half cells each static object covers on this map, computed on the
// object's first cell. A shape the map cannot hold halts naming both.
class CoveredSquares {
public:
  // The map's width and height must be set before the first call of of(), which measures shapes
  // against them.
  explicit CoveredSquares(const Map& map) : mMap(map) {}

  // Keyed by the static part, so cells naming the same object share one computation. The returned
  // reference stays valid while later objects are added, since unordered_map does not move its
  // elements.
  const std::vector<MapObjectSquare>& of(const MapObject& object) {
    const MapObjectStatic& part = *object.staticParameter();
    auto found = mSquares.find(&part);
    if (found != mSquares.end()) {
      return found->second;
    }
    std::vector<MapObjectSquare> squares;
    // The size is passed in half cells, two per cell each way. A result of 0 or more is the index
    // of the shape that does not fit; the message counts from 1.
    const int shape = part.coveredSquares(2 * mMap.width(), 2 * mMap.height(), squares);
    if (shape >= 0) {
      const std::string message = mMap.name() + ": the map object \"" + std::string(object.name().c_str()) +
                                  "\" of arc/picture/mapObject/list.txt: its collision shape " +
                                  std::to_string(shape + 1) + " does not fit in the map of " +
                                  std::to_string(mMap.width()) + " x " + std::to_string(mMap.height()) + " cells";
      HALT(message.c_str());
    }
    return mSquares.emplace(&part, std::move(squares)).first->second;
  }

private:
  const Map& mMap;
  std::unordered_map<const MapObjectStatic*, std::vector<MapObjectSquare>> mSquares;
};

} // namespace

Map::Map() = default;

Map::~Map() = default;

// Leaves the chip database and the name alone: build calls this after load has set both, and the
// cells about to be built point into the chip database.
void Map::reset() {
  for (RouteMap& routes : mRouteMaps) {
    routes.clear();
  }
  mLayerModels.clear();
  mAreaGrid.clear();
  mPlacements.clear();
  mStaticObjects.clear();
  mPoints.clear();
  mCollision.reset(0, 0);
  mScene.clear();
  mAttributes.clear();
  mWidth = 0;
  mHeight = 0;
}

// The skin comes first because readCells looks chips up in it, and the name is set before build
// because the halting messages quote it.
void Map::load(const Battlefield& battlefield) {
  mChips.loadSkin(battlefield.skin());
  MapFile file;
  file.open(battlefield.mapPath().c_str());
  mName = file.name();
  build(readCells(file));
}

MapCells Map::readCells(const MapFileView& file) {
  const Database<MapObject>& mapObjects = Services::require<SystemData>().mapObject;
  UnmatchedValues unmatched(file);
  const int width = file.width();
  const int height = file.height();
  MapCells cells(width, height);
  for (int x = 0; x < width; ++x) {
    for (int fileRow = 0; fileRow < height; ++fileRow) {
      // File rows run from the top, cell rows from the bottom: with height 10, file row 0 becomes
      // y = 9 and file row 9 becomes y = 0.
      MapCell& cell = cells(x, height - 1 - fileRow);
      for (int layer = 0; layer < MapCell::chipLayers; ++layer) {
        const unsigned value = file.chipAt(layer, x, fileRow);
        ChipCell& chip = cell.chips[layer];
        chip.present = value != MapFileView::emptyCell;
        // The low byte is the column and the rest the row: 0x0203 is column 3, row 2.
        chip.column = static_cast<int>(value & 0xFFu);
        chip.row = static_cast<int>(value >> 8);
        if (!chip.present) {
          continue;
        }
        const ChipList& list = layer == 1 ? mChips.shadowChips() : mChips.skinChips();
        const ChipInfo* info = ChipDatabase::findChip(list, chip.column, chip.row);
        if (!info) {
          unmatched.report(layer, chip.column, chip.row, "is not in the chip list: drawn, not expandable");
          continue;
        }
        chip.expandable = info->horizontalExpandable;
        // A later layer's collision replaces an earlier one's, while a chip without collision
        // leaves it standing. Shadow chips never give any.
        if (layer != 1 && info->collision) {
          cell.collision = info->collision;
        }
      }
      cell.number = file.indexAt(x, fileRow);
      // Layer 4 names a palette position directly and overrides what the chips gave, even when the
      // position is unknown: the cell then ends with no collision.
      if (file.chipAt(4, x, fileRow) != MapFileView::emptyCell) {
        const int column = file.columnAt(4, x, fileRow);
        const int row = file.rowAt(4, x, fileRow);
        cell.collision = mChips.findCollision(column, row);
        if (!cell.collision) {
          unmatched.report(4, column, row, "names no collision chip: those cells have no collision");
        }
      }
      if (file.chipAt(5, x, fileRow) != MapFileView::emptyCell) {
        const int column = file.columnAt(5, x, fileRow);
        const int row = file.rowAt(5, x, fileRow);
        cell.form = MapObject::findForm(mapObjects, column, row);
        if (!cell.form) {
          unmatched.report(5, column, row, "names no map-object form: those cells have no object");
        }
      }
    }
  }
  return cells;
}

// The order matters: reset empties the old map, the sizes feed every later step, and the
// attributes must be filled before the route maps are built from them.
void Map::build(const MapCells& cells) {
  reset();
  mWidth = cells.width();
  mHeight = cells.height();

  mAreaGrid.resize(mWidth, mHeight);
  for (int x = 0; x < mWidth; ++x) {
    for (int y = 0; y < mHeight; ++y) {
      const int number = cells(x, y).number;
      mAreaGrid(x, y) = -1;
      // One number serves two uses: above 31 it is an area, 0 to 31 a point, negative nothing. So
      // 40 is stored in the area grid, while 5 records point 5 and leaves the area at -1. If a
      // point number occurs twice, the cell visited last wins: highest x, then highest y.
      if (number > 31) {
        mAreaGrid(x, y) = static_cast<std::int16_t>(number);
      } else if (number >= 0) {
        mPoints[number] = GridCellIndex{x, y};
      }
    }
  }
  fillAttributes(cells);

  for (int layer = 0; layer < MapCell::chipLayers; ++layer) {
    const bool shadow = layer == 1;
    mLayerModels.push_back(std::make_unique<Model>());
    mLayerModels.back()->build(findChipRuns(cells, layer), shadow ? &mChips.shadowPicture() : &mChips.skinPicture(),
                               shadow ? mChips.shadowState() : mChips.chipState());
  }

  buildCollision(cells);
  for (RouteMap& routes : mRouteMaps) {
    routes.build(mAttributes, mName);
  }
  placeObjects(cells);
}

// Each cell covers four half cells: cell (3, 2) owns columns 6 and 7 of rows 4 and 5. Bits are
// OR-ed in, so a half cell keeps the attributes of every chip and object that covers it.
void Map::fillAttributes(const MapCells& cells) {
  mAttributes.resize(2 * mWidth, 2 * mHeight);
  CoveredSquares covered(*this);
  for (int x = 0; x < mWidth; ++x) {
    for (int y = 0; y < mHeight; ++y) {
      const MapCell& cell = cells(x, y);
      if (cell.collision) {
        const auto bits = static_cast<std::uint8_t>(cell.collision->group->attributes);
        const CollisionChip& chip = *cell.collision->chip;
        if (chip.leftBottom) {
          mAttributes(2 * x, 2 * y) |= bits;
        }
        if (chip.rightBottom) {
          mAttributes(2 * x + 1, 2 * y) |= bits;
        }
        if (chip.leftTop) {
          mAttributes(2 * x, 2 * y + 1) |= bits;
        }
        if (chip.rightTop) {
          mAttributes(2 * x + 1, 2 * y + 1) |= bits;
        }
      }
      const MapObjectStatic* object = staticPart(cell.form);
      // An object without flags blocks nothing, so its shapes are not even measured and cannot
      // halt the load.
      if (object && object->flags() != 0) {
        const auto bits = static_cast<std::uint8_t>(object->flags());
        for (const MapObjectSquare& square : covered.of(*cell.form->object)) {
          // Squares are offsets from the cell's lower-left half cell and may reach into
          // neighbouring cells: square (-1, 0) of cell (3, 2) lands on half cell (5, 4). Those
          // beyond the map's edge are dropped.
          const int hx = 2 * x + square.x;
          const int hy = 2 * y + square.y;
          if (hx >= 0 && hx < 2 * mWidth && hy >= 0 && hy < 2 * mHeight) {
            mAttributes(hx, hy) |= bits;
          }
        }
      }
    }
  }
}

void Map::buildCollision(const MapCells& cells) {
  mCollision.reset(mWidth, mHeight);
  for (int x = 0; x < mWidth; ++x) {
    for (int y = 0; y < mHeight; ++y) {
      const CollisionEntry* entry = cells(x, y).collision;
      if (!entry) {
        continue;
      }
      const CollisionGroup& group = *entry->group;
      for (const GridSegment& edge : entry->chip->edges) {
        mCollision.addWall(edge, x, y, group.bottom, group.top, group.attributes);
      }
      for (const Shape& shape : entry->chip->shapes) {
        // Moved as a copy, because the chip's shape is shared by every cell that uses the chip.
        Shape placed = shape;
        placed.translate(cellCentre(x, y));
        mCollision.addShape(placed, group.bottom, group.top, group.attributes);
      }
    }
  }
  // Static map objects block only through their flags.
  for (int x = 0; x < mWidth; ++x) {
    for (int y = 0; y < mHeight; ++y) {
      const MapObjectStatic* object = staticPart(cells(x, y).form);
      if (!object || object->flags() == 0) {
        continue;
      }
      // Copies again, gathered from the model's own shape and the object's listed ones, so the
      // translation below leaves the shared definition untouched. Each shape brings its own
      // heights, where chips take their group's.
      std::vector<CollisionShape> shapes;
      if (const ::Model* model = object->model()) {
        const CollisionShape own = model->collisionShape(0.f);
        if (!own.isEmpty()) {
          shapes.push_back(own);
        }
      }
      shapes.insert(shapes.end(), object->collision().begin(), object->collision().end());
      for (CollisionShape& shape : shapes) {
        shape.translate(cellCentre(x, y));
        mCollision.addShape(shape, shape.bottom, shape.top, object->flags());
      }
    }
  }
  // Comes after the last wall and shape has been added.
  mCollision.finishBuild();
}

void Map::placeObjects(const MapCells& cells) {
  for (int x = 0; x < mWidth; ++x) {
    for (int y = 0; y < mHeight; ++y) {
      const MapObjectForm* form = cells(x, y).form;
      if (!form || !form->object) {
        continue;
      }
      // Shell objects are only noted here with their cell; nothing is drawn or made to collide for
      // them.
      if (form->object->shell()) {
        mPlacements.push_back(MapPlacement{form, x, y});
        continue;
      }
      const MapObjectStatic* object = form->object->staticParameter();
      if (!object) {
        continue;
      }
      StaticMapObject placed;
      placed.model = object->model();
      // Affects drawing only: the object's flags and listed collision shapes have already been
      // applied.
      if (!placed.model) {
        GameLib::cout << object->path() << ": no model \"" << object->modelName() << "\"; map object \""
                      << form->object->name() << "\" is not drawn" << GameLib::endl;
        continue;
      }
      const Vector2 centre = cellCentre(x, y);
      placed.state.translate(centre.x, centre.y, 0.f);
      if (form->hasMaterials) {
        placed.state.combine(form->materials);
      }
      // draw adds this offset to the time, so copies of one object need not animate in step.
      if (object->randomTime > 0.f) {
        placed.timeOffset = RandomUtil::generator().getFloat(object->randomTime);
      }
      mStaticObjects.push_back(placed);
    }
  }
}

Math::Rectangle Map::bounds() const {
  return Math::Rectangle(0.f, 0.f, cellSize * static_cast<float>(mWidth), cellSize * static_cast<float>(mHeight));
}

Vector2 Map::centre() const {
  return Vector2(cellSize * static_cast<float>(mWidth) * 0.5f, cellSize * static_cast<float>(mHeight) * 0.5f);
}

Vector2 Map::cellCentre(int x, int y) {
  return Vector2((static_cast<float>(x) + 0.5f) * cellSize, (static_cast<float>(y) + 0.5f) * cellSize);
}

// A point must exist: a missing one halts, with the requester at the head of the message.
Vector2 Map::pointPosition(int number, std::string_view requester) const {
  const auto found = mPoints.find(number);
  if (found == mPoints.end()) {
    const std::string message = std::string(requester) + ": point " + std::to_string(number) + " is not on the map" +
                                (mName.empty() ? std::string() : " " + mName);
    HALT(message.c_str());
  }
  return cellCentre(found->second.x, found->second.y);
}

// Keeps the point at least 400 units from the left and right edges and 300 from the bottom and
// top. On a map too small for that the limits cross, which std::clamp does not allow, so the
// middle is taken: width 600 gives low 400, high 200, result 300.
Vector2 Map::clampView(const Vector2& point) const {
  const Math::Rectangle area = bounds();
  auto clampAxis = [](float value, float low, float high) {
    return low > high ? (low + high) * 0.5f : std::clamp(value, low, high);
  };
  return Vector2(clampAxis(point.x, area.min.x + 400.f, area.max.x - 400.f),
                 clampAxis(point.y, area.min.y + 300.f, area.max.y - 300.f));
}

void Map::draw(float time) const {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  const DrawState plain;
  for (int i = 0; i < mScene.objectCount(); ++i) {
    mScene.drawObject(mScene.object(i), plain, time);
  }
  // The scene objects' queued drawing is flushed before the chip layers are drawn.
  renderer.flushQueues();
  for (const auto& layer : mLayerModels) {
    layer->draw();
  }
  for (const StaticMapObject& object : mStaticObjects) {
    object.model->draw(object.state, time + object.timeOffset);
  }
}

bool Map::overlaps(const CollisionShape& shape) const {
  MapContacts found;
  // 15 is all four attribute bits (1 + 2 + 4 + 8), so any kind of obstacle counts. The contacts
  // are collected only because collide takes them, then dropped.
  return collide(shape, 15, &found);
}

// Returns an offset from the mover, not a unit direction: straight to the target when the line is
// clear or either end is off the grid, else to a waypoint of a route. A zero vector means no
// route, or no waypoint in clear line.
Vector2 Map::steer(const Vector2& target, const Vector2& from, int flags) const {
  if (lineClear(from, target, flags)) {
    return target - from;
  }
  const HalfCell start = HalfCell::of(from);
  const HalfCell goal = HalfCell::of(target);
  // Used only for its extent; every route map is built from the same attribute grid.
  const RouteCosts& grid = mRouteMaps[0].costs();
  if (!grid.contains(start.row, start.column) || !grid.contains(goal.row, goal.column)) {
    return target - from;
  }
  // The mover's own map first: wall only without pits, else with or without
  // water; then the maps that block less.
  const int own = (flags & 2) == 0 ? 1 : (flags & 4) != 0 ? 7 : 3;
  RoutePath path;
  int length = 0;
  // Flags 7 try masks 7, 3, 1 and stop at the first that yields a route. routeMap halts on an
  // unknown mask, so maps for 1, 3 and 7 must exist.
  for (int mask : {own, 3, 1}) {
    length = routeMap(mask).route(goal, start, path);
    if (length > 0) {
      break;
    }
  }
  if (length == 0) {
    return Vector2();
  }
  int i = length;
  // Halves the index until a waypoint is in clear line: length 10 tries entries 5, 2, 1, 0. The
  // test after the body lets entry 0 have its turn. The mover's full flags are checked, even if
  // the route came from a map that blocks less.
  do {
    i /= 2;
    const Vector2 waypoint = path.cells[static_cast<std::size_t>(i)].centre();
    if (lineClear(from, waypoint, flags)) {
      return waypoint - from;
    }
  } while (i > 0);
  return Vector2();
}

// Takes half-cell indices, unlike areaAt, which takes whole cells. Outside the map there are no
// attributes.
int Map::attributesAt(int halfX, int halfY) const {
  if (halfX < 0 || halfY < 0 || halfX >= mAttributes.width() || halfY >= mAttributes.height()) {
    return 0;
  }
  return mAttributes(halfX, halfY);
}

// Outside the map gives -1, the same as a cell without an area.
int Map::areaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= mAreaGrid.width() || y >= mAreaGrid.height()) {
    return -1;
  }
  return mAreaGrid(x, y);
}

const RouteMap& Map::routeMap(int mask) const {
  for (const RouteMap& routes : mRouteMaps) {
    if (routes.mask() == mask) {
      return routes;
    }
  }
  const std::string message = "no route map of mask " + std::to_string(mask);
  HALT(message.c_str());
}

} // namespace Map2D
