/*
 * Turns a list record into a path and loads its container at once or on the first model request,
 * keeping the path and origin through an unload so that a later request loads the same file again.
 */
#include "render/container/FoldingContainer.h"

#include "file/nml/NmlElement.h"
#include "render/container/ContainerReading.h"

#include "GameLib/FileIO/InFile.h"

void FoldingContainer::read(const NmlElement& member) {
  if (member.attributeCount("loadTiming") != 0) {
    const MyString timing = ContainerReading::text(member, "loadTiming");
    if (timing == "requested") {
      mOnRequest = true;
    } else if (timing == "atOnce") {
      mOnRequest = false;
    }
  }
  MyString path;
  const char* key = "file";
  if (member.attributeCount("file") != 0) {
    path = "arc/picture/foldingContainer/" + ContainerReading::text(member, "file") + ".txt";
  } else if (member.attributeCount("path") != 0) {
    key = "path";
    path = ContainerReading::text(member, "path");
  } else {
    // With neither key the earlier file stays in place, though a new loadTiming already applies.
    return;
  }
  mOrigin = member.attribute(key)->describe();
  if (path != mPath) {
    // A new file: the old container (if any) is let go.
    mContainer.release();
    mLoaded = false;
    mPath = path;
    if (!mOnRequest) {
      ensureLoaded();
    }
  }
}

void FoldingContainer::ensureLoaded() {
  if (!mLoaded) {
    // Set before the load, so one attempt is made until unload or a new path clears it.
    mLoaded = true;
    GameLib::FileIO::RequestOrigin scope(mOrigin);
    mContainer.load(mPath.c_str());
  }
}

Model* FoldingContainer::model(std::string_view name) {
  ensureLoaded();
  return mContainer.model(name);
}

void FoldingContainer::unload() {
  mLoaded = false;
  mContainer.release();
}

void FoldingContainer::unloadIfOnRequest() {
  if (mOnRequest) {
    unload();
  }
}
