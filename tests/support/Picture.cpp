/*
 * Decodes image files to packed RGB and judges a shot against a reference PNG in two stages: sizes
 * must match, then pixels beyond the channel tolerance are counted against a limit. The same entry
 * point either compares or, when the environment asks for it, overwrites the reference and checks
 * nothing.
 */
#include "support/Picture.h"

#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace QmTest {

namespace fs = std::filesystem;

Picture readPicture(const std::string& path) {
  Picture picture;
  int channels = 0;
  // The final 3 makes stb_image convert to RGB whatever the file holds; channels receives the
  // file's own count and is not used. On failure rgb stays empty, which callers test for.
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) {
    picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 3));
    stbi_image_free(data);
  }
  return picture;
}

int differingPixels(const Picture& a, const Picture& b) {
  int wrong = 0;
  // Adding to i keeps the unsigned arithmetic from wrapping on an empty picture, as size() - 2
  // would.
  for (std::size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > channelTolerance) {
        ++wrong;
        // Counts a pixel once however many channels are off: differences of 17, 40 and 0 add one,
        // 16 in all three adds none.
        break;
      }
    }
  }
  return wrong;
}

::testing::AssertionResult looksLike(const Picture& shot, const Picture& reference) {
  // Pixels are paired by offset in rgb, so equal sizes must be established first.
  if (shot.width != reference.width || shot.height != reference.height) {
    return ::testing::AssertionFailure() << "size " << shot.width << "x" << shot.height << ", reference "
                                         << reference.width << "x" << reference.height;
  }
  const int wrong = differingPixels(shot, reference);
  if (wrong > pixelTolerance) {
    return ::testing::AssertionFailure() << wrong << " pixels differ by more than " << channelTolerance
                                         << " in a channel (at most " << pixelTolerance << " may)";
  }
  return ::testing::AssertionSuccess();
}

void compareWithReference(const Picture& shot, const fs::path& referencePath, const fs::path& shotsFolder) {
  const char* update = std::getenv("QM_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    fs::create_directories(referencePath.parent_path());
    // Rows are packed without padding, hence the stride of width * 3.
    ASSERT_TRUE(stbi_write_png(referencePath.string().c_str(), shot.width, shot.height, 3, shot.rgb.data(),
                               shot.width * 3))
        << referencePath;
    return;
  }
  const Picture expected = readPicture(referencePath.string());
  ASSERT_FALSE(expected.rgb.empty()) << "no reference " << referencePath << " (QM_UPDATE_REFERENCES=1 makes it)";
  EXPECT_TRUE(looksLike(shot, expected))
      << referencePath.stem().string() << " against " << referencePath << "; the shot is in " << shotsFolder;
}

} // namespace QmTest
