// Damaged definitions halt naming the file, the line and column, the record
// and the key or name; the references the lists allow to be missing do not.

#include "data/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QmTest::writeDiskFile;

// The test runs once for each row of the table below, so a new case needs just a new row, with a
// file the test body knows how to count.
struct Damage {
  const char* label;
  // Also decides which list the test counts; a path not compared there falls through to the
  // shells.
  const char* file; // the list written with the text
  // Replaces the whole file, so a record the case needs must stand in this text or in one of the
  // other default lists.
  const char* text;
  // Searched for one by one, so their order here is free. Names carry their quotes, which keeps a
  // single letter such as "a" from matching inside some other word.
  std::vector<const char*> expected; // parts of the halt message; empty: no halt
};

// Members that make a character or a shot, for the cases below.
#define GHOST "ghost{speed 1;}"
// Supplies the player's other keys, so that the type is the one damage in UnknownPlayerType. The
// player element starts ahead of this text, so its length leaves column 26 as it is.
#define PLAYER_KEYS "moveSpeed 1;coefficientHP 1;bombEnergyCapacity 1;changeEffect{}"

// Lines and columns count from 1. "member{name a;model none;" takes 25 characters, so the element
// after it starts at column 26; with the 15 characters of the ghost text in between,
// muzzlePosition starts at 41. A missing key is placed at the element that lacks it, a bad value
// at its own key. Editing a row ahead of its fault means counting the column again. "of member" is
// expected where the fault lies in an element nested in the record.
const Damage damages[] = {
    {"ShellWithoutName",
     "arc/data/shell.txt",
     "member{model none;}",
     {"arc/data/shell.txt, line 1, column 1", "\"name\""}},
    {"ShellWithoutModel",
     "arc/data/shell.txt",
     "member{name a;}",
     {"arc/data/shell.txt, line 1, column 1", "member \"a\"", "\"model\""}},
    {"ModelInAContainerTheListLacks",
     "arc/data/shell.txt",
     "member{name a;model nowhere,stand;}",
     {"arc/data/shell.txt, line 1, column 15", "member \"a\"", "\"nowhere\"", "arc/picture/foldingContainer/list.txt"}},
    {"UnknownPlayerType",
     "arc/data/shell.txt",
     "member{name a;model none;player{type robot;" PLAYER_KEYS "}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"a\"", "\"robot\""}},
    {"PlayerWithoutMoveSpeed",
     "arc/data/shell.txt",
     "member{name a;model none;player{type nero;coefficientHP 1;bombEnergyCapacity 1;changeEffect{}}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"moveSpeed\""}},
    {"PlayerWithoutChangeEffect",
     "arc/data/shell.txt",
     "member{name a;model none;player{type nero;moveSpeed 1;coefficientHP 1;bombEnergyCapacity 1;}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"changeEffect\""}},
    {"DefenseOfOneValue",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "weak{}defense 10;}",
     {"arc/data/shell.txt, line 1, column 47", "member \"a\"", "\"defense\"", "has 1 value;"}},
    {"MuzzleOfTwoValues",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "muzzlePosition 1,2;}",
     {"arc/data/shell.txt, line 1, column 41", "member \"a\"", "\"muzzlePosition\""}},
    {"HomingWithoutRotateSpeed",
     "arc/data/shell.txt",
     "member{name a;model none;arts{homing{position{value 1;}}}}",
     {"arc/data/shell.txt, line 1, column 31", "of member \"a\"", "\"rotateSpeed\""}},
    {"LaserWithoutLength",
     "arc/data/shell.txt",
     "member{name a;model none;arts{laser{collide{}}}}",
     {"arc/data/shell.txt, line 1, column 31", "of member \"a\"", "\"length\""}},
    {"CurveWithoutValue",
     "arc/data/shell.txt",
     "member{name a;model none;arts{crawl{position{}}}}",
     {"arc/data/shell.txt, line 1, column 37", "of member \"a\"", "position"}},
    {"GhostWithoutSpeed",
     "arc/data/shell.txt",
     "member{name a;model none;ghost{}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"speed\""}},
    {"ThreadRangeOfOneValue",
     "arc/data/shell.txt",
     "member{name a;model none;ghost{speed 1;action{thread{range 5;}}}}",
     {"arc/data/shell.txt, line 1, column 54", "of member \"a\"", "\"range\""}},
    {"NineThreads",
     "arc/data/shell.txt",
     "member{name a;model none;ghost{speed 1;action{thread{range 0,1;}thread{range 0,1;}thread{range 0,1;}"
     "thread{range 0,1;}thread{range 0,1;}thread{range 0,1;}thread{range 0,1;}thread{range 0,1;}"
     "thread{range 0,1;}}}}",
     {"arc/data/shell.txt, line 1, column 40", "of member \"a\"", "\"a\"", "9 threads"}},
    {"BoundCommandsWithoutTime",
     "arc/data/shell.txt",
     "member{name a;model none;ghost{speed 1;action{thread{range 0,1;command{bindCommand{command{}}}}}}}",
     {"arc/data/shell.txt, line 1, column 72", "of member \"a\"", "bindCommand", "\"time\""}},
    {"AutoChildWithoutArts",
     "arc/data/shell.txt",
     "member{name a;model none;autoChild{bool{true;}}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"arts\""}},
    {"ArtsMemberWithoutShell",
     "arc/data/shell.txt",
     "member{name a;model none;vanishEffect{member{angle 3;}}}",
     {"arc/data/shell.txt, line 1, column 39", "of member \"a\"", "\"shell\""}},
    {"SoundWithoutName",
     "arc/data/shell.txt",
     "member{name a;model none;vanishEffect{sound{constVolume;}}}",
     {"arc/data/shell.txt, line 1, column 39", "of member \"a\"", "\"name\""}},
    {"ShellCreatingItselfAsItAppears",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "appearEffect{member{shell a;}}}",
     {"arc/data/shell.txt, line 1, column 1", "member \"a\"", "\"a\"", "creates itself"}},
    {"TwoShellsCreatingEachOther",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "appearEffect{member{shell b;}}}\n"
     "member{name b;model none;arts{}appearEffect{member{shell a;}}}",
     {"arc/data/shell.txt, line 2, column 1", "member \"b\"", "\"b\"", "through \"a\"", "creates itself"}},
    {"ShellDropWithoutARow",
     "arc/data/shell.txt",
     "member{name a;model none;drop{easy{}normal{}hard{}inferno{}}}",
     {"arc/data/shell.txt, line 1, column 26", "of member \"a\"", "\"paraiso\""}},
    {"MotionTimeOfThreeValues",
     "arc/data/motion.txt",
     "member{name m;time 1,2,3;}",
     {"arc/data/motion.txt, line 1, column 15", "member \"m\"", "\"time\"", "not 3"}},
    {"MotionTimeWithoutValue",
     "arc/data/motion.txt",
     "member{name m;time;}",
     {"arc/data/motion.txt, line 1, column 15", "member \"m\"", "\"time\"", "not 0"}},
    {"DropRowMissing",
     "arc/data/drop.txt",
     "member{name d;easy{}normal{}inferno{}paraiso{}}",
     {"arc/data/drop.txt, line 1, column 1", "member \"d\"", "\"hard\""}},
    {"DropArticleWithoutProbability",
     "arc/data/drop.txt",
     "member{name d;easy{article thing;}normal{}hard{}inferno{}paraiso{}}",
     {"arc/data/drop.txt, line 1, column 20", "of member \"d\"", "\"article\"", "probability"}},
    {"ArticleWithoutHelp",
     "arc/data/article.txt",
     "member{name x;}",
     {"arc/data/article.txt, line 1, column 1", "member \"x\"", "\"help\""}},
    {"WeaponWithoutUser",
     "arc/data/article.txt",
     "member{name x;help h;weapon{reload 1;interval 1;number 1;attack 1;}}",
     {"arc/data/article.txt, line 1, column 22", "of member \"x\"", "\"user\""}},
    {"WeaponWithoutAttack",
     "arc/data/article.txt",
     "member{name x;help h;weapon{reload 1;interval 1;number 1;user u;}}",
     {"arc/data/article.txt, line 1, column 22", "of member \"x\"", "\"attack\""}},
    {"RankWithoutAttack",
     "arc/data/article.txt",
     "member{name x;help h;weapon{reload 1;interval 1;number 1;user u;rank{attack 1;}rank{}}}",
     {"arc/data/article.txt, line 1, column 80", "of member \"x\"", "rank", "\"attack\""}},
    {"SlaveWithoutUnitNumberMax",
     "arc/data/article.txt",
     "member{name x;help h;slave{shell s;generateInterval 1;generateNumber 1;}}",
     {"arc/data/article.txt, line 1, column 22", "of member \"x\"", "\"unitNumberMax\""}},
    // Allowed: the lists say what a missing name gives, and a chain that
    // waits a frame, or an effect that makes no unit, ends.
    {"UnknownNamesYieldNothing",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "appearEffect{member{shell gone;}}drop{easy{article gone,1;}normal{}hard{}"
     "inferno{}paraiso{}}destroyedEffect{motion{name gone;}sound{name gone;}}}",
     {}},
    {"AChainThatWaits",
     "arc/data/shell.txt",
     "member{name a;model none;" GHOST "appearEffect{member{shell a;delay 1;}}}",
     {}},
    {"AnEffectNamingItself", "arc/data/shell.txt", "member{name a;model none;appearEffect{member{shell a;}}}", {}},
};

// WithParamInterface adds GetParam() to the fixture that supplies the game folder and data().
class DefinitionErrorsTest : public QmTest::DefinitionFixture, public ::testing::WithParamInterface<Damage> {
protected:
  // Runs anew ahead of each row, so all four lists that rows may overwrite are set again and no
  // damaged text reaches the next case.
  void SetUp() override {
    DefinitionFixture::SetUp();
    // The records s and thing serve rows that damage another list: the slave row names shell s and
    // a drop row names article thing, so the key they lack stays their one fault.
    writeDiskFile("arc/data/shell.txt", "member{name s;model none;}\n");
    writeDiskFile("arc/data/article.txt", "member{name thing;help t;}\n");
    writeDiskFile("arc/data/motion.txt", "");
    writeDiskFile("arc/data/drop.txt", "");
  }
};

TEST_P(DefinitionErrorsTest, HaltsNamingTheFileLineRecordAndKeyOrName) {
  const Damage& damage = GetParam();
  // The row's text takes the place of the default before data() makes the lists. The added line
  // break ends the last line and moves no column.
  writeDiskFile(damage.file, std::string(damage.text) + "\n");
  // Made outside the catcher, so a halt from starting the system data is not taken for the one the
  // row expects.
  SystemData& lists = data();
  const std::string message = QmTest::haltMessageOf([&] {
    // A std::string makes the comparisons below compare characters; two const char pointers would
    // compare addresses.
    const std::string file = damage.file;
    // The count itself is dropped; the call is here for the reading of the list that it brings
    // about. A row for a further file needs a branch of its own, or the shells are counted in its
    // place.
    if (file == "arc/data/motion.txt") {
      lists.motion.count();
    } else if (file == "arc/data/drop.txt") {
      lists.drop.count();
    } else if (file == "arc/data/article.txt") {
      lists.article.count();
    } else {
      lists.shell.count();
    }
  });
  // With nothing expected the loop below runs zero times, so this check is what makes the allowed
  // rows fail on a halt.
  if (damage.expected.empty()) {
    EXPECT_EQ(message, "");
  }
  // If no halt comes, the message is empty and each part is reported as not found.
  for (const char* part : damage.expected) {
    EXPECT_NE(message.find(part), std::string::npos) << "\"" << part << "\" not in: " << message;
  }
}

// The label ends the test's name, as in HaltsNamingTheFileLineRecordAndKeyOrName/SoundWithoutName,
// so gtest needs it unique and free of blanks and punctuation. A filter on it runs a single row.
INSTANTIATE_TEST_SUITE_P(Damages, DefinitionErrorsTest, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.label); });

} // namespace
