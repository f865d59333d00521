// The screenshot comparison: a shot of another text fails against a
// committed reference, and what the pictures of one scene measurably vary
// by passes.

#include "support/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

QmTest::Picture runReference(const std::string& name) {
  const fs::path path = fs::path(QM_SOURCE_DIR) / "tests" / "runs" / "reference" / name;
  QmTest::Picture picture = QmTest::readPicture(path.string());
  EXPECT_FALSE(picture.rgb.empty()) << "can't read " << path;
  return picture;
}

// Shots of one screen with other texts in it: a few lines of glyphs apart.
TEST(PictureComparison, AScreenWithOtherTextsFails) {
  struct Case {
    const char* shot;
    const char* reference;
    const char* differs;
  };
  const Case cases[] = {
      {"quillmarsh_play_through/3560-extra-result.png", "quillmarsh_play_through/1010-first-result.png",
       "another clear time, no spoils line"},
      {"quillmarsh_continue_from_the_title/290-intermission-after-loading.png",
       "quillmarsh_play_through/2020-intermission.png", "other money, another weapon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.differs);
    const QmTest::Picture shot = runReference(c.shot);
    const QmTest::Picture reference = runReference(c.reference);
    ASSERT_FALSE(shot.rgb.empty() || reference.rgb.empty());
    EXPECT_TRUE(QmTest::looksLike(reference, reference));
    EXPECT_FALSE(QmTest::looksLike(shot, reference));
  }
}

// Around the limits: each channel by channelTolerance everywhere, and
// pixelTolerance pixels by any amount, pass; a step past either fails, as
// does another size.
TEST(PictureComparison, OnlyTheMeasuredVariationPasses) {
  const QmTest::Picture reference = runReference("quillmarsh_play_through/2020-intermission.png");
  ASSERT_FALSE(reference.rgb.empty());
  const auto shifted = [&](int by) {
    QmTest::Picture picture = reference;
    for (unsigned char& channel : picture.rgb) {
      channel = static_cast<unsigned char>(channel + by <= 255 ? channel + by : channel - by);
    }
    return picture;
  };
  const auto spoiled = [&](int pixels) {
    QmTest::Picture picture = reference;
    for (int i = 0; i < pixels; ++i) {
      unsigned char& red = picture.rgb[static_cast<std::size_t>(i) * 997 % (picture.rgb.size() / 3) * 3];
      red = red < 128 ? 255 : 0;
    }
    return picture;
  };
  EXPECT_TRUE(QmTest::looksLike(shifted(QmTest::channelTolerance), reference));
  EXPECT_FALSE(QmTest::looksLike(shifted(QmTest::channelTolerance + 1), reference));
  EXPECT_TRUE(QmTest::looksLike(spoiled(QmTest::pixelTolerance), reference));
  EXPECT_FALSE(QmTest::looksLike(spoiled(QmTest::pixelTolerance + 1), reference));

  QmTest::Picture narrower = reference;
  narrower.width -= 1;
  narrower.rgb.resize(static_cast<std::size_t>(narrower.width * narrower.height * 3));
  EXPECT_FALSE(QmTest::looksLike(narrower, reference));
}

} // namespace
