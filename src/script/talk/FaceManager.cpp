#include "script/talk/FaceManager.h"

namespace {
FaceManager* gFaceManager = nullptr;
}

void FaceManager::create() {
  if (!gFaceManager) {
    gFaceManager = new FaceManager();
  }
}

void FaceManager::destroy() {
  delete gFaceManager;
  gFaceManager = nullptr;
}

FaceManager* FaceManager::instance() {
  return gFaceManager;
}
