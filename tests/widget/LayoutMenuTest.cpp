/*
 * Drives a LayoutMenu through layouts written as text and checks what it returns, where its cursor
 * lands, what it plays and what it draws. Keys go in through step() or tap(), which run an input
 * pass before each menu update; the update answers 0 while the menu goes on, 1 for decide and 2
 * for cancel. Drawing is read back as strings: load() ties vertex buffers to model names, and the
 * x position tells the member, so shown() depends on load() having run.
 */
#include "widget/WidgetTestSupport.h"

#include "support/HaltCatcher.h"
#include "support/PlayedSounds.h"
#include "support/SystemDataServices.h"
#include "widget/LayoutMenu.h"

#include <string>
#include <vector>

namespace {

using namespace WidgetTest;

// A container of three models, each a quad of its own: "on", "off", "out".
constexpr const char* pictures = "materials{name fe;frontEnd;}"
                                 "batch{name on;materials{name fe;}size 10,10,1;}"
                                 "batch{name off;materials{name fe;}size 12,12,1;}"
                                 "batch{name out;materials{name fe;}size 14,14,1;}"
                                 "model{name on;batch{name on;}}"
                                 "model{name off;batch{name off;}}"
                                 "model{name out;batch{name out;}}";

// Member i, placed at x = 100 i by its materials: active and invalid from
// the layout folder's container ("file"), passive from another ("path").
std::string member(int i, bool withInvalid = true) {
  // The 100 units between members let shown() get the number back from x: member(2) sits at 200.
  std::string text = "member{name m" + std::to_string(i) + ";materials{position " + std::to_string(100 * i) +
                     ",0,0;}active{file pictures.txt;model on;}passive{path arc/other/pictures.txt;model off;}";
  // Left out, the member's invalid model stays null, which load() has to check before naming it.
  if (withInvalid) {
    text += "invalid{file pictures.txt;model out;}";
  }
  return text + "}";
}

std::string members(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += member(i);
  }
  return text;
}

class LayoutMenuTest : public WidgetFixture {
protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    // Both folders get the same text, so names and pictures cannot tell which one a model came
    // from; the reading test compares container pointers for that.
    QmTest::writeText("arc/menu/pictures.txt", pictures);
    QmTest::writeText("arc/other/pictures.txt", pictures);
  }

  // Loads the layout and names the draws of its models "on", "off", "out".
  void load(const std::string& text) {
    QmTest::writeText("arc/menu/layout.txt", text);
    menu.load("arc/menu/layout.txt");
    // Names go by vertex buffer, so they are given again after each load.
    for (int i = 0; i < menu.memberCount(); ++i) {
      const LayoutMember& m = menu.member(i);
      nameModel(*m.active.model, "on");
      nameModel(*m.passive.model, "off");
      if (m.invalid.model) {
        nameModel(*m.invalid.model, "out");
      }
    }
  }

  // What one draw shows, member by member: "m<i>:<model>" in draw order.
  std::vector<std::string> shown() {
    forgetDrawn();
    menu.draw(DrawState());
    std::vector<std::string> out;
    for (const Drawn& d : drawnPictures()) {
      // Adding 0.5 before the cut to int absorbs float error: x = 199.99 becomes 200 and gives m2,
      // where a plain cut would give m1.
      out.push_back("m" + std::to_string(static_cast<int>(d.x + 0.5f) / 100) + ":" + d.what);
    }
    return out;
  }

  int step(std::initializer_list<int> keys, bool cancelAllowed = false) {
    press(keys);
    return menu.update(cancelAllowed);
  }
  // Released for one update, then pressed.
  int tap(int key, bool cancelAllowed = false) {
    // Without this update a key still held from the previous step would not count as newly
    // pressed. A tap thus costs the menu two updates.
    step({}, cancelAllowed);
    return step({key}, cancelAllowed);
  }

  LayoutMenu menu;
};

using Shown = std::vector<std::string>;

TEST_F(LayoutMenuTest, ReadsItsMembersFromTheLayoutFolderAndFromPaths) {
  load("demoTime 5;" + member(0) + member(1, false));
  ASSERT_EQ(menu.memberCount(), 2);
  EXPECT_EQ(menu.demoTime(), 5);
  EXPECT_EQ(menu.memberName(0), "m0");
  EXPECT_EQ(menu.memberName(1), "m1");
  const LayoutMember& first = menu.member(0);
  EXPECT_EQ(first.active.model->name(), "on");
  EXPECT_EQ(first.passive.model->name(), "off");
  EXPECT_EQ(first.invalid.model->name(), "out");
  // "file" is the layout folder's container, "path" another one.
  EXPECT_EQ(first.active.container.get(), first.invalid.container.get());
  EXPECT_NE(first.active.container.get(), first.passive.container.get());
  EXPECT_EQ(menu.member(1).invalid.model, nullptr);
  EXPECT_TRUE(menu.isCursorOn("m0"));

  // A second read empties the menu first.
  load(member(0));
  EXPECT_EQ(menu.memberCount(), 1);
  EXPECT_EQ(menu.demoTime(), 0);
  EXPECT_TRUE(menu.isIntroDone());
}

TEST_F(LayoutMenuTest, TheIntroShowsEveryMemberPassiveAndTakesNoInput) {
  load("demoTime 40;" + members(2));
  // Update 39 is odd and releases the keys, so decide on update 40 is a fresh press.
  for (int update = 1; update <= 39; ++update) {
    // Decide and down pressed anew at every other update.
    EXPECT_EQ(step(update % 2 == 0 ? std::initializer_list<int>{keyDecide, keyDown} : std::initializer_list<int>{}), 0)
        << update;
    EXPECT_EQ(shown(), (Shown{"m0:off", "m1:off"})) << update;
  }
  // Down was pressed 19 times by now, and none of them moved the cursor.
  EXPECT_EQ(menu.cursor(), 0);
  // The 40th update reads input; the cursor member shows its active model.
  EXPECT_EQ(step({keyDecide}), 1);
  EXPECT_EQ(shown(), (Shown{"m0:on", "m1:off"}));
}

TEST_F(LayoutMenuTest, MovesWrapAndPassOverSwitchedOffMembers) {
  struct Case {
    const char* what;
    int count;
    std::vector<const char*> off;
    int start;
    int key;
    int expected;
  };
  // The fourth case steps from 3 over 2 and 1 to 0. In the last one the search passes 2 and 0 and
  // ends at 1, where it began, instead of looping for ever.
  const Case cases[] = {
      {"down on the last wraps to the first", 3, {}, 2, keyDown, 0},
      {"up on the first wraps to the last", 3, {}, 0, keyUp, 2},
      {"down past a switched-off first", 3, {"m0"}, 2, keyDown, 1},
      {"up past two switched off", 4, {"m1", "m2"}, 3, keyUp, 0},
      {"all switched off: once round", 3, {"m0", "m1", "m2"}, 1, keyDown, 1},
  };
  for (const Case& c : cases) {
    // Loading anew switches the members on again: the third case turns m0 off, and the fourth must
    // be able to land on it.
    load(members(c.count));
    for (const char* name : c.off) {
      menu.disable(name);
    }
    menu.setCursor(menu.memberName(c.start));
    EXPECT_EQ(tap(c.key), 0) << c.what;
    EXPECT_EQ(menu.cursor(), c.expected) << c.what;
  }
}

// One player holds up while the other holds down: both repeat in the merged
// record, and down wins.
TEST_F(LayoutMenuTest, UpAndDownTogetherMoveDown) {
  Testing::setJoysticks(2);
  input().assignPads();
  load(members(3));
  menu.setCursor("m1");
  release();
  Testing::setKeysDown({keyUp});
  Testing::setJoystickButton(1, 129, true); // player two's hat down
  // Both devices are set before this single input update; press() would run one after the key
  // alone, and up would be seen before down.
  input().update();
  ASSERT_TRUE(input().player(-1).isRepeat(InputButton::up));
  ASSERT_TRUE(input().player(-1).isRepeat(InputButton::down));
  EXPECT_EQ(menu.update(false), 0);
  // From 1, up would give 0 and two cancelling moves 1, so 2 shows that down won.
  EXPECT_EQ(menu.cursor(), 2);
}

TEST_F(LayoutMenuTest, AMenuWithoutMembersDoesNotMove) {
  // With no members there is nothing to wrap to, so the cursor has to stay at 0 in both
  // directions.
  load("demoTime 0;");
  EXPECT_EQ(tap(keyDown), 0);
  EXPECT_EQ(tap(keyUp), 0);
  EXPECT_EQ(menu.cursor(), 0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(LayoutMenuTest, ASwitchedOffMemberShowsItsInvalidModelOrNothing) {
  // m2 has no invalid model, so switched off it leaves no entry in shown(), while m1 shows "out".
  std::string text = members(2) + member(2, false);
  load(text);
  menu.disable("m1");
  menu.disable("m2");
  menu.disable("nobody"); // an unknown name changes nothing
  menu.setCursor("nobody");
  step({});
  EXPECT_EQ(shown(), (Shown{"m0:on", "m1:out"}));
  EXPECT_TRUE(menu.isCursorOn("m0"));
  EXPECT_FALSE(menu.isCursorOn("m1"));
}

TEST_F(LayoutMenuTest, CancelEndsTheMenuOnlyWhenAllowed) {
  load(members(2));
  QmTest::startSystemData(services);
  EXPECT_EQ(tap(keyCancel, false), 0);
  // Taking the sounds also empties the record, so each check sees those of its own tap.
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{});
  EXPECT_EQ(tap(keyCancel, true), 2);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{"cursorCancel"});
  // Decide plays nothing; the owner chooses its sound.
  EXPECT_EQ(tap(keyDecide, true), 1);
  EXPECT_EQ(QmTest::takeSystemSounds(), QmTest::SoundNames{});
}

TEST_F(LayoutMenuTest, BrokenLayoutsHaltNamingTheFileAndTheKey) {
  const struct {
    const char* text;
    const char* element;
    const char* missing;
  } cases[] = {
      {"member{active{file pictures.txt;model on;}passive{file pictures.txt;model off;}}", "root/member",
       "no attribute \"name\""},
      {"member{name a;passive{file pictures.txt;model off;}}", "root/member", "no child \"active\""},
      {"member{name a;active{file pictures.txt;model on;}}", "root/member", "no child \"passive\""},
      {"member{name a;active{model on;}passive{file pictures.txt;model off;}}", "root/member/active",
       "needs \"file\" or \"path\""},
  };
  for (const auto& c : cases) {
    QmTest::writeText("arc/menu/layout.txt", c.text);
    // The halt comes back as text instead of ending the test, and the same menu then loads the
    // next broken layout.
    const std::string message = QmTest::haltMessageOf([this] { menu.load("arc/menu/layout.txt"); });
    EXPECT_NE(message.find("arc/menu/layout.txt, line "), std::string::npos) << c.text << ": " << message;
    // The closing quote is part of the search, so "root/member" does not match a message about
    // "root/member/active".
    EXPECT_NE(message.find("element \"" + std::string(c.element) + "\""), std::string::npos)
        << c.text << ": " << message;
    EXPECT_NE(message.find(c.missing), std::string::npos) << c.text << ": " << message;
  }
}

} // namespace
