#ifndef GAMELIB_GRAPHICS_TEXTURE_H
#define GAMELIB_GRAPHICS_TEXTURE_H

// A texture from a ".tga" file. create returns at once: the kit's file loader
// reads the file (loose files, then archives), a worker decodes it, and the
// main thread uploads it the first time isReady is asked after the decode.
// The image sits at texel (0, 0) of a power-of-two surface, v = 0 on its top
// row; the rest of the surface is transparent black. Addressing wraps.
//
// A file that is not a TGA the kit reads (types 1, 2, 3, 9, 10, 11; 8, 15,
// 16, 24 or 32 bits), or is cut short, makes the texture failed: isError
// true, isReady false for good, with one debug line naming the file. A file
// found nowhere follows the file loader's missing-file rule.
//
// A shared handle: copies refer to one texture, freed with its last holder;
// it may be dropped while still loading.

#include <memory>

namespace GameLib::Graphics {

class Texture {
public:
  Texture() = default; // empty handle: binds the default opaque white texture

  static Texture create(const char* fileName);

  // True once decoded and uploaded (performs the upload on the main thread;
  // const like isError: the upload is the shared texture's, not the handle's).
  bool isReady() const;
  // True once the file turned out not to decode.
  bool isError() const;

  // Surface size (powers of two); 0 until the image is decoded.
  int width() const;
  int height() const;
  // The image's own size; 0 until decoded.
  int imageWidth() const;
  int imageHeight() const;

  // A number unique to this texture (0 for an empty handle); also the order
  // used by operator<, so that an empty handle sorts first.
  unsigned serial() const;

  void release();
  explicit operator bool() const { return mImpl != nullptr; }
  bool operator==(const Texture& other) const { return mImpl == other.mImpl; }
  bool operator<(const Texture& other) const { return serial() < other.serial(); }

  struct Impl;

private:
  explicit Texture(std::shared_ptr<Impl> impl) : mImpl(std::move(impl)) {}
  std::shared_ptr<Impl> mImpl;
  friend class Manager;
  friend struct TextureAccess;
};

} // namespace GameLib::Graphics

#endif
