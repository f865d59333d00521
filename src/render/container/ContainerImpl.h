#ifndef QM_RENDER_CONTAINER_CONTAINERIMPL_H
#define QM_RENDER_CONTAINER_CONTAINERIMPL_H

// A loaded scene-container file: named textures, materials, collisions,
// animations, batches and models, and the containers it includes. Game code
// holds one through a Container handle (Container.h).
//
// Top-level elements, in document order (other names are ignored):
//   texture{name; path|file; size w,h;}      materials{name; ...}
//   collision{name; solid{shape{} height b,t;} bool{...}}
//   animation{name; ...}   batch{name; ...}   model{name; ...}
//   include{path|file; extern{...}}          extern{texture; model; batch; materials; animation}
// File names inside are relative to the file's folder unless given as
// "path". The first definition of a name wins: a later element of that name
// is not read, and nested elements ("model" inside "model", "texture"
// inside "batch", ...) go through the same readers, so a nested named
// element refers to the entry when it exists and defines it otherwise.
//
// "include" loads a child container (at most 32 deep; a file already being
// loaded on the include chain halts as a cycle); only the names listed in
// the include's "extern" child become visible here. A top-level "extern" in
// an included file imports the including file's entries (in a root file it
// changes nothing). A name the other container lacks is entered with no
// object: looking it up gives nothing. Collisions are not imported.

#include "render/DrawState.h"
#include "render/animation/Animation.h"
#include "render/animation/BoolTrack.h"
#include "render/collision/CollisionShape.h"
#include "render/container/Batch.h"
#include "render/container/Model.h"
#include "render/container/Texture.h"
#include "util/container/MyString.h"
#include "util/container/ResourceCache.h"
#include "util/container/SharedPtr.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

// A container's "collision" element: a shape and when it is active.
struct ContainerCollision {
  CollisionShape shape;
  BoolTrack active; // constant true unless the element has "bool"
};

// One kind's entries: the objects the container owns, in reading order,
// references to entries of other containers (not owned), and the name index.
template <class T>
class ContainerList {
public:
  ContainerList() = default;
  ContainerList(const ContainerList&) = delete;
  ContainerList& operator=(const ContainerList&) = delete;
  ~ContainerList() { clear(); }

  // Whether the name is indexed (possibly with no object).
  bool has(std::string_view name) const { return mIndex.find(name) != mIndex.end(); }
  // The entry of the name, or null.
  T* find(std::string_view name) const {
    auto it = mIndex.find(name);
    return it == mIndex.end() ? nullptr : it->second;
  }
  // Appends an owned entry, indexed under name unless name is empty.
  T* addOwned(std::string_view name, std::unique_ptr<T> object) {
    T* raw = object.release();
    mEntries.push_back({raw, true});
    if (!name.empty()) {
      mIndex.emplace(MyString(name), raw);
    }
    return raw;
  }
  // Appends a reference (when there is an object) and indexes the name
  // unless it is indexed already.
  void addReference(std::string_view name, T* object) {
    if (object) {
      mEntries.push_back({object, false});
    }
    if (!has(name)) {
      mIndex.emplace(MyString(name), object);
    }
  }
  int count() const { return static_cast<int>(mEntries.size()); }
  T* at(int i) const { return mEntries[static_cast<std::size_t>(i)].object; }
  bool isOwned(int i) const { return mEntries[static_cast<std::size_t>(i)].owned; }
  // Deletes the owned entries, last first.
  void clear() {
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
      if (it->owned) {
        delete it->object;
      }
    }
    mEntries.clear();
    mIndex.clear();
  }

private:
  struct Entry {
    T* object;
    bool owned;
  };
  std::vector<Entry> mEntries;
  std::map<MyString, T*, std::less<>> mIndex;
};

class ContainerImpl {
public:
  // Include chains deeper than this halt.
  static constexpr int maxIncludeDepth = 32;

  // A root container (its own parent), empty.
  ContainerImpl();
  virtual ~ContainerImpl();
  ContainerImpl(const ContainerImpl&) = delete;
  ContainerImpl& operator=(const ContainerImpl&) = delete;

  // Parses the file and reads its top-level elements; then checks that no
  // "next" chain of its models runs in a circle (a halt naming the file and
  // the model).
  void load(const char* path);

  // Lookups by name: the entry, or null.
  Model* model(std::string_view name) const { return mModels.find(name); }
  Texture* texture(std::string_view name) const { return mTextures.find(name); }
  Batch* batch(std::string_view name) const { return mBatches.find(name); }
  DrawState* materials(std::string_view name) const { return mMaterials.find(name); }
  SharedPtr<Animation> animation(std::string_view name) const;
  ContainerCollision* collision(std::string_view name) const { return mCollisions.find(name); }

  const ContainerList<Model>& models() const { return mModels; }
  const ContainerList<Texture>& textures() const { return mTextures; }
  const ContainerList<Batch>& batches() const { return mBatches; }
  const ContainerList<DrawState>& materialList() const { return mMaterials; }
  const ContainerList<SharedPtr<Animation>>& animations() const { return mAnimations; }
  const ContainerList<ContainerCollision>& collisions() const { return mCollisions; }
  int childCount() const { return static_cast<int>(mChildren.size()); }
  const ContainerImpl& child(int i) const { return *mChildren[static_cast<std::size_t>(i)]; }
  const ContainerImpl* parent() const { return mParent; }
  // The file read ("" before load) and its folder (up to its last '/').
  const MyString& path() const { return mPath; }
  const MyString& folder() const { return mFolder; }

  // The element readers, shared by the top level and the nested elements of
  // models and batches (first definition wins; see above). Each returns the
  // entry the element names or defines, or null for a name entered with no
  // object.
  Model* readModel(const NmlElement& element);
  Texture* readTexture(const NmlElement& element);
  Batch* readBatch(const NmlElement& element);
  DrawState* readMaterials(const NmlElement& element);
  SharedPtr<Animation>* readAnimation(const NmlElement& element);
  ContainerCollision* readCollision(const NmlElement& element);

private:
  // A container included by parent.
  explicit ContainerImpl(ContainerImpl* parent);
  void readTopLevel(const NmlElement& root);
  void include(const NmlElement& element);
  // Imports the names of an "extern" element from source into this.
  void importFrom(const ContainerImpl& source, const NmlElement& externElement);
  void checkNextChains(const NmlElement& root) const;
  // How many containers are above this one on the include chain; halts
  // when this container's path is already on it or the chain is too deep.
  void checkIncludeChain() const;

  ContainerList<Model> mModels;
  ContainerList<Texture> mTextures;
  ContainerList<Batch> mBatches;
  ContainerList<DrawState> mMaterials;
  ContainerList<SharedPtr<Animation>> mAnimations;
  ContainerList<ContainerCollision> mCollisions;
  std::vector<std::unique_ptr<ContainerImpl>> mChildren;
  ContainerImpl* mParent;
  MyString mPath;
  MyString mFolder;
};

// The resource manager's container cache holds shared containers.
template <>
struct ResourceTraits<ContainerImpl> {
  using Handle = SharedPtr<ContainerImpl>;
  static Handle load(const char* name);
  static bool isEmpty(const Handle& handle) { return !handle; }
  static bool isSame(const Handle& a, const Handle& b) { return a.get() == b.get(); }
};

#endif
