#ifndef GAMELIB_GRAPHICS_TGAIMAGE_H
#define GAMELIB_GRAPHICS_TGAIMAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GameLib::Graphics {

struct DecodedImage {
  int imageWidth = 0, imageHeight = 0;
  // Powers of two at least as large as the image; the image sits at (0, 0),
  // its top row first, the rest transparent black.
  int surfaceWidth = 0, surfaceHeight = 0;
  std::vector<std::uint8_t> rgba; // surfaceWidth * surfaceHeight * 4
};

// Decodes a TGA file's bytes. Returns false with a reason on anything that
// is not a complete TGA of a supported kind.
bool decodeTga(const std::uint8_t* data, std::size_t size, DecodedImage& image, std::string& error);

// The smallest power of two >= value (value >= 1).
int powerOfTwoAtLeast(int value);

} // namespace GameLib::Graphics

#endif
