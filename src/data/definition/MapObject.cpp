/*
 * Reads the objects a map can place and works out which half cells a static one covers. An object
 * holds either a Shell or a MapObjectStatic, and a list of forms that point back to it; findForm
 * turns a cell value of the map into such a form, and from there a caller reaches the object. The
 * pointers it returns lead into the object's own vector, so they hold only until that object is
 * read again.
 */
#include "data/definition/MapObject.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

using GameLib::Math::Vector2;

namespace {

constexpr float halfCell = 16.f;
// A square counts as covered when the shape overlaps it shrunk by a tenth of
// a cell on every side, so that a shape merely touching it does not.
constexpr float squareMargin = 3.2f;

// The half-cell index of a coordinate, saturated at the int range.
std::int64_t halfCellOf(float coordinate) { return Math::truncate(std::floor(coordinate / halfCell)); }

} // namespace

// Bounds each shape to a block of half cells, then tests the shrunken squares of that block one by
// one. A shape from -16 to 16 spans 0 to 32 after the shift; flooring 32 / 16 brings in a third
// column, but its square starts at 35.2 and is not covered.
int MapObjectStatic::coveredSquares(int mapHalfWidth, int mapHalfHeight, std::vector<MapObjectSquare>& squares) const {
  squares.clear();
  // A square as many half cells from its cell as the map is wide (or high),
  // or more, lands outside the map from every cell: those are never listed.
  const std::int64_t reachX = static_cast<std::int64_t>(mapHalfWidth) - 1;
  const std::int64_t reachY = static_cast<std::int64_t>(mapHalfHeight) - 1;
  std::unordered_set<std::uint64_t> listed;
  for (std::size_t i = 0; i < mCollision.size(); ++i) {
    Shape shape = mCollision[i];
    shape.translate(Vector2(halfCell, halfCell)); // about the centre of cell (0, 0)
    Vector2 min;
    Vector2 max;
    if (!shape.bounds(min, max)) {
      continue;
    }
    // Checked before the conversion to indexes, since the floor and the differences below mean
    // nothing for NaN or infinity.
    if (!std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) || !std::isfinite(max.y)) {
      squares.clear();
      return static_cast<int>(i);
    }
    const std::int64_t x0 = halfCellOf(min.x);
    const std::int64_t x1 = halfCellOf(max.x);
    const std::int64_t y0 = halfCellOf(min.y);
    const std::int64_t y1 = halfCellOf(max.y);
    if (x1 - x0 + 1 > mapHalfWidth || y1 - y0 + 1 > mapHalfHeight) {
      squares.clear();
      return static_cast<int>(i);
    }
    // For a map 10 half cells wide x stays within -9 to 9; a block partly beyond that is cut, not
    // rejected.
    for (std::int64_t x = std::max(x0, -reachX); x <= std::min(x1, reachX); ++x) {
      for (std::int64_t y = std::max(y0, -reachY); y <= std::min(y1, reachY); ++y) {
        Shape square;
        const float left = static_cast<float>(x) * halfCell;
        const float bottom = static_cast<float>(y) * halfCell;
        square.setRectangle(Math::Rectangle(left + squareMargin, bottom + squareMargin, left + halfCell - squareMargin,
                                            bottom + halfCell - squareMargin));
        if (!Shape::overlapsShape(shape, square)) {
          continue;
        }
        // The pair becomes one 64-bit key below. The casts to 32 unsigned bits matter for negative
        // indexes: y = -1 would otherwise fill the upper half with ones and hide x.
        const MapObjectSquare found{static_cast<int>(x), static_cast<int>(y)};
        // Shapes may overlap: each square once, in the order first met.
        if (listed.insert(static_cast<std::uint64_t>(static_cast<std::uint32_t>(found.x)) << 32 |
                          static_cast<std::uint32_t>(found.y))
                .second) {
          squares.push_back(found);
        }
      }
    }
  }
  return -1;
}

void MapObjectStatic::read(const NmlElement& element) {
  const MyString path = "arc/picture/mapObject/" + RecordReading::requiredText(element, "model") + ".txt";
  const NmlValue* modelName = element.attribute("model")->value(1);
  if (!modelName) {
    RecordReading::haltAt(element, "\"model\" needs a file and a model name");
  }
  mModelName = modelName->text;
  // The container is loaded again only when the file changes; the model name may change alone.
  if (path != mPath) {
    mPath = path;
    GameLib::FileIO::RequestOrigin scope(element.attribute("model")->describe());
    mContainer.load(mPath.c_str());
  }
  // Cleared before the resize, so that each shape is read into a fresh one with nothing left of an
  // earlier read.
  mCollision.clear();
  mCollision.resize(static_cast<std::size_t>(element.childCount("collision")));
  std::size_t i = 0;
  for (auto c = element.children("collision"); c; ++c) {
    mCollision[i++].read(*c);
  }
  // Reset first: a missing flag element must clear what an earlier read set.
  wall = pit = water = keepOut = false;
  if (element.childCount("flag") > 0) {
    const NmlElement* flag = element.child("flag");
    wall = flag->attributeCount("wall") > 0;
    pit = flag->attributeCount("pit") > 0;
    water = flag->attributeCount("water") > 0;
    keepOut = flag->attributeCount("keepOut") > 0;
  }
  randomTime = element.attributeCount("randomTime") > 0 ? element.attribute("randomTime")->getFloat(0) : 0.f;
}

int MapObjectStatic::flags() const { return (wall ? 1 : 0) | (pit ? 2 : 0) | (water ? 4 : 0) | (keepOut ? 8 : 0); }

void MapObject::read(const NmlElement& member) {
  mName = RecordReading::optionalText(member, "name");
  // Both are cleared before the choice, so an object read again never keeps a Shell and a static
  // part together. With an unknown Shell both stay null.
  mShell = nullptr;
  mStatic.reset();
  if (member.attributeCount("shell") > 0) {
    const MyString& shellName = RecordReading::requiredText(member, "shell");
    mShell = Services::require<SystemData>().shell.get(shellName.c_str());
    if (!mShell) {
      GameLib::cout << member.describe() << ": no Shell \"" << shellName << "\"; the object places nothing"
                    << GameLib::endl;
    }
  } else {
    mStatic = std::make_unique<MapObjectStatic>();
    mStatic->read(*member.child("staticParameter"));
  }

  mForms.clear();
  mForms.resize(static_cast<std::size_t>(member.childCount("form")));
  std::size_t i = 0;
  for (auto f = member.children("form"); f; ++f) {
    MapObjectForm& form = mForms[i++];
    form.object = this;
    f->attribute("position")->getInt2(form.column, form.row);
    // Materials win over an angle; an angle beside them is not read.
    if (f->childCount("materials") > 0) {
      form.hasMaterials = true;
      form.materials.load(*f->child("materials"));
    } else if (f->attributeCount("angle") > 0) {
      form.angle = f->attribute("angle")->getFloat(0);
    }
  }
}

const MapObjectForm* MapObject::findForm(const Database<MapObject>& list, int column, int row) {
  const MapObjectForm* found = nullptr;
  const int n = list.count();
  for (int i = 0; i < n; ++i) {
    for (const MapObjectForm& form : list.at(i).forms()) {
      if (form.column == column && form.row == row) {
        found = &form;
      }
    }
  }
  return found;
}
