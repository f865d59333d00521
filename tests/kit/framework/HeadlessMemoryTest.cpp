// A long headless run through the real frame loop keeps its memory: the
// offscreen frame end lets Mesa's driver finish each frame's work, as a
// window's buffer swap does.

#include "kit/framework/RunTestSupport.h"
#include "GameLib/Framework.h"
#include "GameLib/Graphics/Manager.h"
#include "GameLib/Scene/PrimitiveRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using GameLib::Framework;
using namespace FrameworkTest;

namespace {

// VmRSS of /proc/self/status, in kilobytes (-1 when unreadable).
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true; // the sanitizer's own bookkeeping grows the process
#else
constexpr bool sanitized = false;
#endif

} // namespace

TEST(HeadlessMemory, ResidentMemoryAfter20000FramesIsThatAfter2000) {
  if (sanitized) {
    GTEST_SKIP() << "resident memory under a sanitizer measures the sanitizer";
  }
  constexpr int frames = 20000;
  long at2000 = -1;
  long atEnd = -1;
  GameLib::Scene::PrimitiveRenderer rectangles;
  install({[] {
             Framework::setWidth(160);
             Framework::setHeight(120);
           },
           [&](int update) {
             // A little drawing in every frame, as the game's title has.
             if (!rectangles) {
               rectangles = GameLib::Scene::PrimitiveRenderer::create(64, 4);
             }
             rectangles.addRectangle(static_cast<float>(update % 100), 10, 80, 80, 0xff80c0ffu);
             rectangles.addRectangle(0, 0, 160, 120, 0x40000000u);
             rectangles.draw();
             if (update == 1999) {
               at2000 = residentKilobytes();
             } else if (update == frames - 1) {
               atEnd = residentKilobytes();
             }
           }});
  ASSERT_EQ(GameLib::run(headlessOptions(frames)), 0);
  rectangles.release();
  ASSERT_GT(at2000, 0);
  ASSERT_GT(atEnd, 0);
  // Left unfinished, the driver's queue grows by kilobytes a frame even at
  // this size (tens of MB over the 18,000 frames); a few MB allow for the
  // allocator's own slack.
  EXPECT_LT(atEnd - at2000, 4 * 1024) << "VmRSS " << at2000 << " kB after 2,000 frames, " << atEnd << " kB after "
                                      << frames;
}
