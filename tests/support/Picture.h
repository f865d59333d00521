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

// What two pictures of one scene may differ by. Measured on every picture
// test and run, twice in the release build and once in the sanitizer build
// (Debug), against the committed references: Mesa's software renderer drew
// every picture alike to the last bit. The only differences were those of
// the slot-line checks of the damaged-player-files run, which hold a line
// of the slot window over the title and the same line over the
// intermission to one reference: up to 12 apart in a channel, across the
// whole line, the window being translucent. A screen with other texts is
// hundreds of pixels apart (the result window with another clear time and
// no spoils line: 1,796; the intermission with other money and another
// weapon: 895).
//
// A pixel differs when one of its channels is more than this apart (of 255).
constexpr int channelTolerance = 16;
// At most this many pixels may differ.
constexpr int pixelTolerance = 4;

// Pixels whose channels differ by more than channelTolerance, among those
// both pictures have.
int differingPixels(const Picture& a, const Picture& b);

// One size, and at most pixelTolerance pixels differ (differingPixels).
::testing::AssertionResult looksLike(const Picture& shot, const Picture& reference);

// The shot looks like the PNG at referencePath; a failure names both and the
// folder the shot is in. With QM_UPDATE_REFERENCES=1 the shot is written to
// referencePath instead.
void compareWithReference(const Picture& shot, const std::filesystem::path& referencePath,
                          const std::filesystem::path& shotsFolder);

} // namespace QmTest

#endif
