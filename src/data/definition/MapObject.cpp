#include "data/definition/MapObject.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"

#include <algorithm>
#include <cmath>

using GameLib::Math::Vector2;

namespace {

constexpr float halfCell = 16.f;
// A square counts as covered when the shape overlaps it shrunk by a tenth of
// a cell on every side, so that a shape merely touching it does not.
constexpr float squareMargin = 3.2f;

// The half cells that a shape around the centre of cell (0, 0) overlaps.
void addSquares(const CollisionShape& placedShape, std::vector<MapObjectSquare>& squares) {
  Shape shape = placedShape;
  shape.translate(Vector2(halfCell, halfCell));
  Vector2 min;
  Vector2 max;
  if (!shape.bounds(min, max)) {
    return;
  }
  const int x0 = static_cast<int>(std::floor(min.x / halfCell));
  const int x1 = static_cast<int>(std::floor(max.x / halfCell));
  const int y0 = static_cast<int>(std::floor(min.y / halfCell));
  const int y1 = static_cast<int>(std::floor(max.y / halfCell));
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      Shape square;
      const float left = static_cast<float>(x) * halfCell;
      const float bottom = static_cast<float>(y) * halfCell;
      square.setRectangle(Math::Rectangle(left + squareMargin, bottom + squareMargin, left + halfCell - squareMargin,
                                          bottom + halfCell - squareMargin));
      const MapObjectSquare found{x, y};
      if (Shape::overlapsShape(shape, square) && std::find(squares.begin(), squares.end(), found) == squares.end()) {
        squares.push_back(found);
      }
    }
  }
}

} // namespace

void MapObjectStatic::read(const NmlElement& element) {
  const MyString path = "arc/picture/mapObject/" + RecordReading::requiredText(element, "model") + ".txt";
  const NmlValue* modelName = element.attribute("model")->value(1);
  if (!modelName) {
    RecordReading::haltAt(element, "\"model\" needs a file and a model name");
  }
  mModelName = modelName->text;
  if (path != mPath) {
    mPath = path;
    GameLib::FileIO::RequestOrigin scope(element.attribute("model")->describe());
    mContainer.load(mPath.c_str());
  }
  mCollision.clear();
  mCollision.resize(static_cast<std::size_t>(element.childCount("collision")));
  std::size_t i = 0;
  for (auto c = element.children("collision"); c; ++c) {
    mCollision[i++].read(*c);
  }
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
    if (f->childCount("materials") > 0) {
      form.hasMaterials = true;
      form.materials.load(*f->child("materials"));
    } else if (f->attributeCount("angle") > 0) {
      form.angle = f->attribute("angle")->getFloat(0);
    }
    if (!mShell && mStatic) {
      for (const CollisionShape& shape : mStatic->collision()) {
        addSquares(shape, form.squares);
      }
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
