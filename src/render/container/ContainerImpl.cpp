/*
 * Loads a container file into per-kind lists that own their objects and index them by name. The
 * document is read from top to bottom, and a reader either returns the entry already known under a
 * name or defines it. An include loads a child container recursively, and extern elements lend
 * entries between parent and child as unowned references. Document order therefore matters: a name
 * must be read before an extern asks for it.
 */
#include "render/container/ContainerImpl.h"

#include "file/nml/NmlElement.h"
#include "render/container/Container.h"
#include "render/container/ContainerReading.h"
#include "util/text/StringUtil.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"

#include <set>

// A root is its own parent, which is how the walks up the include chain find their end.
ContainerImpl::ContainerImpl() : mParent(this) {}

ContainerImpl::ContainerImpl(ContainerImpl* parent) : mParent(parent) {}

ContainerImpl::~ContainerImpl() {
  // Included containers may refer into this one, never the other way
  // round for owned data: they go first. Models go before the batches,
  // textures and materials they use.
  while (!mChildren.empty()) {
    // Last include first: a later one may have imported entries that an earlier one lent to this
    // container.
    mChildren.pop_back();
  }
  mModels.clear();
  mBatches.clear();
  mTextures.clear();
  mMaterials.clear();
  mAnimations.clear();
  mCollisions.clear();
}

void ContainerImpl::checkIncludeChain() const {
  int depth = 0;
  for (const ContainerImpl* c = this; c->mParent != c; c = c->mParent) {
    ++depth;
    const ContainerImpl* ancestor = c->mParent;
    // Paths are compared as text; a chain that never repeats one stops at the 33rd ancestor. If a
    // includes b and b includes a, the second a matches the root, and the message lists a, b, a.
    if (ancestor->mPath == mPath || depth > maxIncludeDepth) {
      MyString chain = mPath;
      for (const ContainerImpl* a = mParent;; a = a->mParent) {
        chain = a->mPath + " -> " + chain;
        if (a->mParent == a || a->mPath == mPath) {
          break;
        }
      }
      const char* what = ancestor->mPath == mPath ? "container include cycle: " : "container includes nest too deep: ";
      // The include that asks for this file (see include).
      const std::string& origin = GameLib::FileIO::RequestOrigin::current();
      GameLib::halt(__FILE__, __LINE__, ((origin.empty() ? MyString() : origin + ": ") + what + chain).c_str());
    }
  }
}

void ContainerImpl::load(const char* path) {
  mPath = path;
  mFolder = ContainerReading::folderOf(mPath);
  // Needs mPath, and must come before the parse: a file that includes itself would otherwise load
  // without end.
  checkIncludeChain();
  NmlElement root;
  root.load(path);
  readTopLevel(root);
  checkNextChains(root);
}

void ContainerImpl::readTopLevel(const NmlElement& root) {
  for (const NmlElement* element = root.firstChild(); element; element = element->nextInDocument()) {
    const MyString& name = element->name();
    if (name == "extern") {
      // In a root, mParent is this container itself, and the import would append its own entries a
      // second time.
      if (mParent != this) {
        // The parent is still being read, so it can lend only what stands above the include. A
        // name it defines further down is entered here without an object.
        importFrom(*mParent, *element);
      }
    } else if (name == "texture") {
      readTexture(*element);
    } else if (name == "materials") {
      readMaterials(*element);
    } else if (name == "collision") {
      readCollision(*element);
    } else if (name == "animation") {
      readAnimation(*element);
    } else if (name == "batch") {
      readBatch(*element);
    } else if (name == "model") {
      readModel(*element);
    } else if (name == "include") {
      include(*element);
    }
  }
}

void ContainerImpl::include(const NmlElement& element) {
  const MyString path = ContainerReading::pathOrFile(element, mFolder);
  if (path.empty()) {
    GameLib::halt(__FILE__, __LINE__, (element.describe() + ": an include needs \"path\" or \"file\"").c_str());
  }
  mChildren.push_back(std::unique_ptr<ContainerImpl>(new ContainerImpl(this)));
  ContainerImpl& child = *mChildren.back();
  {
    // The origin covers this load only; checkIncludeChain reads it to name the include in its
    // message.
    GameLib::FileIO::RequestOrigin scope(element.describe());
    child.load(path.c_str());
  }
  if (element.childCount("extern") != 0) {
    importFrom(child, *element.child("extern"));
  }
}

namespace {

template <class T>
void importNames(ContainerList<T>& target, const ContainerList<T>& source, const NmlElement& externElement,
                 const char* key, const MyString& sourcePath) {
  for (auto attribute = externElement.attributes(key); attribute; ++attribute) {
    for (const NmlValue* value = attribute->values().first(); value; value = value->next) {
      T* object = source.find(value->text);
      if (!object) {
        GameLib::cout << externElement.describe().c_str() << ": " << sourcePath.c_str() << " has no " << key << " \""
                      << value->text.c_str() << "\"" << GameLib::endl;
      }
      // A missing name is still entered, with null, and then blocks a later definition of that
      // name here. If the name is already indexed, the index keeps its entry and the object only
      // joins the list.
      target.addReference(value->text, object);
    }
  }
}

} // namespace

void ContainerImpl::importFrom(const ContainerImpl& source, const NmlElement& externElement) {
  importNames(mTextures, source.mTextures, externElement, "texture", source.mPath);
  importNames(mModels, source.mModels, externElement, "model", source.mPath);
  importNames(mBatches, source.mBatches, externElement, "batch", source.mPath);
  importNames(mMaterials, source.mMaterials, externElement, "materials", source.mPath);
  importNames(mAnimations, source.mAnimations, externElement, "animation", source.mPath);
}

void ContainerImpl::checkNextChains(const NmlElement& root) const {
  for (int i = 0; i < mModels.count(); ++i) {
    // A fresh set for each starting model. When a leads to b, b to c and c back to b, the walk
    // from a stops at the second b, and the message names a and b.
    std::set<const Model*> visited;
    for (const Model* model = mModels.at(i); model; model = model->next()) {
      if (!visited.insert(model).second) {
        // A model an include lent has its place in the include's file.
        const NmlPlace place = mModels.isOwned(i) ? root.placeOf(mModels.at(i)->sourcePosition()) : NmlPlace();
        const MyString message = nmlLocation(mPath, place) + ": the \"next\" chain of model \"" +
                                 mModels.at(i)->name() + "\" comes back to model \"" + model->name() + "\"";
        GameLib::halt(__FILE__, __LINE__, message.c_str());
      }
    }
  }
}

Model* ContainerImpl::readModel(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mModels.has(name)) {
    return mModels.find(name);
  }
  // Entered before it is read: a nested element of the same name then finds this model instead of
  // defining another, and nested models come later in the list, so clear deletes them first.
  Model* model = mModels.addOwned(name, std::make_unique<Model>(*this));
  model->setName(name);
  model->read(element, mFolder);
  return model;
}

Texture* ContainerImpl::readTexture(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mTextures.has(name)) {
    return mTextures.find(name);
  }
  Texture* texture = mTextures.addOwned(name, std::make_unique<Texture>());
  texture->read(element, mFolder);
  return texture;
}

Batch* ContainerImpl::readBatch(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mBatches.has(name)) {
    return mBatches.find(name);
  }
  // Reading a batch can add to this container's textures and materials, and leaves the batch
  // holding plain pointers to those entries.
  Batch* batch = mBatches.addOwned(name, std::make_unique<Batch>(*this));
  batch->read(element, mFolder);
  return batch;
}

DrawState* ContainerImpl::readMaterials(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mMaterials.has(name)) {
    return mMaterials.find(name);
  }
  DrawState* materials = mMaterials.addOwned(name, std::make_unique<DrawState>());
  materials->load(element);
  return materials;
}

SharedPtr<Animation>* ContainerImpl::readAnimation(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mAnimations.has(name)) {
    return mAnimations.find(name);
  }
  // The list owns a holder with one share of the animation. An import lends a pointer to this
  // holder, while animation() hands out a share of its own.
  SharedPtr<Animation>* holder = mAnimations.addOwned(name, std::make_unique<SharedPtr<Animation>>(new Animation()));
  (*holder)->read(element);
  return holder;
}

ContainerCollision* ContainerImpl::readCollision(const NmlElement& element) {
  const MyString name = ContainerReading::name(element);
  if (!name.empty() && mCollisions.has(name)) {
    return mCollisions.find(name);
  }
  ContainerCollision* collision = mCollisions.addOwned(name, std::make_unique<ContainerCollision>());
  collision->shape.read(*element.child("solid"));
  if (element.childCount("bool") != 0) {
    collision->active.read(*element.child("bool"));
  }
  return collision;
}

SharedPtr<Animation> ContainerImpl::animation(std::string_view name) const {
  SharedPtr<Animation>* holder = mAnimations.find(name);
  return holder ? *holder : SharedPtr<Animation>();
}

ResourceTraits<ContainerImpl>::Handle ResourceTraits<ContainerImpl>::load(const char* name) {
  // Goes to create rather than Container::load, which would ask the cache for the same path again.
  return Container::create(name);
}
