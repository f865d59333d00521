#ifndef QM_DATA_DEFINITION_MAPOBJECT_H
#define QM_DATA_DEFINITION_MAPOBJECT_H

// One member of the map-object list "arc/picture/mapObject/list.txt": a
// thing a map places through its layer 5, either a unit made from a Shell
// or a static model with collision and floor attributes.
//   member{ name;
//           shell;                 a Shell name: the object is a unit of it;
//           staticParameter{       without "shell" (required then):
//             model file,name;     the model name of "arc/picture/mapObject/" + file + ".txt"
//             collision{shape{...} height bottom,top;} ...
//             flag{wall; pit; water; keepOut;}    optional: present = set
//             randomTime t; }                     optional, 0: draw times spread over [0, t)
//           form{ position c,r;    the layer-5 cell value that selects the form
//                 materials{...}   optional; without it:
//                 angle a; } ... } optional, degrees, 0
// A "shell" the Shell list lacks gives an object that places nothing.

#include "render/DrawState.h"
#include "render/collision/CollisionShape.h"
#include "render/container/Container.h"
#include "util/container/MyString.h"

#include <memory>
#include <vector>

class MapObject;
class NmlElement;
class Shell;
template <class T>
class Database;

// A half cell relative to the lower-left half cell of a form's cell.
struct MapObjectSquare {
  int x = 0;
  int y = 0;

  bool operator==(const MapObjectSquare& other) const { return x == other.x && y == other.y; }
};

class MapObjectStatic {
public:
  void read(const NmlElement& element);

  // The attribute bits of the flags: 1 wall, 2 pit, 4 water, 8 keepOut.
  int flags() const;
  // The container's model of that name, or null.
  const Model* model() const { return mContainer.model(mModelName); }

  const Container& container() const { return mContainer; }
  const MyString& path() const { return mPath; }
  const MyString& modelName() const { return mModelName; }
  const std::vector<CollisionShape>& collision() const { return mCollision; }
  // The half cells the collision shapes cover about a cell at the origin
  // (each half cell shrunk by a tenth of a cell on every side), for a map of
  // mapHalfWidth x mapHalfHeight half cells: those no cell of that map could
  // place inside it are left out, and each is listed once. Returns -1, or
  // the index of the first shape wider or taller than the map, or whose
  // bounds are not finite (the list is then empty).
  int coveredSquares(int mapHalfWidth, int mapHalfHeight, std::vector<MapObjectSquare>& squares) const;
  bool wall = false;
  bool pit = false;
  bool water = false;
  bool keepOut = false;
  float randomTime = 0.f;

private:
  Container mContainer;
  MyString mPath;
  MyString mModelName;
  std::vector<CollisionShape> mCollision;
};

class MapObjectForm {
public:
  int column = 0;
  int row = 0;
  const MapObject* object = nullptr;
  bool hasMaterials = false;
  DrawState materials;
  float angle = 0.f;
};

class MapObject {
public:
  MapObject() = default;
  MapObject(const MapObject&) = delete;
  MapObject& operator=(const MapObject&) = delete;

  void read(const NmlElement& member);

  // The form at a layer-5 position among every form of the list; the last
  // one read wins; null when none has it.
  static const MapObjectForm* findForm(const Database<MapObject>& list, int column, int row);

  const MyString& name() const { return mName; }
  const Shell* shell() const { return mShell; }
  const MapObjectStatic* staticParameter() const { return mStatic.get(); }
  const std::vector<MapObjectForm>& forms() const { return mForms; }

private:
  MyString mName;
  const Shell* mShell = nullptr;
  std::unique_ptr<MapObjectStatic> mStatic;
  std::vector<MapObjectForm> mForms;
};

#endif
