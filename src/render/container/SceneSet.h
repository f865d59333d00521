#ifndef QM_RENDER_CONTAINER_SCENESET_H
#define QM_RENDER_CONTAINER_SCENESET_H

// A small stage of named containers and timed objects, with its own clock
// (one frame per update). Each object draws one model of one of the set's
// containers, with its own materials, from its start time on and, when it
// has a duration, for that many frames.
//
// Scene file (nml): container{name; file (relative to the scene file) |
// path;} and object{name; model containerName,modelName; materials{...}}
// elements; objects are shown from the moment of loading, unlimited.

#include "render/DrawState.h"
#include "render/container/Container.h"
#include "util/container/MyString.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

class Model;
class NmlElement;

struct SceneObject {
  float startTime = 0.f;
  const Model* model = nullptr;
  float duration = 0.f; // 0 or less: unlimited
  DrawState materials;
};

class SceneSet {
public:
  SceneSet() = default;
  ~SceneSet() { clear(); }
  SceneSet(const SceneSet&) = delete;
  SceneSet& operator=(const SceneSet&) = delete;

  // Clock 0, every object deleted, every container released.
  void clear();
  // clear, then the file's "container" and "object" elements.
  void loadFile(const char* path);
  // The element's "container" and "object" children (nothing is cleared).
  void load(const NmlElement& element, const MyString& folder);

  void addContainer(std::string_view name, const char* path);
  // The model of the named container (none when either is missing), then
  // insertObject.
  void addObject(std::string_view objectName, std::string_view containerName, std::string_view modelName,
                 const DrawState& materials, float age, float duration);
  // An object started age frames ago (a negative age starts in the future).
  void insertObject(const Model* model, const DrawState& materials, std::string_view objectName, float age,
                    float duration);
  // Nothing when no object has the name.
  void removeNamedObject(std::string_view name);

  // clock += 1, then objects whose duration has run out are removed.
  void update();
  // Every object at the current clock under a default state.
  void draw() const;
  void drawAndUpdate() {
    draw();
    update();
  }
  // Draws one object at time t under the parent state.
  void drawObject(const SceneObject& object, const DrawState& parent, float time) const;
  static bool isAlive(const SceneObject& object, float time);

  float clock() const { return mClock; }
  int objectCount() const { return static_cast<int>(mObjects.size()); }
  const SceneObject& object(int i) const { return *mObjects[static_cast<std::size_t>(i)]; }
  // The named object or container, or null.
  const SceneObject* findObject(std::string_view name) const;
  const Container* findContainer(std::string_view name) const;
  int containerCount() const { return static_cast<int>(mContainers.size()); }

private:
  void removeObject(const SceneObject* object);

  std::vector<std::unique_ptr<Container>> mContainers;
  std::map<MyString, Container*, std::less<>> mContainerIndex;
  std::vector<std::unique_ptr<SceneObject>> mObjects;
  std::map<MyString, SceneObject*, std::less<>> mObjectIndex;
  float mClock = 0.f;
};

#endif
