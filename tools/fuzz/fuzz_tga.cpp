// Decoding arbitrary bytes as a TGA texture with the kit's decoder: either a
// reason, or an image whose surface holds it (powers of two, the right
// number of pixels, the rest transparent black).
#include "FuzzSupport.h"
#include "graphics/TgaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A header, then the pixels (and the colour map before them when given).
std::vector<unsigned char> tga(int type, int bits, int width, int height, int descriptor,
                               const std::vector<unsigned char>& body, int mapLength = 0, int mapBits = 0) {
  std::vector<unsigned char> bytes(18, 0);
  bytes[1] = mapLength > 0 ? 1 : 0;
  bytes[2] = static_cast<unsigned char>(type);
  bytes[5] = static_cast<unsigned char>(mapLength);
  bytes[7] = static_cast<unsigned char>(mapBits);
  bytes[12] = static_cast<unsigned char>(width);
  bytes[14] = static_cast<unsigned char>(height);
  bytes[16] = static_cast<unsigned char>(bits);
  bytes[17] = static_cast<unsigned char>(descriptor);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

} // namespace

QM_FUZZ_SEEDS(seeds) {
  seeds.add("true-colour-24", tga(2, 24, 3, 2, 0, std::vector<unsigned char>(3 * 2 * 3, 0x80)));
  seeds.add("true-colour-32-top-first", tga(2, 32, 2, 2, 0x28, {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 0, 0, 0, 255}));
  seeds.add("run-length-32", tga(10, 32, 4, 1, 8, {0x82, 9, 9, 9, 255, 0x00, 1, 2, 3, 4}));
  seeds.add("grey-8", tga(3, 8, 2, 2, 0, {0, 64, 128, 255}));
  seeds.add("colour-mapped", tga(1, 8, 2, 2, 0, {0, 0, 255, 255, 0, 0, 0, 1, 1, 0}, 2, 24));
  seeds.add("run-length-grey", tga(11, 8, 5, 1, 0, {0x84, 200}));
  seeds.add("true-colour-16", tga(2, 16, 1, 1, 0, {0xff, 0x7f}));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GameLib::Graphics::DecodedImage image;
  std::string error;
  if (!GameLib::Graphics::decodeTga(data, size, image, error)) {
    fuzzCheck(!error.empty());
    return 0;
  }
  const auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  fuzzCheck(image.imageWidth >= 1 && image.imageHeight >= 1);
  fuzzCheck(powerOfTwo(image.surfaceWidth) && powerOfTwo(image.surfaceHeight));
  fuzzCheck(image.surfaceWidth >= image.imageWidth && image.surfaceWidth < 2 * image.imageWidth);
  fuzzCheck(image.surfaceHeight >= image.imageHeight && image.surfaceHeight < 2 * image.imageHeight);
  fuzzCheck(image.rgba.size() == static_cast<std::size_t>(image.surfaceWidth) * image.surfaceHeight * 4);
  // Outside the image the surface is transparent black.
  for (int y = 0; y < image.surfaceHeight; ++y) {
    for (int x = y < image.imageHeight ? image.imageWidth : 0; x < image.surfaceWidth; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.surfaceWidth + x) * 4;
      fuzzCheck((image.rgba[at] | image.rgba[at + 1] | image.rgba[at + 2] | image.rgba[at + 3]) == 0);
    }
  }
  return 0;
}
