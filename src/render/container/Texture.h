#ifndef QM_RENDER_CONTAINER_TEXTURE_H
#define QM_RENDER_CONTAINER_TEXTURE_H

// A container's texture: a TGA file shared through the resource manager's
// texture cache. It may report a declared size instead of its real one, so
// that meshes can be built before the file is decoded. Width and height are
// the declared size when it is set, else the kit texture's power-of-two
// surface size (0 until decoded).

#include "util/container/MyString.h"

#include "GameLib/Graphics/Texture.h"

class NmlElement;

class Texture {
public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A "texture" element: "path" (taken unchanged) or else "file" (relative
  // to folder), then the optional "size" w, h, each rounded up to a power of
  // two. With neither "path" nor "file" the texture stays empty. A file that
  // is missing or does not decode halts naming the element too.
  void read(const NmlElement& element, const MyString& folder);

  // Releases the current file, then acquires path + ".tga" from the texture
  // cache (the resource manager must exist).
  void load(const char* path);
  // Lets the file go; the declared size is cleared.
  void release();
  // Blocks until the file is decoded and uploaded, polling every 1 ms. A
  // file that does not decode halts naming it; an empty texture returns at
  // once.
  void wait();
  // Polls the kit texture once (the same halt as wait for a broken file).
  bool isReady();
  bool isLoading() const { return mLoading; }

  // The declared size (0: not declared); each value is rounded up to a
  // power of two.
  void setSize(int width, int height);
  bool hasDeclaredSize() const { return mWidthOverride != 0 && mHeightOverride != 0; }

  int width() const;
  int height() const;
  const GameLib::Graphics::Texture& handle() const { return mHandle; }
  // The file name given to the cache ("" when empty).
  const MyString& fileName() const { return mFileName; }
  // Where the texture element that named the file stands ("" for a texture
  // loaded by its path alone), for the messages of a file that fails.
  const MyString& origin() const { return mOrigin; }

  // 1, 2, 4, ...: the smallest power of two not below value (1 for values
  // below 1).
  static int roundUpToPowerOfTwo(int value);

private:
  void poll();

  int mWidthOverride = 0;
  int mHeightOverride = 0;
  bool mReady = false;
  bool mLoading = false;
  GameLib::Graphics::Texture mHandle;
  MyString mFileName;
  MyString mOrigin;
};

#endif
