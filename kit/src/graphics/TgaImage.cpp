// TGA decoding: the header and the data's length are checked here (the
// decoder reads zeros past the end of a cut file instead of failing), then
// stb_image decodes the pixels and turns bottom-up files top row first.
//
// TGA layout, in file order (little-endian):
//   0  id length            1  colour-map type (0 none, 1 present)
//   2  image type: 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
//   3  colour-map first entry (2)   5  colour-map length (2)
//   7  colour-map entry bits        8  x origin (2)   10  y origin (2)
//  12  width (2)   14  height (2)   16  bits per pixel
//  17  descriptor: bits 0-3 alpha bits, bit 5 set = top row first
//  18  id, then the colour map, then the pixels (run-length packets: a byte
//      n, then one pixel repeated (n & 127) + 1 times when n & 128, else
//      (n & 127) + 1 literal pixels)
#include "graphics/TgaImage.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_ASSERT(x) ((void)0)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>

namespace GameLib::Graphics {
namespace {

// Large enough for any texture the game ships; keeps a damaged header from
// asking for gigabytes.
constexpr int MAX_SIDE = 8192;

int read16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

} // namespace

int powerOfTwoAtLeast(int value) {
  int p = 1;
  while (p < value) {
    p <<= 1;
  }
  return p;
}

bool decodeTga(const std::uint8_t* data, std::size_t size, DecodedImage& image, std::string& error) {
  if (size < 18) {
    error = "not a TGA file (shorter than its header)";
    return false;
  }
  const int idLength = data[0];
  const int mapType = data[1];
  const int type = data[2];
  const int mapLength = read16(data + 5);
  const int mapBits = data[7];
  const int width = read16(data + 12);
  const int height = read16(data + 14);
  const int bits = data[16];
  const bool runLength = type >= 9;
  const int baseType = runLength ? type - 8 : type;
  if (mapType > 1 || (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)) {
    error = "not a TGA file of a supported type";
    return false;
  }
  if ((baseType == 1) != (mapType == 1)) {
    error = "not a TGA file (colour map and image type disagree)";
    return false;
  }
  if (baseType == 1 ? (bits != 8 && bits != 16) : (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)) {
    error = "unsupported TGA pixel size";
    return false;
  }
  if (baseType == 1 && mapBits != 8 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
    error = "unsupported TGA colour-map entry size";
    return false;
  }
  if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
    error = "TGA size out of range";
    return false;
  }
  const std::size_t pixelBytes = static_cast<std::size_t>((bits + 7) / 8);
  std::size_t offset = 18 + static_cast<std::size_t>(idLength);
  if (mapType == 1) {
    offset += static_cast<std::size_t>(mapLength) * static_cast<std::size_t>((mapBits + 7) / 8);
  }
  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!runLength) {
    if (offset > size || size - offset < pixelCount * pixelBytes) {
      error = "TGA file cut short";
      return false;
    }
  } else {
    std::size_t seen = 0;
    while (seen < pixelCount) {
      if (offset >= size) {
        error = "TGA file cut short";
        return false;
      }
      const int packet = data[offset++];
      const std::size_t count = static_cast<std::size_t>(packet & 127) + 1;
      const std::size_t bytes = (packet & 128) ? pixelBytes : count * pixelBytes;
      if (size - offset < bytes) {
        error = "TGA file cut short";
        return false;
      }
      offset += bytes;
      seen += count;
    }
  }

  int decodedWidth = 0, decodedHeight = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(std::min<std::size_t>(size, 0x7fffffff)),
                                          &decodedWidth, &decodedHeight, &channels, 4);
  if (!pixels || decodedWidth != width || decodedHeight != height) {
    stbi_image_free(pixels);
    error = "TGA data does not decode";
    return false;
  }
  image.imageWidth = width;
  image.imageHeight = height;
  image.surfaceWidth = powerOfTwoAtLeast(width);
  image.surfaceHeight = powerOfTwoAtLeast(height);
  image.rgba.assign(static_cast<std::size_t>(image.surfaceWidth) * image.surfaceHeight * 4, 0);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&image.rgba[static_cast<std::size_t>(y) * image.surfaceWidth * 4],
                pixels + static_cast<std::size_t>(y) * width * 4, static_cast<std::size_t>(width) * 4);
  }
  stbi_image_free(pixels);
  return true;
}

} // namespace GameLib::Graphics
