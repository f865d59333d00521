#ifndef QM_TESTS_SUPPORT_PICTURE_H
#define QM_TESTS_SUPPORT_PICTURE_H

// The screenshot tests' pictures: read from BMP or PNG files, compared with
// a tolerance, and checked against a reference picture of the source tree,
// which QM_UPDATE_REFERENCES=1 rewrites from the shot instead. stb_image and
// stb_image_write are compiled once, in Picture.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace QmTest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb; // three bytes a pixel, top row first
};

// The picture in the file as RGB; no pixels when it cannot be read.
Picture readPicture(const std::string& path);

// Pixels whose channels differ by more than 24 (of 255), among those both
// pictures have.
int differingPixels(const Picture& a, const Picture& b);

// One size, and at most 0.5 % of the pixels differ (differingPixels):
// rasterisers differ along edges and glyphs.
::testing::AssertionResult looksLike(const Picture& shot, const Picture& reference);

// The shot looks like the PNG at referencePath; a failure names both and the
// folder the shot is in. With QM_UPDATE_REFERENCES=1 the shot is written to
// referencePath instead.
void compareWithReference(const Picture& shot, const std::filesystem::path& referencePath,
                          const std::filesystem::path& shotsFolder);

} // namespace QmTest

#endif
