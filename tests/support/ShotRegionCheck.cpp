// qm_shot_region_check: compares a region of a screenshot that a run of the
// real game wrote with a reference picture of the source tree, as the
// screenshot tests compare theirs (support/Picture.h: with a tolerance;
// QM_UPDATE_REFERENCES=1 writes the region as the new reference instead).
//
//   qm_shot_region_check SHOT X Y WIDTH HEIGHT REFERENCE.png
//
// X and Y are the region's top-left pixel, from the top-left of the shot.
// Exit status 0 when the region looks like the reference.

#include "support/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Region {
  std::string shot;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string reference;
};

Region gRegion;

TEST(ShotRegion, LooksLikeTheReference) {
  const QmTest::Picture shot = QmTest::readPicture(gRegion.shot);
  ASSERT_FALSE(shot.rgb.empty()) << "no screenshot " << gRegion.shot;
  ASSERT_TRUE(gRegion.x >= 0 && gRegion.y >= 0 && gRegion.width > 0 && gRegion.height > 0 &&
              gRegion.x + gRegion.width <= shot.width && gRegion.y + gRegion.height <= shot.height)
      << "the region " << gRegion.width << "x" << gRegion.height << " at (" << gRegion.x << ", " << gRegion.y
      << ") is not inside the " << shot.width << "x" << shot.height << " shot " << gRegion.shot;
  QmTest::Picture region;
  region.width = gRegion.width;
  region.height = gRegion.height;
  for (int row = 0; row < gRegion.height; ++row) {
    const auto begin = shot.rgb.begin() + ((gRegion.y + row) * shot.width + gRegion.x) * 3;
    region.rgb.insert(region.rgb.end(), begin, begin + gRegion.width * 3);
  }
  QmTest::compareWithReference(region, gRegion.reference, std::filesystem::path(gRegion.shot).parent_path());
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 7) {
    std::fprintf(stderr, "usage: qm_shot_region_check SHOT X Y WIDTH HEIGHT REFERENCE.png\n");
    return 2;
  }
  gRegion = {argv[1], std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]};
  return RUN_ALL_TESTS();
}
