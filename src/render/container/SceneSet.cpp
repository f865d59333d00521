/*
 * Keeps containers and the timed objects that draw their models, each in an owning vector with a
 * name map beside it that holds plain pointers. Containers are loaded before objects, because an
 * object finds its model through the container index. An object's local time is the clock minus
 * its start time, and both drawing and expiry work from that difference. With draw called before
 * update, an object inserted with age 0 and duration 3 is drawn at local times 0, 1 and 2, then
 * removed.
 */
#include "render/container/SceneSet.h"

#include "file/nml/NmlElement.h"
#include "render/container/ContainerReading.h"
#include "render/container/Model.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

#include <algorithm>

// Objects go before containers, since each object holds a bare pointer to a model inside a
// container. Each index is emptied before the vector its pointers lead into.
void SceneSet::clear() {
  mClock = 0.f;
  mObjectIndex.clear();
  mObjects.clear();
  mContainerIndex.clear();
  mContainers.clear();
}

void SceneSet::loadFile(const char* path) {
  clear();
  NmlElement root;
  root.load(path);
  load(root, ContainerReading::folderOf(path));
}

void SceneSet::load(const NmlElement& element, const MyString& folder) {
  for (auto child = element.children("container"); child; ++child) {
    const MyString name = ContainerReading::name(*child);
    MyString path;
    // "file" wins when both attributes are present; "path" is not joined to the folder.
    if (child->attributeCount("file") != 0) {
      path = folder + ContainerReading::text(*child, "file");
    } else if (child->attributeCount("path") != 0) {
      path = ContainerReading::text(*child, "path");
    }
    addContainer(name, path.c_str());
  }
  for (auto child = element.children("object"); child; ++child) {
    DrawState materials;
    if (child->childCount("materials") != 0) {
      materials.load(*child->child("materials"));
    }
    const MyString name = ContainerReading::name(*child);
    const Model* model = nullptr;
    if (child->attributeCount("model") != 0) {
      const NmlAttribute* attribute = child->attribute("model");
      const NmlValue* containerName = attribute->value(0);
      const NmlValue* modelName = attribute->value(1);
      // Both values are needed: the first picks the container, the second the model in it. If
      // either lookup fails, the object is still inserted with a null model, so it can be found by
      // name and is counted.
      if (containerName && modelName) {
        auto container = mContainerIndex.find(std::string_view(containerName->text));
        if (container != mContainerIndex.end()) {
          model = container->second->model(modelName->text);
        }
      }
      if (!model) {
        GameLib::cout << attribute->describe().c_str() << ": no such container and model; the object draws nothing"
                      << GameLib::endl;
      }
    }
    insertObject(model, materials, name, 0.f, 0.f);
  }
}

void SceneSet::addContainer(std::string_view name, const char* path) {
  mContainers.push_back(std::make_unique<Container>());
  Container* container = mContainers.back().get();
  // The first container with a name keeps it. A later one with the same name is still loaded and
  // owned, but the name does not lead to it.
  if (mContainerIndex.find(name) == mContainerIndex.end()) {
    mContainerIndex.emplace(MyString(name), container);
  }
  container->load(path);
}

void SceneSet::addObject(std::string_view objectName, std::string_view containerName, std::string_view modelName,
                         const DrawState& materials, float age, float duration) {
  const Model* model = nullptr;
  auto container = mContainerIndex.find(containerName);
  if (container != mContainerIndex.end()) {
    model = container->second->model(modelName);
  }
  insertObject(model, materials, objectName, age, duration);
}

void SceneSet::insertObject(const Model* model, const DrawState& materials, std::string_view objectName, float age,
                            float duration) {
  auto object = std::make_unique<SceneObject>();
  // At clock 10 an age of 3 gives start time 7, so the object is first drawn at local time 3; an
  // age of -5 gives 15, and its local time stays negative until the clock gets there.
  object->startTime = mClock - age;
  object->model = model;
  object->duration = duration;
  object->materials = materials;
  // Unnamed objects and those whose name is taken live in the list alone. They do not inherit the
  // name when its holder is removed.
  if (!objectName.empty() && mObjectIndex.find(objectName) == mObjectIndex.end()) {
    mObjectIndex.emplace(MyString(objectName), object.get());
  }
  mObjects.push_back(std::move(object));
}

void SceneSet::removeObject(const SceneObject* object) {
  // The index is searched by pointer because an object does not store its name. Its entry must go
  // before the object is destroyed, or the map would keep a dangling pointer.
  for (auto it = mObjectIndex.begin(); it != mObjectIndex.end();) {
    it = it->second == object ? mObjectIndex.erase(it) : std::next(it);
  }
  mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                [object](const std::unique_ptr<SceneObject>& o) { return o.get() == object; }),
                 mObjects.end());
}

void SceneSet::removeNamedObject(std::string_view name) {
  auto it = mObjectIndex.find(name);
  if (it != mObjectIndex.end()) {
    removeObject(it->second);
  }
}

void SceneSet::update() {
  mClock += 1.f;
  bool removedAny = false;
  // The first pass only drops index entries, while the objects still exist to be compared. The
  // erase below repeats the same test at the same clock, so it removes exactly those objects.
  for (const std::unique_ptr<SceneObject>& object : mObjects) {
    if (object->duration > 0.f && mClock - object->startTime >= object->duration) {
      for (auto it = mObjectIndex.begin(); it != mObjectIndex.end();) {
        it = it->second == object.get() ? mObjectIndex.erase(it) : std::next(it);
      }
      removedAny = true;
    }
  }
  if (removedAny) {
    mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                  [this](const std::unique_ptr<SceneObject>& o) {
                                    return o->duration > 0.f && mClock - o->startTime >= o->duration;
                                  }),
                   mObjects.end());
  }
}

void SceneSet::draw() const {
  const DrawState parent;
  for (const std::unique_ptr<SceneObject>& object : mObjects) {
    drawObject(*object, parent, mClock);
  }
}

void SceneSet::drawObject(const SceneObject& object, const DrawState& parent, float time) const {
  if (!isAlive(object, time) || !object.model) {
    return;
  }
  // Working on a copy keeps one object's materials from reaching the next object drawn under the
  // same parent.
  DrawState state = parent;
  state.combine(object.materials);
  object.model->draw(state, time - object.startTime);
}

// An object whose start lies in the future counts as alive, as its negative local time is below
// any positive duration.
bool SceneSet::isAlive(const SceneObject& object, float time) {
  return object.duration <= 0.f || time - object.startTime < object.duration;
}

const SceneObject* SceneSet::findObject(std::string_view name) const {
  auto it = mObjectIndex.find(name);
  return it == mObjectIndex.end() ? nullptr : it->second;
}

const Container* SceneSet::findContainer(std::string_view name) const {
  auto it = mContainerIndex.find(name);
  return it == mContainerIndex.end() ? nullptr : it->second;
}
