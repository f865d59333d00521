/*
 * Checks how the nine-piece frame, its arrow and the text panels built on it are drawn, by running
 * the drawing code and comparing the recorded pictures and texts with numbers worked out by hand.
 * The tests write small parameter and container files, draw a box and look at the place, scale and
 * colour of its pieces. The y axis points up, so a box hangs down from its top-left corner.
 * Reading the recorded pictures also empties the record, so the pieces of one box have to be taken
 * before the next box is drawn and measured.
 */
#include "support/SystemDataServices.h"
#include "util/text/Cp932.h"
#include "widget/WidgetTestSupport.h"

#include "data/definition/Article.h"
#include "data/record/Achievements.h"
#include "file/nml/NmlElement.h"
#include "support/HaltCatcher.h"
#include "support/MemberRecord.h"
#include "widget/FrameParameter.h"
#include "widget/InfoPanel.h"

#include <cmath>

namespace {

using namespace WidgetTest;
using GameLib::Math::Vector2;

// Base for the frame and panel tests. InfoPanelTest derives from it to reuse the helpers; the
// tests of this fixture do not run again there, since TEST_F binds them to this class.
class FrameBoxTest : public WidgetFixture {
protected:
  const FrameParameter& frame() { return services.require<SystemPictures>().frameParameter(); }

  // The nine pieces of the last box drawn, checked to be in row order.
  std::vector<Drawn> boxPieces() {
    // Keeps names of six characters that start with "frame", which means "frame" and one more
    // character. An arrow or another picture drawn along with the box is passed over.
    std::vector<Drawn> pieces;
    for (const Drawn& d : drawnPictures()) {
      if (d.what.rfind("frame", 0) == 0 && d.what.size() == 6) {
        pieces.push_back(d);
      }
    }
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported
    // here and the function goes on. Callers that index the result check the size again with an
    // assertion that stops the test.
    EXPECT_EQ(pieces.size(), 9u);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].what, "frame" + std::to_string(k));
    }
    return pieces;
  }
};

// Piece k lies in column k % 3 and row k / 3. Piece 5, for example, is the right edge: x 50, y 0,
// unstretched across and stretched 60 / 16 = 3.75 times down.
TEST_F(FrameBoxTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
  frame().drawBox(-50.f, 30.f, 100.f, 60.f, 0x80ff0000u);
  const std::vector<Drawn> pieces = boxPieces();
  ASSERT_EQ(pieces.size(), 9u);
  const float columnX[3] = {-50.f, 0.f, 50.f};
  // The pieces are 16 wide and 16 high, so the 100 wide middle column is scaled by 6.25 while the
  // corner columns stay at 1.
  const float columnScale[3] = {1.f, 100.f / 16.f, 1.f};
  const float rowY[3] = {30.f, 0.f, -30.f};
  const float rowScale[3] = {1.f, 60.f / 16.f, 1.f};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(pieces[k].x, columnX[k % 3]);
    EXPECT_FLOAT_EQ(pieces[k].y, rowY[k / 3]);
    EXPECT_FLOAT_EQ(pieces[k].sx, columnScale[k % 3]);
    EXPECT_FLOAT_EQ(pieces[k].sy, rowScale[k / 3]);
    EXPECT_FLOAT_EQ(pieces[k].red, 1.f);
    EXPECT_FLOAT_EQ(pieces[k].green, 0.f);
    // The colour's top byte is the alpha: 0x80 is 128 of 255. Red and green follow as 0xff and
    // 0x00.
    EXPECT_NEAR(pieces[k].alpha, 128.f / 255.f, 1e-6);
  }
}

TEST_F(FrameBoxTest, NegativeSizesPutTheBoxLeftOfOrAboveThePoint) {
  frame().drawBox(-50.f, 30.f, 100.f, 60.f, 0xffffffffu);
  const std::vector<Drawn> reference = boxPieces();
  // The three entries describe the same rectangle as the reference, x -50 to 50 and y -30 to 30,
  // from its other corners. A start at x 50 with width -100 reaches back to -50.
  const struct {
    float x, y, w, h;
  } mirrored[] = {{50.f, 30.f, -100.f, 60.f}, {-50.f, -30.f, 100.f, -60.f}, {50.f, -30.f, -100.f, -60.f}};
  for (const auto& m : mirrored) {
    frame().drawBox(m.x, m.y, m.w, m.h, 0xffffffffu);
    const std::vector<Drawn> pieces = boxPieces();
    ASSERT_EQ(pieces.size(), reference.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_FLOAT_EQ(pieces[k].x, reference[k].x) << m.w << "," << m.h << " piece " << k;
      EXPECT_FLOAT_EQ(pieces[k].y, reference[k].y) << m.w << "," << m.h << " piece " << k;
      // Equal scales, sign included, show that a negative size moves the box but does not mirror
      // its pieces.
      EXPECT_FLOAT_EQ(pieces[k].sx, reference[k].sx);
      EXPECT_FLOAT_EQ(pieces[k].sy, reference[k].sy);
    }
  }
}

TEST_F(FrameBoxTest, AMalformedParameterFileHaltsNamingIt) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"file frame.txt;size 0,16;padding 8,8;",
       "bad.txt, line 1, column 16: attribute \"size\" of element \"root\": \"size\" must be above 0"},
      {"file frame.txt;\nsize 16,-1;padding 8,8;",
       "bad.txt, line 2, column 1: attribute \"size\" of element \"root\": \"size\" must be above 0"},
      {"size 16,16;padding 8,8;", "bad.txt: a frame needs \"file\" or \"path\""},
      {"file frame.txt;padding 8,8;", "size"},
      {"file frame.txt;size 16,16;", "padding"},
      {"file few.txt;size 16,16;padding 8,8;", "bad.txt: the frame's container needs nine batches"},
  };
  // Two batches where nine are needed. The file lies next to bad.txt because a "file" entry is
  // looked up in the folder of the parameter file.
  QmTest::writeText("arc/system/few.txt", "batch{size 1,1,1;}batch{size 2,2,1;}");
  for (const auto& c : cases) {
    QmTest::writeText("arc/system/bad.txt", c.text);
    // A fresh object for each text, so nothing read in one case can stand in for a value left out
    // in the next.
    FrameParameter parameter;
    const std::string message = QmTest::haltMessageOf([&] { parameter.read("arc/system/bad.txt"); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << ": " << message;
  }
  // "path" is taken as it stands, and the padding is kept for the screens.
  QmTest::writeText("arc/system/good.txt", "path arc/system/frame.txt;size 16,8;padding 6,4;");
  FrameParameter parameter;
  // Width and height differ in both entries, so swapped axes would show up in the two checks
  // below.
  parameter.read("arc/system/good.txt");
  EXPECT_EQ(parameter.size(), Vector2(16.f, 8.f));
  EXPECT_EQ(parameter.padding(), Vector2(6.f, 4.f));
}

TEST_F(FrameBoxTest, TheViewBoxFramesTheTextWrittenSinceTheCursorWasSet) {
  TextWriter& text = renderer().textWriter();
  text.setCursor(-100.f, 50.f);
  frame().drawViewBox();
  EXPECT_TRUE(drawnPictures().empty()); // nothing written yet

  // Font 1 has 10 by 20 cells here. The two texts together are as wide as the wider one, 40, and
  // as high as both, 20 + 40 = 60. The box therefore runs from (-100, 50) to (-60, -10), with no
  // padding added.
  text.setSize(1);
  text.draw("ABCD");  // 40 x 20
  text.draw("AB\nC"); // 20 x 40
  frame().drawViewBox();
  const std::vector<Drawn> pieces = boxPieces();
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_FLOAT_EQ(pieces[0].x, -100.f); // top-left corner at the first line's top
  EXPECT_FLOAT_EQ(pieces[0].y, 50.f);
  EXPECT_FLOAT_EQ(pieces[8].x, -60.f); // bottom-right below the last line
  EXPECT_FLOAT_EQ(pieces[8].y, -10.f);
}

// A balloon box from (0, 0) to (100, -50), centre (50, -25).
TEST_F(FrameBoxTest, TheArrowGoesOnTheSideFacingTheTarget) {
  QmTest::writeText("arc/balloon.txt", "file frame.txt;size 16,16;padding 8,8;");
  // Nine batches for the box and a tenth named "arrow", which FrameParameter hands out through
  // arrow().
  QmTest::writeText("arc/frame.txt", std::string("materials{name fe;frontEnd;}") +
                                         "batch{materials{name fe;}size 1,1,1;}" +
                                         "batch{materials{name fe;}size 2,1,1;}batch{materials{name fe;}size 3,1,1;}"
                                         "batch{materials{name fe;}size 4,1,1;}batch{materials{name fe;}size 5,1,1;}"
                                         "batch{materials{name fe;}size 6,1,1;}batch{materials{name fe;}size 7,1,1;}"
                                         "batch{materials{name fe;}size 8,1,1;}batch{materials{name fe;}size 9,1,1;}"
                                         "batch{name arrow;materials{name fe;}size 8,16,1;position 0,8,0;}");
  FrameParameter balloon;
  balloon.read("arc/balloon.txt");
  // Gives the arrow the name it is recorded under, which is how the loop below tells it from the
  // nine box pieces.
  nameBatch(*balloon.arrow(), "arrow");

  using Side = FrameParameter::Side;
  // The arrow's place is the target clamped to the box. Past a corner, the side with the larger
  // overshoot wins: (300, -100) is 200 too far right and 50 too low, so the arrow goes right, at
  // (100, -50). The matrix turns the arrow outwards and mirrors it by the half of the side it is
  // on; a target exactly in the middle, x 50, counts as the right half.
  const struct {
    Vector2 target;
    Side side;
    Vector2 at;
    float m00, m01, m10, m11; // the arrow's turn and mirror
  } cases[] = {
      {{50.f, -200.f}, Side::bottom, {50.f, -50.f}, 1, 0, 0, -1},   // straight below the middle
      {{20.f, -200.f}, Side::bottom, {20.f, -50.f}, -1, 0, 0, -1},  // below, left of the middle
      {{300.f, -100.f}, Side::right, {100.f, -50.f}, 0, 1, -1, 0},  // beyond the corner, farther right
      {{120.f, -300.f}, Side::bottom, {100.f, -50.f}, 1, 0, 0, -1}, // beyond the corner, farther down
      {{80.f, 100.f}, Side::top, {80.f, 0.f}, 1, 0, 0, 1},          // above, right of the middle
      {{30.f, 100.f}, Side::top, {30.f, 0.f}, -1, 0, 0, 1},         // above, left of the middle
      {{200.f, -10.f}, Side::right, {100.f, -10.f}, 0, 1, 1, 0},    // right, above the middle
      {{200.f, -40.f}, Side::right, {100.f, -40.f}, 0, 1, -1, 0},   // right, below the middle
      {{-200.f, -40.f}, Side::left, {0.f, -40.f}, 0, -1, -1, 0},    // left, below the middle
      {{-200.f, -10.f}, Side::left, {0.f, -10.f}, 0, -1, 1, 0},     // left, above the middle
      {{-300.f, 80.f}, Side::left, {0.f, 0.f}, 0, -1, 1, 0},        // beyond the top-left corner
      {{40.f, -20.f}, Side::none, {40.f, -20.f}, 0, 0, 0, 0},       // inside: no arrow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
    Vector2 p;
    // The height is passed as a positive number although the box extends downwards from y 0 to
    // -50.
    EXPECT_EQ(FrameParameter::arrowSide(c.target, 0.f, 0.f, 100.f, 50.f, &p), c.side);
    EXPECT_EQ(p, c.at);
    balloon.drawWithArrow(c.target, 0.f, 0.f, 100.f, 50.f);
    std::vector<Drawn> arrows;
    int others = 0;
    for (const Drawn& d : drawnPictures()) {
      if (d.what == "arrow") {
        arrows.push_back(d);
      } else {
        ++others;
      }
    }
    EXPECT_EQ(others, 9); // the white box
    // With the target inside, the box is still drawn but there is no arrow to compare, so the
    // matrix checks are skipped.
    if (c.side == Side::none) {
      EXPECT_TRUE(arrows.empty());
      continue;
    }
    ASSERT_EQ(arrows.size(), 1u);
    const Drawn& a = arrows[0];
    EXPECT_FLOAT_EQ(a.x, c.at.x);
    EXPECT_FLOAT_EQ(a.y, c.at.y);
    // For a turned picture sx and sy hold the diagonal of the matrix, not lengths. An arrow on the
    // left or right side has about 0 in both.
    EXPECT_NEAR(a.sx, c.m00, 1e-5);
    EXPECT_NEAR(a.m01, c.m01, 1e-5);
    EXPECT_NEAR(a.m10, c.m10, 1e-5);
    EXPECT_NEAR(a.sy, c.m11, 1e-5);
  }
}

class InfoPanelTest : public FrameBoxTest {
protected:
  void SetUp() override {
    FrameBoxTest::SetUp();
    // The shots the weapons' arts name.
    QmTest::writeText("arc/data/shell.txt", "member{name a;model none;}member{name b;model none;}"
                                            "member{name c;model none;}");
    // Started after shell.txt is written, so the members a, b and c are in place before an article
    // names them.
    QmTest::startSystemData(services);
  }
  static Article article(const char* text) { return QmTest::readMember<Article>(text); }
};

// The expected numbers follow from the article at 60 frames a second. Reload 90 gives 90 / 60 =
// 1.50 seconds, interval 5 gives 60 / (5 + 1) = 10.00 rounds a second, and the two arts hold 2 + 1
// = 3 shells, shown as ×3.
TEST_F(InfoPanelTest, AWeaponShowsItsPowerRateRoundsAndReload) {
  const Article gun = article("member{name 針銃;help 細い針。;weapon{reload 90;interval 5;number 30;user マベ;"_sj
                              "attack 15;arts{member{shell a;}member{shell b;}}arts{member{shell c;}}}}"_sj);
  InfoPanel::drawArticle(gun, -300.f, 200.f);
  const std::vector<DrawnText> lines = drawnTexts();
  const std::vector<std::string> expected = {"針銃"_sj,
                                             "細い針。"_sj,
                                             "威力      15×3"_sj,
                                             "連射性能      10.00発/秒"_sj,
                                             "弾数          30"_sj,
                                             "リロード時間  1.50秒"_sj};
  // Has to stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i]) << i;
    EXPECT_EQ(lines[i].x, -300.f) << i;
    EXPECT_EQ(lines[i].color, 0xffffffffu) << i; // light grey is drawn shading down from white
  }
  EXPECT_EQ(lines[0].y, 200.f);
  EXPECT_EQ(lines[1].y, 180.f); // the name in font 1
  EXPECT_EQ(lines[2].y, 152.f); // then font 0, after an empty line
  // The frame goes round all of it: 4 lines of 14 after 20 + 14 + 14.
  const std::vector<Drawn> box = boxPieces();
  ASSERT_EQ(box.size(), 9u);
  EXPECT_FLOAT_EQ(box[0].y, 200.f);
  // The sum is 20 + 84 = 104, so the frame ends at y 96, level with the bottom of the last text
  // line.
  EXPECT_FLOAT_EQ(box[8].y, 200.f - 20.f - 14.f * 6.f);
}

TEST_F(InfoPanelTest, OnlyWhatTheArticleHasIsShown) {
  // One round per load: no rate line; a single member: no "×".
  InfoPanel::drawArticle(article("member{name 筒;help 一発。;weapon{reload 30;interval 0;number 1;user ネロ;"_sj
                                 "attack 40;arts{member{shell a;}}}}"_sj),
                         0.f, 0.f);
  EXPECT_EQ(texts(), (std::vector<std::string>{"筒"_sj, "一発。"_sj, "威力      40"_sj, "弾数          1"_sj,
                                               "リロード時間  0.50秒"_sj}));
  // The result is not needed. The call checks that there was one box and takes its pictures out of
  // the record, so the next panel's pieces are counted from zero.
  boxPieces();
  // An article without a weapon: its name and help.
  InfoPanel::drawArticle(article("member{name 甲羅;help 硬い。;}"_sj), 0.f, 0.f);
  EXPECT_EQ(texts(), (std::vector<std::string>{"甲羅"_sj, "硬い。"_sj}));
  boxPieces();

  Achievement achievement;
  achievement.name = "初勝利"_sj;
  achievement.help = "はじめての勝利。\n二行目。"_sj;
  InfoPanel::drawAchievement(achievement, 10.f, 20.f);
  const std::vector<DrawnText> lines = drawnTexts();
  // Two texts for three lines on screen: the help is drawn as one string with its line break
  // inside.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, achievement.help);
  EXPECT_EQ(lines[1].y, 0.f); // font 1 for both
  const std::vector<Drawn> box = boxPieces();
  ASSERT_EQ(box.size(), 9u);
  // One line of name and two of help at 20 each make 60, so the frame ends at y -40.
  EXPECT_FLOAT_EQ(box[8].y, 20.f - 60.f);
}

} // namespace
