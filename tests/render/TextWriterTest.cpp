/*
 * Checks the text writer's measuring, placing, colouring and number formatting. A draw call moves
 * the cursor at once but only queues its string; the string reaches the recording when the
 * renderer flushes. Tests therefore look at the cursor directly and at the strings through
 * flushed.
 */
#include "render/RenderTestSupport.h"
#include "util/text/Cp932.h"

namespace {

using namespace RenderTest;

std::vector<CallRecord> strings() { return Recording::callsOf(Call::STRING); }

class TextWriterTest : public RendererFixture {
protected:
  void SetUp() override {
    RendererFixture::SetUp();
    renderer().beginFrame(); // brightness 1
    Recording::clear();
  }
  TextWriter& text() { return renderer().textWriter(); }
  // The string renderer records its strings when the text is flushed.
  std::vector<CallRecord> flushed() {
    // Drops older records, so the result holds just the strings that this flush draws.
    Recording::clear();
    renderer().flush();
    return strings();
  }
};

// Sizes 0, 1 and 2 are 14, 20 and 26 high, and a column is half as wide. "AB\nCDEF" takes its
// longest line, 4 × 10 = 40, by two lines of 20. Empty text has no line at all, so its height is
// 0.
TEST_F(TextWriterTest, ExtentIsColumnsTimesHalfTheSizeByLinesTimesTheSize) {
  struct Case {
    int size;
    const char* text;
    float width, height;
  } cases[] = {
      {1, "ABC", 30, 20}, {1, "AB\nCDEF", 40, 40}, {0, "ネロ"_sj, 28, 14}, // two two-byte characters: four columns
      {2, "x", 13, 26},   {1, "", 0, 0},
  };
  for (const Case& c : cases) {
    text().setSize(c.size);
    const GameLib::Math::Vector2 size = text().textSize(c.text);
    EXPECT_EQ(size.x, c.width) << c.text;
    EXPECT_EQ(size.y, c.height) << c.text;
  }
}

// The logical origin is the centre and y points up, while pixels count down from the top: x = 400
// - 384 = 16 and y = 300 + 276 = 576. Right-aligned "ABC" is 30 wide and starts at 400 - 30 = 370.
TEST_F(TextWriterTest, LogicalPositionsMapToPixelsOfTheWindow) {
  text().setCursor(-384, -276);
  text().draw("60");
  text().setCursor(0, 0);
  text().alignRight();
  text().draw("ABC"); // ends at the centre
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].x, 16.f);
  EXPECT_EQ(s[0].y, 576.f);
  EXPECT_EQ(s[0].text, "60");
  EXPECT_EQ(s[0].depth, 0.1f);
  EXPECT_EQ(s[1].x, 370.f);
  EXPECT_EQ(s[1].y, 300.f);
}

TEST_F(TextWriterTest, SmallWindowsScaleFontsAndTruncatePositions) {
  // The fixture's renderer goes first, and the writer is fetched from the new one afterwards,
  // since a reference to the old writer would dangle.
  services.destroy<SceneRenderer>();
  services.create<SceneRenderer>(640, 480);
  renderer().beginFrame();
  TextWriter& t = renderer().textWriter();
  // Heights scale by 640 / 800 and lose their fraction: 14 gives 11.2, so 11, and 26 gives 20.8,
  // so 20.
  EXPECT_EQ(t.font(0).size(), 11);
  EXPECT_EQ(t.font(1).size(), 16);
  EXPECT_EQ(t.font(2).size(), 20);
  EXPECT_FALSE(t.font(0).isAntiAliased());
  EXPECT_TRUE(t.font(1).isAntiAliased());
  EXPECT_TRUE(t.font(2).isAntiAliased());
  t.setCursor(-384, -276);
  t.draw("1");
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x, 12.f);  // 640 × 16 / 800 = 12.8
  EXPECT_EQ(s[0].y, 460.f); // 480 × 576 / 600 = 460.8

  t.setSmoothing(false); // the "textAntialias" setting 0
  // The fonts are made again for the new setting to show in them.
  t.createFonts();
  EXPECT_FALSE(t.font(1).isAntiAliased());
  EXPECT_FALSE(t.font(2).isAntiAliased());
}

// The three colour channels, each from 0 to 1, are added and compared with 1.5. Light colours run
// from white down to the colour, dark ones from the colour down to black, and both ends keep the
// alpha of the original.
TEST_F(TextWriterTest, LightColoursShadeFromWhiteDarkOnesToBlack) {
  struct Case {
    unsigned color;
    unsigned top, bottom;
  } cases[] = {
      {0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFF00u}, // yellow: sum 2
      {0xFF0000FFu, 0xFF0000FFu, 0xFF000000u}, // blue: sum 1
      {0x80FF7F00u, 0x80FF7F00u, 0x80000000u}, // sum 382 / 255, just under 1.5: dark
      {0x80FF8000u, 0x80FFFFFFu, 0x80FF8000u}, // just over: light
  };
  for (const Case& c : cases) {
    text().setColor(c.color);
    text().draw("a");
  }
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s[i].topColor, cases[i].top) << std::hex << cases[i].color;
    EXPECT_EQ(s[i].bottomColor, cases[i].bottom) << std::hex << cases[i].color;
  }
}

TEST_F(TextWriterTest, AtHalfBrightnessNothingIsQueuedButTheCursorMoves) {
  renderer().setBrightness(0.5f);
  text().setCursor(0, 0);
  text().draw("AB\nC");
  // Two lines of 20 are passed although nothing is queued, so a layout does not shift while the
  // screen is dark.
  EXPECT_EQ(text().cursor().position().y, -40.f);
  renderer().setBrightness(0.51f);
  text().draw("D");
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].text, "D");
  // "D" is drawn at y -40, which is pixel 300 + 40.
  EXPECT_EQ(s[0].y, 340.f);

  renderer().setSkipDrawing(true);
  text().draw("E");
  renderer().setSkipDrawing(false);
  EXPECT_TRUE(flushed().empty());
  EXPECT_EQ(text().cursor().position().y, -80.f);
}

TEST_F(TextWriterTest, CursorLinesContinuationAndAlignRightForOneDraw) {
  text().setCursor(-100, 100);
  text().cursor().continueLine();
  text().draw("AB"); // continues: x + 20
  EXPECT_EQ(text().cursor().position().x, -80.f);
  EXPECT_EQ(text().cursor().position().y, 100.f);
  // The line's start is remembered while it continues, so x returns to -100, not to where "C"
  // began.
  text().draw("C"); // ends the line
  EXPECT_EQ(text().cursor().position().x, -100.f);
  EXPECT_EQ(text().cursor().position().y, 80.f);
  text().newLine();
  EXPECT_EQ(text().cursor().position().y, 60.f);
  const GameLib::Math::Vector2 size = text().cursor().size();
  // The box covers what was written since setCursor: "AB" and "C" side by side make 30, and the
  // two lines make 40.
  EXPECT_EQ(size.x, 30.f);
  EXPECT_EQ(size.y, -40.f); // negated: a box drawn from the minimum corner lies over the text
  EXPECT_EQ(text().cursor().minCorner().y, 60.f);

  text().setCursor(0, 0);
  text().cursor().continueLine();
  text().alignRight();
  text().draw("ABC"); // ends at the cursor, which moves left by 30
  EXPECT_EQ(text().cursor().position().x, -30.f);
  text().draw("D"); // not aligned any more
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[2].x, 370.f);
  // "D" starts at the moved cursor, 400 - 30 = 370, the same pixel as "ABC".
  EXPECT_EQ(s[3].x, 370.f);
  EXPECT_EQ(s[3].y, 300.f);
}

// The second argument is a minimum width, filled with zeros or spaces on the left. Floats get two
// decimals; -0.125 lies exactly halfway and comes out as -0.12.
TEST_F(TextWriterTest, NumbersAndFloats) {
  text().drawNumber(7, 3, true);
  text().drawNumber(-42, 5, false);
  text().drawNumber(123456);
  text().drawFloat(1.5f);
  text().drawFloat(-0.125f);
  const std::vector<CallRecord> s = flushed();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].text, "007");
  EXPECT_EQ(s[1].text, "  -42");
  EXPECT_EQ(s[2].text, "123456");
  EXPECT_EQ(s[3].text, "1.50");
  EXPECT_EQ(s[4].text, "-0.12");
}

TEST_F(TextWriterTest, QueuedTextIsDrawnOnceByTheFlush) {
  text().draw("x");
  EXPECT_EQ(flushed().size(), 1u);
  // The first flush has emptied the text queue; otherwise old strings would be drawn again in each
  // frame.
  EXPECT_TRUE(flushed().empty());
}

} // namespace
