/*
 * Checks how the definition readers turn list text into motions, arts, AI records, command lists,
 * drop tables and articles. Most tests parse a snippet with the fixture's element(), pass the
 * result to a read() method and compare the fields, while the weapon test goes through the article
 * list itself. Shells, articles and motions named in a snippet are looked up in the definition
 * lists, which data() makes on its first call in a test. A test that needs other list contents
 * therefore has to write its files before it first calls element() or data().
 */
#include "data/definition/AIDefinition.h"
#include "data/definition/Arts.h"
#include "data/definition/DropTable.h"
#include "data/definition/Motion.h"

#include "data/DefinitionTestSupport.h"
#include "file/nml/NmlElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QmTest::writeDiskFile;

// Adds two small lists to the definition fixture, so that snippets can name the shell "s" and the
// article "thing", and a parser for one element of text.
class DefinitionReadersTest : public QmTest::DefinitionFixture {
protected:
  // The base sets up the game folder, so the lists are written after it. They are not loaded here,
  // which leaves a test free to overwrite them.
  void SetUp() override {
    DefinitionFixture::SetUp();
    writeDiskFile("arc/data/shell.txt", "member{name s;model none;}\n");
    writeDiskFile("arc/data/article.txt", "member{name thing;help a thing;}\n");
  }
  // The first child of a document parsed from text (the lists must exist
  // when the element names Shells, articles or motions).
  const NmlElement& element(const std::string& text) {
    // Called for its side effect: the first call makes the lists, later ones find them already
    // there.
    data();
    // Replaces the document of the previous call, so a reference returned earlier is dead from
    // here on. The tests hand each one straight to read() and keep none.
    document = std::make_unique<NmlElement>();
    document->setSourceName("test.txt");
    // EXPECT and not ASSERT: a fatal assertion needs a function returning void. The text must hold
    // at least one element, since the first child is dereferenced below.
    EXPECT_TRUE(document->parseText(text.c_str())) << text;
    return *document->firstChild();
  }
  // Owns the parsed tree beyond element(), whose result is a reference into it.
  std::unique_ptr<NmlElement> document;
};

TEST_F(DefinitionReadersTest, MotionTimesTracksAndCurves) {
  Motion two;
  // With two times, the first goes to entries 0 and 1 and the second to entries 2 and 4. The
  // position's x runs from 0 to 60 over 30 frames, so at frame 15 it is halfway, at 30.
  two.read(element("motion{time 30,20;faint{true 10;false 20;}position{x{{value 0;delay 30;}{value 60;}}}"
                   "randomAngle 45;}"));
  EXPECT_EQ(two.time[0], 30);
  EXPECT_EQ(two.time[1], 30);
  EXPECT_EQ(two.time[2], 20);
  EXPECT_EQ(two.time[4], 20);
  EXPECT_FALSE(two.plain);
  EXPECT_EQ(two.faint.segmentCount(), 2);
  EXPECT_EQ(two.invincible.segmentCount(), 0); // absent: constant false
  EXPECT_FALSE(two.invincible.defaultValue());
  // Kept because this motion has a position; the rotate case below loses its randomAngle.
  EXPECT_EQ(two.randomAngle, 45.f);
  EXPECT_EQ(two.position.value(15.f).x, 30.f);

  // A constant track keeps the motion plain: timers do its work.
  Motion plain;
  // A single time fills the entries: 40 is found at index 3 too. A track of one bare value becomes
  // the default and has no segments.
  plain.read(element("motion{time 40;faint{true;}}"));
  EXPECT_TRUE(plain.plain);
  EXPECT_EQ(plain.time[3], 40);
  EXPECT_TRUE(plain.faint.defaultValue());
  EXPECT_EQ(plain.faint.segmentCount(), 0);

  // randomAngle goes with a position; a rotate alone also needs a slot.
  Motion rotate;
  rotate.read(element("motion{time 5;randomAngle 30;rotate{value 3;}}"));
  EXPECT_EQ(rotate.randomAngle, 0.f);
  EXPECT_FALSE(rotate.plain);
  EXPECT_EQ(rotate.rotate.value(0.f), 3.f);

  // Without a time nothing more is read: the motion never runs.
  Motion timeless;
  // The faint track would make this motion not plain if it were read, so plain staying true shows
  // that reading stopped at the missing time.
  timeless.read(element("motion{faint{true 1;false 1;}}"));
  EXPECT_EQ(timeless.time[1], 0);
  EXPECT_TRUE(timeless.plain);
}

TEST_F(DefinitionReadersTest, AMotionByNameCopiesTheListsMemberOrIsEmpty) {
  // The list is written before element() makes the lists. "stun" appears twice on purpose, to show
  // which member a lookup finds.
  writeDiskFile("arc/data/motion.txt", "member{name stun;time 60,40;faint{true;}}\n"
                                       "member{name self;}\n"
                                       "member{name stun;time 10;}\n");
  Motion stun;
  stun.read(element("motion{name stun;}"));
  EXPECT_EQ(stun.time[0], 10); // the later member of a name wins
  // Set up before the read, whose message it has to catch. An unknown name is reported and leaves
  // an empty motion; it does not halt.
  QmTest::DebugLines debug;
  Motion missing;
  missing.read(element("motion{name gone;}"));
  EXPECT_EQ(missing.time[1], 0);
  EXPECT_TRUE(debug.contains("no motion \"gone\" in arc/data/motion.txt"));
  // A member of the motion list with only its name is empty, not a copy of
  // itself.
  const Motion* self = data().motion.get("self");
  // Fatal, because the lines after it dereference the pointer.
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->time[2], 0);
  EXPECT_TRUE(self->plain);
  // A motion with a name and more content is read as it stands.
  Motion named;
  // The list's "stun" has time 10, so 3 can only come from the element's own content.
  named.read(element("motion{name stun;time 3;}"));
  EXPECT_EQ(named.time[0], 3);
}

TEST_F(DefinitionReadersTest, ArtsReadMembersMotionsSoundsAndFlags) {
  Arts arts;
  // randomAngle and hardMode occur both inside a member and directly under arts, with different
  // effects: the member keeps 5 and a minimum difficulty of 2, the arts keep 30 and a flag of
  // their own.
  arts.read(element("arts{member{shell s;angle 10;randomAngle 5;timeAngle 2;bindParentRotate;"
                    "randomPosition 1,2,3;position 4,5,6;delay 7;hardMode;upgradeMode;}"
                    "member{shell s;}motion{time 4;}sound{name boom;constVolume;}sound{name tick;}"
                    "changeModel broken;randomAngle 30;hardMode;}"));
  ASSERT_EQ(arts.members.size(), 2u);
  const ArtsMember& m = arts.members[0];
  // Pointers are compared: the member refers to the list's own Shell and holds no copy, so the
  // lists must outlive the arts.
  EXPECT_EQ(m.shell, data().shell.get("s"));
  EXPECT_EQ(m.angle, 10.f);
  EXPECT_EQ(m.randomAngle, 5.f);
  EXPECT_EQ(m.timeAngle, 2.f);
  EXPECT_TRUE(m.bindParentRotate);
  EXPECT_EQ(m.randomPosition.y, 2.f);
  EXPECT_EQ(m.position.z, 6.f);
  EXPECT_EQ(m.delay, 7);
  // In a member, hardMode is stored as a lowest difficulty: 2 when written, 0 for the plain member
  // below.
  EXPECT_EQ(m.minimumDifficulty, 2);
  EXPECT_TRUE(m.upgradeMode);
  const ArtsMember& plainMember = arts.members[1];
  // The second member names only a shell. Its defaults show that nothing carries over from the
  // member before it.
  EXPECT_FALSE(plainMember.bindParentRotate || plainMember.upgradeMode);
  EXPECT_EQ(plainMember.minimumDifficulty, 0);
  EXPECT_EQ(plainMember.delay, 0);
  ASSERT_EQ(arts.motions.size(), 1u);
  EXPECT_EQ(arts.motions[0].time[2], 4);
  ASSERT_EQ(arts.sounds.size(), 2u);
  EXPECT_EQ(arts.sounds[0].name, "boom");
  EXPECT_TRUE(arts.sounds[0].constVolume);
  EXPECT_FALSE(arts.sounds[1].constVolume);
  EXPECT_EQ(arts.changeModel, "broken");
  EXPECT_EQ(arts.randomAngle, 30.f);
  EXPECT_TRUE(arts.hardMode);
  EXPECT_FALSE(arts.isEmpty());

  Arts onlyModel;
  onlyModel.read(element("arts{changeModel x;}"));
  // A model change alone counts as content, even with no member, motion or sound.
  EXPECT_FALSE(onlyModel.isEmpty());
  Arts none;
  none.read(element("arts{}"));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(none.hardMode);
}

TEST_F(DefinitionReadersTest, TheAIRecordReadsThreadsCommandsAndSpeed) {
  AIDefinition ai;
  // The three threads cover the three ways to give an angle (one value, two values, none), and the
  // second one also nests a command list inside a command.
  ai.read(element("ghost{speed 2,notConst;action{"
                  "thread{range 0,100;angle 30;checkAttackLine;command{time 10;arts{member{shell s;}}}"
                  "command{time 20;move 45;moveVector{x{value 0.5;}y{value 1;}}keepAngle;}}"
                  "thread{range 100,200;angle -10,40;command{move 0;keepAttackLine;keepAngle;}"
                  "command{time 5;bindCommand{time 90;command{time 3;move 10;}command{time 4;}}}}"
                  "thread{range 5,6;}}}"));
  // The written speed 2 is read as 3.0. The tests of speedAt() below start from this value, not
  // from the 2 in the text.
  EXPECT_EQ(ai.speed, 3.f);
  EXPECT_FALSE(ai.speedConst);
  EXPECT_FLOAT_EQ(ai.speedAt(2), 3.1f); // HARD: + 0.1 per step above NORMAL
  EXPECT_FLOAT_EQ(ai.speedAt(1), 3.f);
  ASSERT_EQ(ai.threads.size(), 3u);

  const AIThread& first = ai.threads[0];
  EXPECT_EQ(first.rangeMin, 0.f);
  EXPECT_EQ(first.rangeMax, 100.f);
  // One angle is a half width: 30 means -30 to 30. Two angles are taken as written, as in the
  // second thread, and none means the full circle, as in the third.
  EXPECT_EQ(first.angleMin, -30.f);
  EXPECT_EQ(first.angleMax, 30.f);
  EXPECT_TRUE(first.checkAttackLine);
  ASSERT_EQ(first.commands.count(), 2);
  const AICommand& shoot = first.commands.command(0);
  EXPECT_EQ(shoot.time, 10);
  EXPECT_FALSE(shoot.move);
  EXPECT_EQ(shoot.mode, AICommand::AlongRoute);
  EXPECT_EQ(shoot.moveVector.value(0.f).x, 1.f); // (1, 0) by default
  EXPECT_EQ(shoot.moveVector.value(0.f).y, 0.f);
  EXPECT_EQ(shoot.arts.members.size(), 1u);
  const AICommand& strafe = first.commands.command(1);
  // The first command ends at 10 and this one lasts 20 frames, so 10 + 20 = 30 is stored and not
  // the 20 of the text.
  EXPECT_EQ(strafe.time, 30); // running end time
  EXPECT_TRUE(strafe.move);
  EXPECT_EQ(strafe.moveAngle, 45.f);
  EXPECT_EQ(strafe.mode, AICommand::KeepAngle);
  // A curve of one value is constant, so a late time such as 99 gives the same result as 0.
  EXPECT_EQ(strafe.moveVector.value(99.f).x, 0.5f);
  EXPECT_EQ(strafe.moveVector.value(99.f).y, 1.f);
  // Two commands of 10 and 20 frames: each in turn, cycling every 30.
  for (int t : {0, 9, 30, 39, 69}) {
    // Frames 39 and 69 both fall on frame 9 of the cycle, the last one before the first command's
    // end at 10. The addresses are compared, so at() has to return the list's own command.
    EXPECT_EQ(first.commands.at(t), &shoot) << t;
  }
  for (int t : {10, 29, 40, 59}) {
    // Both edges of the second command: 10 and 29 in the first cycle, 40 and 59 in the next.
    EXPECT_EQ(first.commands.at(t), &strafe) << t;
  }

  const AIThread& second = ai.threads[1];
  EXPECT_EQ(second.angleMin, -10.f);
  EXPECT_EQ(second.angleMax, 40.f);
  EXPECT_FALSE(second.checkAttackLine);
  const AICommand& charge = second.commands.command(0);
  EXPECT_EQ(charge.mode, AICommand::KeepAttackLine); // keepAttackLine is tested first
  const AICommand& bind = second.commands.command(1);
  // The ends are 0 and 5, so the cycle is 5 frames and 100 falls on its frame 0. That is not below
  // the first command's end of 0, which leaves the second.
  EXPECT_EQ(second.commands.at(100), &bind); // a command of 0 frames is never the one
  EXPECT_EQ(bind.boundTime, 90);
  ASSERT_EQ(bind.boundList.count(), 2);
  // The nested commands last 3 + 4 = 7 frames. The 90 of bindCommand is a separate time and does
  // not change this length.
  EXPECT_EQ(bind.boundList.length(), 7);
  EXPECT_EQ(bind.boundList.command(0).moveAngle, 10.f);

  const AIThread& bare = ai.threads[2];
  EXPECT_EQ(bare.angleMin, -180.f);
  EXPECT_EQ(bare.angleMax, 180.f);
  // A thread may have no commands, so a caller of at() has to expect null.
  EXPECT_EQ(bare.commands.at(0), nullptr); // no command

  AIDefinition fixed;
  fixed.read(element("ghost{speed 2,const;}"));
  EXPECT_TRUE(fixed.speedConst);
  EXPECT_TRUE(fixed.threads.empty());
  // A constant speed ignores the difficulty: still 3.0 at 4, where the first record would have
  // added to it.
  EXPECT_EQ(fixed.speedAt(4), 3.f);
  AIDefinition single;
  single.read(element("ghost{speed 2;}"));
  // Without a second word the speed is not constant.
  EXPECT_FALSE(single.speedConst);
}

TEST_F(DefinitionReadersTest, ACommandListOfOneCommandAlwaysGivesIt) {
  AICommandList list;
  // In a longer list a command of 0 frames is passed over. Alone it is returned for any time, so
  // its length of 0 must not be used as a cycle to divide by.
  list.read(element("thread{command{time 0;}}"));
  EXPECT_EQ(list.at(12345), &list.command(0));
}

TEST_F(DefinitionReadersTest, DropTablesReadProbabilitiesRowsAndFlags) {
  struct Word {
    const char* text;
    float value;
  };
  // Numbers are percentages, so "25" is 0.25. An unknown word such as "lots" counts as 0 and does
  // not halt.
  const Word words[] = {{"superLow", 0.03f}, {"veryLow", 0.1f}, {"low", 0.3f}, {"high", 0.5f},
                        {"constant", 1.f},   {"25", 0.25f},     {"0", 0.f},    {"lots", 0.f}};
  for (const Word& w : words) {
    EXPECT_FLOAT_EQ(DropTable::readProbability(w.text), w.value) << w.text;
  }

  QmTest::DebugLines debug;
  DropTable table;
  // "nothing" is missing from the article list on purpose, and normal and paraiso are empty rows.
  table.read(element("drop{articleProbability high;moneyProbability 25;healProbability low;"
                     "shieldProbability veryLow;energyProbability superLow;chipProbability constant;"
                     "sceneDropProbability 1;sceneDrop true;number 3;"
                     "easy{article thing,high;article nothing,20;money 15;}normal{}hard{money 5;}"
                     "inferno{article thing,1;}paraiso{}}"));
  // In the order of the kinds, not in that of the words above: article, money, heal, shield,
  // energy, chip, scene drop. A new kind needs its value here, or it is expected to be 0.
  const float expected[DropTable::KindCount] = {0.5f, 0.25f, 0.3f, 0.1f, 0.03f, 1.f, 0.01f};
  ASSERT_EQ(table.kinds.count(), DropTable::KindCount);
  for (int kind = 0; kind < DropTable::KindCount; ++kind) {
    EXPECT_FLOAT_EQ(table.kinds.weight(kind), expected[kind]) << kind;
    // The id of each weight is its own index, so a picked id can be used directly as the kind.
    EXPECT_EQ(table.kinds.id(kind), kind);
  }
  EXPECT_TRUE(table.sceneDrop);
  EXPECT_EQ(table.number, 3);
  // Rows are indexed by difficulty, from easy at 0 to inferno at 3 and paraiso at 4.
  const DropRow& easy = table.rows[0];
  ASSERT_EQ(easy.articles.size(), 2u);
  EXPECT_EQ(easy.articles[0], data().article.get("thing"));
  EXPECT_EQ(easy.articles[1], nullptr); // an article the list lacks yields nothing
  EXPECT_TRUE(debug.contains("no article \"nothing\" in arc/data/article.txt"));
  EXPECT_FLOAT_EQ(easy.weights.weight(0), 0.5f);
  // The missing article keeps its place and its weight. Dropping it would shift later entries, and
  // the ids, which index articles, would no longer match.
  EXPECT_FLOAT_EQ(easy.weights.weight(1), 0.2f);
  EXPECT_EQ(easy.weights.id(1), 1);
  EXPECT_EQ(easy.money, 15);
  EXPECT_TRUE(table.rows[1].articles.empty());
  EXPECT_EQ(table.rows[1].money, 0);
  EXPECT_EQ(table.rows[2].money, 5);
  EXPECT_EQ(table.rows[3].articles.size(), 1u);

  DropTable plain;
  plain.read(element("drop{healProbability low;}"));
  EXPECT_EQ(plain.number, 1);
  EXPECT_FALSE(plain.sceneDrop);
  // The sum equals the one probability written, so the kinds left out weigh 0.
  EXPECT_FLOAT_EQ(plain.kinds.sum(), 0.3f);
  for (const DropRow& row : plain.rows) {
    EXPECT_TRUE(row.articles.empty()); // no rows: never an article or money
  }
}

TEST_F(DefinitionReadersTest, WeaponsRanksChargeEffectsAndSlaves) {
  // Replaces the article list of SetUp before data() is first called. The shell list stays, so "s"
  // still resolves while "gone" does not.
  writeDiskFile("arc/data/article.txt",
                "member{name plain;help a plain weapon;weapon{reload 60;interval 6;number 40;user x;attack 8;"
                "arts{member{shell s;}}arts{sound{name pew;}}recoil{time 4;}}}\n"
                "member{name charged;help charged;price 90;removable false;unique;"
                "weapon{reload 1;interval 2;number 0;user y;rank{attack 1,2,3,4,5;arts{member{shell s;}}}"
                "rank{attack 1,2,3;recoil{time 6,3;}}chargeEffect{changeModel glow;}chargeEffect{}}}\n"
                "member{name creature;help c;slave{shell s;generateInterval 60;generateNumber 7;unitNumberMax 6;"
                "nonActiveLimit 600;}}\n"
                "member{name stray;help c;slave{shell gone;generateInterval 1;generateNumber 1;unitNumberMax 1;}}\n"
                "member{name goods;help g;}\n");
  const Article& plain = *data().article.get("plain");
  ASSERT_NE(plain.weapon(), nullptr);
  const Weapon& w = *plain.weapon();
  EXPECT_FALSE(w.charge);
  // With no rank element the weapon's own contents make up one rank: both arts, the recoil, and
  // the attack of 8 repeated from entry 0 to entry 4.
  ASSERT_EQ(w.ranks.size(), 1u);
  EXPECT_EQ(w.ranks[0].arts.size(), 2u);
  EXPECT_EQ(w.ranks[0].attack[0], 8);
  EXPECT_EQ(w.ranks[0].attack[4], 8);
  EXPECT_EQ(w.ranks[0].recoil.time[2], 4);
  EXPECT_TRUE(w.chargeEffects.empty());
  EXPECT_EQ(w.reload, 60);
  EXPECT_EQ(w.interval, 6);
  EXPECT_EQ(w.number, 40);
  EXPECT_TRUE(plain.isRemovable());
  EXPECT_FALSE(plain.isUnique());

  const Article& charged = *data().article.get("charged");
  const Weapon& c = *charged.weapon();
  EXPECT_TRUE(c.charge);
  ASSERT_EQ(c.ranks.size(), 2u);
  // Five values give each entry its own attack, so index 3 holds the fourth.
  EXPECT_EQ(c.ranks[0].attack[3], 4);
  EXPECT_EQ(c.ranks[1].attack[0], 0); // three values: none taken
  EXPECT_EQ(c.ranks[1].attack[2], 0);
  // Recoil belongs to its rank: the first has none and stays at 0, the second reads 6,3 and has 3
  // at index 2.
  EXPECT_EQ(c.ranks[0].recoil.time[0], 0);
  EXPECT_EQ(c.ranks[1].recoil.time[2], 3);
  // The empty chargeEffect{} still adds an entry, so the count follows the elements written.
  ASSERT_EQ(c.chargeEffects.size(), 2u);
  EXPECT_EQ(c.chargeEffects[0].changeModel, "glow");
  EXPECT_EQ(c.user, -1);
  EXPECT_EQ(charged.price(), 90);
  EXPECT_FALSE(charged.isRemovable());
  EXPECT_TRUE(charged.isUnique());

  const GeneratorParameter& slave = *data().article.get("creature")->slave();
  EXPECT_EQ(slave.shell, data().shell.get("s"));
  EXPECT_EQ(slave.generateInterval, 60);
  EXPECT_EQ(slave.unitNumberMax, 6);
  EXPECT_EQ(slave.nonActiveLimit, 600);
  // Level 3 gives the written generateNumber of 7; lower levels give fewer and higher ones more.
  // Level 0 and the negative level below give 0.
  const int levels[] = {0, 1, 3, 7, 9, 11};
  for (int level = 0; level < 6; ++level) {
    EXPECT_EQ(slave.levelNumber(level), levels[level]) << level;
  }
  EXPECT_EQ(slave.levelNumber(-1), 0);
  // An unknown shell leaves the slave parameter in place with a null shell, so having a slave does
  // not imply having a shell.
  EXPECT_EQ(data().article.get("stray")->slave()->shell, nullptr); // creates nothing
  EXPECT_EQ(data().article.get("stray")->slave()->nonActiveLimit, 0);
  const Article& goods = *data().article.get("goods");
  // Null tells that an article has no weapon or slave part; callers have to test for it.
  EXPECT_EQ(goods.weapon(), nullptr);
  EXPECT_EQ(goods.slave(), nullptr);
}

} // namespace
