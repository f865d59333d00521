/*
 * Requests TGA images from the shared texture cache and tracks their arrival. A load only starts
 * the request; poll, run by isReady and wait, moves the state from loading to ready, so the flags
 * do not change by themselves. Size overrides stand in for the image's own size.
 */
#include "render/container/Texture.h"

#include "file/nml/NmlElement.h"
#include "render/container/ContainerReading.h"
#include "render/resource/ResourceManager.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"
#include "GameLib/Threading/Thread.h"

namespace {

ResourceCache<GameLib::Graphics::Texture>& textureCache() {
  return Services::require<ResourceManager>().textureCache();
}

} // namespace

Texture::~Texture() { release(); }

// Doubles from 1: 100 gives 128, 64 stays 64, and 0 or less gives 1. The bound stops the shift
// before it overflows int.
int Texture::roundUpToPowerOfTwo(int value) {
  int result = 1;
  while (result < value && result < (1 << 30)) {
    result <<= 1;
  }
  return result;
}

void Texture::read(const NmlElement& element, const MyString& folder) {
  if (element.attributeCount("path") != 0 || element.attributeCount("file") != 0) {
    const MyString origin = element.describe();
    GameLib::FileIO::RequestOrigin scope(origin);
    load(ContainerReading::pathOrFile(element, folder).c_str());
    // Set after load, whose release clears it.
    mOrigin = origin;
  }
  if (element.attributeCount("size") != 0) {
    int width = 0;
    int height = 0;
    element.attribute("size")->getInt2(width, height);
    // Also after load, which resets the overrides.
    setSize(width, height);
  }
}

void Texture::load(const char* path) {
  release();
  mFileName = MyString(path) + ".tga";
  mHandle = textureCache().acquire(mFileName.c_str());
  mLoading = true;
  mReady = false;
}

void Texture::release() {
  mReady = false;
  mLoading = false;
  // A texture that still holds a handle needs the ResourceManager service here, also when it is
  // destroyed.
  if (mHandle) {
    textureCache().release(mHandle);
  }
  mHandle = GameLib::Graphics::Texture();
  mFileName.clear();
  mOrigin.clear();
  mWidthOverride = 0;
  mHeightOverride = 0;
}

void Texture::poll() {
  if (!mLoading) {
    return;
  }
  if (!mHandle) {
    // The cache could not make a texture: nothing will ever arrive.
    mLoading = false;
    return;
  }
  if (mHandle.isReady()) {
    mReady = true;
    mLoading = false;
  } else if (mHandle.isError()) {
    const MyString message = "texture \"" + mFileName + "\" is not a TGA file the game can read" +
                             (mOrigin.empty() ? MyString() : ", asked for by " + mOrigin);
    GameLib::halt(__FILE__, __LINE__, message.c_str());
  }
}

void Texture::wait() {
  poll();
  // Ends on a ready image or a null handle; a failed one halts inside poll.
  while (mLoading) {
    GameLib::Threading::sleep(1);
    poll();
  }
}

bool Texture::isReady() {
  poll();
  return mReady;
}

void Texture::setSize(int width, int height) {
  // Each side is set on its own, and 0 gives it back to the image: (100, 0) means 128 by the
  // image's height.
  mWidthOverride = width != 0 ? roundUpToPowerOfTwo(width) : 0;
  mHeightOverride = height != 0 ? roundUpToPowerOfTwo(height) : 0;
}

int Texture::width() const { return mWidthOverride != 0 ? mWidthOverride : mHandle.width(); }

int Texture::height() const { return mHeightOverride != 0 ? mHeightOverride : mHandle.height(); }
