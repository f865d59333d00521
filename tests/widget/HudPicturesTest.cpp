/*
 * Checks the pictures of the heads-up display: off-screen and direction markers, bomb icons,
 * gauges and wallpapers. The fixture writes small picture files first and then creates FrontEnd,
 * whose constructor halts if a required name is absent. The tests give its models short names,
 * call one drawing method and compare the recorded pictures with worked numbers. Tests that change
 * the files restart the resources before building a new FrontEnd, so that the new contents are
 * read.
 */
#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "file/nml/NmlElement.h"
#include "render/container/FoldingContainer.h"
#include "support/HaltCatcher.h"
#include "util/time/FrameCounter.h"
#include "widget/FrontEnd.h"
#include "widget/Gauge.h"
#include "widget/Wallpaper.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace WidgetTest;
using GameLib::Math::Vector3;

// The order matters to writeMainPictures, which sizes each quad by its position in this list, from
// 1 to 13.
const char* const modelNames[] = {"main",
                                  "party",
                                  "enemy",
                                  "article",
                                  "gauge",
                                  "gaugeFrame",
                                  "ネロボム"_sj,
                                  "マベボム"_sj,
                                  "ネロボム空"_sj,
                                  "マベボム空"_sj,
                                  "方向マーカーA"_sj,
                                  "方向マーカーB"_sj,
                                  "画面外マーカー"_sj};

// main.txt with a quad of its own size per model, leaving one name out.
void writeMainPictures(const std::string& without = "") {
  std::string text = "materials{name fe;frontEnd;}";
  int size = 1;
  for (const char* name : modelNames) {
    if (name != without) {
      text += std::string("model{name ") + name + ";materials{name fe;}batch{size " + std::to_string(size) + ",1,1;}}";
    }
    // Counted for the name left out as well, so the other models keep their sizes: without "main",
    // "party" is still 2 wide.
    ++size;
  }
  QmTest::writeText("arc/picture/frontEnd/main.txt", text);
}

// Without the arrow, the parameter file points at the system's plain frame, which has no "arrow"
// batch, and FrontEnd halts on it. With it, the same file is overwritten to name balloon.txt,
// written beside it with nine pieces and an arrow.
void writeBalloonFrame(bool withArrow = true) {
  QmTest::writeText("arc/picture/frontEnd/フキダシparam.txt"_sj, "path arc/system/frame.txt;size 16,16;padding 8,8;");
  if (!withArrow) {
    return;
  }
  QmTest::writeText("arc/picture/frontEnd/フキダシparam.txt"_sj, "file balloon.txt;size 16,16;padding 8,8;");
  std::string text;
  for (int i = 1; i <= 9; ++i) {
    text += "batch{size " + std::to_string(i) + ",2,1;}";
  }
  QmTest::writeText("arc/picture/frontEnd/balloon.txt", text + "batch{name arrow;size 3,3,1;}");
}

class HudPicturesTest : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    // Both files have to exist before FrontEnd is created a few lines down, since it looks up its
    // models and the arrow while it is constructed.
    writeMainPictures();
    writeBalloonFrame();
    services.create<FrontEnd>();
    for (int i = 0; i < FrontEnd::markCount; ++i) {
      nameModel(frontEnd().mark(i), "mark" + std::to_string(i));
    }
    nameModel(frontEnd().gauge(), "gauge");
    nameModel(frontEnd().gaugeFrame(), "gaugeFrame");
  }
  FrontEnd& frontEnd() { return services.require<FrontEnd>(); }
  // The bar gauge of the system pictures, separate from the gauge model that FrontEnd draws
  // itself.
  const Gauge& gauge() { return services.require<SystemPictures>().gauge(); }
};

TEST_F(HudPicturesTest, TheOffscreenMarkerSitsAtTheEdgeTowardsThePoint) {
  // Points up to 400 across and 300 up or down count as on screen, the limits included. Beyond
  // that the marker is held at 350 and 250. Its angle is taken from the marker, not from the
  // screen's centre: from (350, 250) to (1000, 1000) is 650 across and 750 up, or 49.0856 degrees
  // instead of 45.
  const struct {
    Vector3 point;
    bool drawn;
    float x, y, angle;
  } cases[] = {
      {{400.f, 300.f, 0.f}, false, 0, 0, 0},
      {{-400.f, 0.f, 5.f}, false, 0, 0, 0},
      {{401.f, 0.f, 0.f}, true, 350.f, 0.f, 0.f},
      {{0.f, -301.f, 0.f}, true, 0.f, -250.f, -90.f},
      {{1000.f, 1000.f, 9.f}, true, 350.f, 250.f, 49.0856f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    frontEnd().drawOffscreenMarker(c.point);
    const std::vector<Drawn> drawn = drawnPictures();
    if (!c.drawn) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].what, "mark6");
    EXPECT_FLOAT_EQ(drawn[0].x, c.x);
    EXPECT_FLOAT_EQ(drawn[0].y, c.y);
    const float radians = c.angle * 3.14159265f / 180.f;
    // For an unscaled turn, sx is the cosine and m10 the sine of the angle. Checking both fixes
    // the direction as well as the slope.
    EXPECT_NEAR(drawn[0].sx, std::cos(radians), 1e-4);
    EXPECT_NEAR(drawn[0].m10, std::sin(radians), 1e-4);
  }
}

TEST_F(HudPicturesTest, BombIconsLineUpByTheScaleWithoutMirroring) {
  // Two filled icons out of five, then three empty ones. Their spacing is 56 times the scale, so
  // -1 lines them up to the left: 272, 216, 160. The icons themselves take the scale without its
  // sign and stay upright.
  frontEnd().drawBombIcons(3, 2, 5, 272.f, -250.f, -1.f);
  const std::vector<Drawn> drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 5u);
  const float xs[5] = {272.f, 216.f, 160.f, 104.f, 48.f};
  const char* marks[5] = {"mark0", "mark0", "mark2", "mark2", "mark2"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(drawn[i].what, marks[i]) << i;
    EXPECT_FLOAT_EQ(drawn[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(drawn[i].y, -250.f) << i;
    EXPECT_FLOAT_EQ(drawn[i].sx, 1.f) << i;
    EXPECT_FLOAT_EQ(drawn[i].sy, 1.f) << i;
  }
  // At half scale the step shrinks with the icon, 56 * 0.5 = 28. A first argument of 4 picks mark1
  // and mark3 where 3 picked mark0 and mark2.
  frontEnd().drawBombIcons(4, 1, 2, 0.f, 0.f, 0.5f);
  const std::vector<Drawn> half = drawnPictures();
  ASSERT_EQ(half.size(), 2u);
  EXPECT_EQ(half[0].what, "mark1");
  EXPECT_EQ(half[1].what, "mark3");
  EXPECT_FLOAT_EQ(half[1].x, 28.f);
  EXPECT_FLOAT_EQ(half[1].sx, 0.5f);
  frontEnd().drawBombIcons(2, 2, 5, 0.f, 0.f, 1.f);
  frontEnd().drawBombIcons(0, 0, 0, 0.f, 0.f, 1.f);
  // The earlier icons were already taken from the record, so an empty list means that neither of
  // the last two calls drew anything.
  EXPECT_TRUE(drawnPictures().empty());

  frontEnd().drawDirectionMarkers(Vector3(10.f, 20.f, 0.f), 90.f, 180.f);
  const std::vector<Drawn> markers = drawnPictures();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].what, "mark4");
  EXPECT_EQ(markers[1].what, "mark5");
  // Each marker has its own angle at the shared point: 90 degrees gives a sine of 1, 180 degrees a
  // cosine of -1.
  EXPECT_NEAR(markers[0].m10, 1.f, 1e-6);
  EXPECT_NEAR(markers[1].sx, -1.f, 1e-6);
  EXPECT_FLOAT_EQ(markers[1].x, 10.f);
}

TEST_F(HudPicturesTest, GaugeRatiosAreNeitherTestedNorClamped) {
  // A ratio of zero, a negative one and NaN leave just the frame, with no bar drawn over it.
  gauge().drawBar1(0.f, 10.f, 20.f, 100.f, 8.f, 0.f);
  gauge().drawBar2(-1.f, 10.f, 20.f, 100.f, 8.f, 0.f);
  gauge().drawBar2(std::nanf(""), 10.f, 20.f, 100.f, 8.f, 0.f);
  std::vector<Drawn> drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 3u); // frames only
  EXPECT_EQ(drawn[0].what, "frame1");
  EXPECT_EQ(drawn[1].what, "frame2");
  // Above 1 the ratio is used as it is: 1.5 * 100 makes a bar 150 wide over a frame of 100. The
  // frame is drawn first, so the bar lies on top.
  gauge().drawBar2(1.5f, 10.f, 20.f, 100.f, 8.f, 0.f);
  drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].what, "bar2");
  EXPECT_FLOAT_EQ(drawn[0].sx, 100.f);
  EXPECT_FLOAT_EQ(drawn[1].sx, 150.f); // past the frame
  EXPECT_FLOAT_EQ(drawn[1].sy, 8.f);
  gauge().drawBar1(1.f, 0.f, 0.f, 10.f, 2.f, 90.f);
  drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NEAR(drawn[1].m10, 10.f, 1e-5); // turned up the screen

  // This gauge fills by height and, unlike the bars above, draws its fill at ratio 0 too. Each
  // call adds a frame and then a fill, so entries 1 and 3 are the fills.
  frontEnd().drawGauge(-360.f, -184.f, 0.f);
  frontEnd().drawGauge(0.f, 0.f, 0.25f);
  drawn = drawnPictures();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].what, "gaugeFrame");
  EXPECT_EQ(drawn[1].what, "gauge");
  EXPECT_FLOAT_EQ(drawn[1].x, -360.f);
  EXPECT_FLOAT_EQ(drawn[1].sy, 0.f); // still drawn, flat
  EXPECT_FLOAT_EQ(drawn[3].sy, 0.25f);
  EXPECT_FLOAT_EQ(drawn[2].sy, 1.f);
}

TEST_F(HudPicturesTest, MissingPicturesHaltNamingTheFileAndTheName) {
  services.destroy<FrontEnd>();
  for (const char* name : {"main", "gaugeFrame", "画面外マーカー"_sj}) {
    writeMainPictures(name);
    // Needed after each rewrite of main.txt, so that the constructor meets the new file and not
    // pictures loaded earlier.
    restartResources();
    const std::string message = QmTest::haltMessageOf([] { FrontEnd missing; });
    EXPECT_NE(message.find(std::string("arc/picture/frontEnd/main.txt: the HUD needs a model \"") + name + "\""),
              std::string::npos)
        << message;
  }
  // The full set is put back so that the next halt comes from the balloon frame and not from a
  // model.
  writeMainPictures();
  writeBalloonFrame(false);
  restartResources();
  const std::string noArrow = QmTest::haltMessageOf([] { FrontEnd missing; });
  EXPECT_NE(noArrow.find("needs a batch \"arrow\""), std::string::npos) << noArrow;

  QmTest::writeText("arc/gauge.txt", "batch{name bar1;}batch{name frame1;}batch{name frame2;}");
  const std::string noBar = QmTest::haltMessageOf([] {
    Gauge broken;
    broken.load("arc/gauge.txt");
  });
  EXPECT_NE(noBar.find("arc/gauge.txt: the gauge needs a batch \"bar2\""), std::string::npos) << noBar;
}

TEST_F(HudPicturesTest, AWallpaperLoadsOnItsFirstDrawAndAgainAfterARelease) {
  // The file holds a loose batch and two models, yet a draw makes a single indexed call.
  QmTest::writeText("arc/paper.txt", "batch{name picture;size 800,600,1;materials{frontEnd;}}"
                                     "model{name first;batch{name picture;}}model{name second;batch{size 1,1,1;}}");
  QmTest::writeText("arc/blank.txt", "batch{size 2,2,1;}");
  NmlElement list;
  ASSERT_TRUE(list.parseText("member{name default;path arc/paper.txt;}member{name empty;path arc/blank.txt;}"));
  FoldingContainer paper;
  paper.read(*list.child("member"));
  // Reading the entry just takes in its settings; the picture file is loaded by the first draw.
  ASSERT_FALSE(paper.isLoaded());
  Wallpaper::draw(paper);
  EXPECT_TRUE(paper.isLoaded());
  // Drawn at once, not queued: recorded before any flush.
  EXPECT_EQ(Recording::callsOf(Call::DRAW_INDEXED).size(), 1u);
  // Stays 0 although the material is marked frontEnd, so the wallpaper does not wait in that
  // queue.
  EXPECT_EQ(renderer().frontEndCount(), 0);
  paper.unloadIfOnRequest();
  EXPECT_FALSE(paper.isLoaded());
  Wallpaper::draw(paper);
  EXPECT_TRUE(paper.isLoaded());
  // These calls add up over the test: one from the first draw and one from the draw after the
  // reload.
  EXPECT_EQ(Recording::callsOf(Call::DRAW_INDEXED).size(), 2u);

  FoldingContainer blank;
  auto second = list.children("member");
  ++second;
  blank.read(*second);
  // blank.txt has a batch but no model around it, so the count stays at 2.
  Wallpaper::draw(blank); // no model: nothing
  EXPECT_EQ(Recording::callsOf(Call::DRAW_INDEXED).size(), 2u);
}

// The shipped pictures hold every name the code looks up.
TEST_F(HudPicturesTest, TheSampleGameHasEverySystemAndHudPicture) {
  // The folder is changed and the fixture's FrontEnd destroyed before the resources restart, so
  // the new one is built from the game's files and not from the small ones written in SetUp.
  std::filesystem::current_path(QM_GAME_DIR);
  services.destroy<FrontEnd>();
  restartResources();
  services.create<FrontEnd>();
  const SystemPictures& pictures = services.require<SystemPictures>();
  for (int digit = 0; digit < 10; ++digit) {
    EXPECT_NE(pictures.number(digit), nullptr) << digit;
  }
  EXPECT_NE(pictures.miss(), nullptr);
  EXPECT_EQ(pictures.frameParameter().padding(), GameLib::Math::Vector2(40.f, 40.f));
  EXPECT_NE(frontEnd().balloonFrame().arrow(), nullptr);
}

} // namespace
