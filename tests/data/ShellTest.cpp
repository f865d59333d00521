/*
 * Checks how Shell definitions are read from list text and what is derived from them: defaults,
 * masks per side, scaled hit points, shot kinds, player records and links to other lists. Each
 * test writes its text first and then looks names up, because a lookup loads the list and the
 * records then stay in place. Many checks compare addresses for that reason: a link must lead to
 * the record the list itself holds. Some keys are read only when another element is present, so
 * the sample texts often carry a ghost, flag or weak element just to open the way for the key
 * under test.
 */
#include "data/definition/Shell.h"

#include "data/DefinitionTestSupport.h"
#include "render/container/FoldingContainer.h"
#include "render/container/Model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using QmTest::writeDiskFile;

class ShellTest : public QmTest::DefinitionFixture {
protected:
  // Replaces the whole Shell list on disk. Call it before the first lookup of a test, since a list
  // that has been loaded is not read again.
  void shells(const std::string& text) { writeDiskFile("arc/data/shell.txt", text); }
};

TEST_F(ShellTest, EveryKeyIsReadAndAbsentKeysKeepTheirDefaults) {
  // bare shows the defaults, full the values read. full needs passiveObject, weak and flag among
  // its keys, because without them HP, defense and attack would be skipped, as the test of the
  // gates below shows.
  shells("member{name bare;model none;}\n"
         "member{name full;model box,other;shadowSize 32;randomRotate 45;vanishIfOut true;"
         "appearEffect{member{shell bare;angle 90;}}staticCollideType water;"
         "collideTarget{enemyUnit;}reactTarget{partyUnit;}boundTarget{wall;}followParent all;"
         "appearPosition ground;constAngle 90;flag{partyShot;}callSceneUnit true;gravity true;"
         "leaveObjectWhenDestroyed true;drop{healProbability 25;}vanishEffect{member{shell bare;}}"
         "destroyedEffect{member{shell bare;}member{shell bare;}}"
         "autoChild{bool{true 10;false 20;}arts{member{shell bare;}}}passiveObject{}"
         "weak{enemyShot;}HP 300,notConst;defense 50,20;hyperArmor true;damageEffect{sound{name hurt;}}"
         "attack common,5;hitEffect{changeModel other;}muzzlePosition 16,0,24;childAttackRank 1,notConst;}\n");
  const Shell& bare = shell("bare");
  EXPECT_EQ(bare.modelContainer, nullptr);
  EXPECT_EQ(bare.model(), nullptr);
  // The model name has its default even where there is no container to look it up in; model() then
  // gives null.
  EXPECT_EQ(bare.modelName, "stand");
  EXPECT_EQ(bare.shadowSize, 0.f);
  EXPECT_EQ(bare.randomRotate, 0.f);
  EXPECT_FALSE(bare.vanishIfOut || bare.gravity || bare.callSceneUnit || bare.hasConstAngle || bare.hyperArmor);
  EXPECT_TRUE(bare.appearEffect.isEmpty() && bare.vanishEffect.isEmpty() && bare.destroyedEffect.isEmpty() &&
              bare.hitEffect.isEmpty() && bare.damageEffect.isEmpty());
  EXPECT_EQ(bare.staticCollide + bare.staticReact + bare.staticBound, 0);
  EXPECT_EQ(bare.collideTarget.mask[0] | bare.reactTarget.mask[1] | bare.boundTarget.mask[0] | bare.flag.mask[0], 0);
  EXPECT_EQ(bare.followParent, Shell::FollowNone);
  EXPECT_EQ(bare.appearPosition, Shell::AppearAtChild);
  EXPECT_EQ(bare.leaveObjectWhenDestroyed, 0);
  EXPECT_FALSE(bare.drop || bare.autoChild || bare.ghost || bare.arts || bare.player || bare.passiveObject);
  // Hit points default to 1, not 0.
  EXPECT_EQ(bare.HP, 1);
  EXPECT_TRUE(bare.hpConst && bare.childAttackConst);
  EXPECT_EQ(bare.attack, 0);
  EXPECT_EQ(bare.attackKind, Shell::NormalAttack);
  EXPECT_EQ(bare.childAttackRank, 0);

  const Shell& full = shell("full");
  const Shell* bareRecord = &bare;
  ASSERT_EQ(full.modelContainer, data().foldingContainer.get("box"));
  EXPECT_EQ(full.modelName, "other");
  const Model* model = full.model(); // loads the container on request
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model, full.modelContainer->container().model("other"));
  // A number is divided by 64, so 32 becomes 0.5; the size words in the next test give the
  // finished value directly.
  EXPECT_EQ(full.shadowSize, 0.5f);
  EXPECT_EQ(full.randomRotate, 45.f);
  EXPECT_TRUE(full.vanishIfOut && full.gravity && full.callSceneUnit && full.hyperArmor);
  ASSERT_EQ(full.appearEffect.members.size(), 1u);
  EXPECT_EQ(full.appearEffect.members[0].shell, bareRecord);
  EXPECT_EQ(full.appearEffect.members[0].angle, 90.f);
  // The word water sets the collide and react masks alike and leaves the bound mask at 0, even
  // though boundTarget names wall.
  EXPECT_EQ(full.staticCollide, 11);
  EXPECT_EQ(full.staticReact, 11);
  EXPECT_EQ(full.staticBound, 0);
  // Index 0 is the mask for side 0. There enemyUnit is 0x2 and partyUnit 0x1, while wall has the
  // same bit on both sides, so it can be checked at index 1.
  EXPECT_EQ(full.collideTarget.mask[0], 0x2);
  EXPECT_EQ(full.reactTarget.mask[0], 0x1);
  EXPECT_EQ(full.boundTarget.mask[1], 0x40);
  EXPECT_EQ(full.followParent, Shell::FollowAll);
  EXPECT_EQ(full.appearPosition, Shell::AppearOnGround);
  EXPECT_TRUE(full.hasConstAngle);
  EXPECT_EQ(full.constAngle, 90.f);
  EXPECT_EQ(full.flag.mask[0], 0x4);
  EXPECT_EQ(full.flag.mask[1], 0x8);
  // The word true stands for 60 here; a number, such as 30 in the next test, is taken as it is.
  EXPECT_EQ(full.leaveObjectWhenDestroyed, 60);
  ASSERT_NE(full.drop, nullptr);
  // The list gives percent and the weight is a fraction: 25 becomes 0.25.
  EXPECT_FLOAT_EQ(full.drop->kinds.weight(DropTable::HealKind), 0.25f);
  EXPECT_EQ(full.vanishEffect.members.size(), 1u);
  EXPECT_EQ(full.destroyedEffect.members.size(), 2u);
  ASSERT_NE(full.autoChild, nullptr);
  // The track holds true for the first 10 and false for the 20 after that, so 5 falls in the first
  // part and 15 in the second.
  EXPECT_TRUE(full.autoChild->track.at(5.f));
  EXPECT_FALSE(full.autoChild->track.at(15.f));
  EXPECT_EQ(full.autoChild->arts.members.size(), 1u);
  EXPECT_TRUE(full.passiveObject);
  EXPECT_TRUE(full.makesUnit());
  EXPECT_EQ(full.weak.mask[1], 0x4);
  EXPECT_EQ(full.HP, 300);
  // The word notConst after the number clears hpConst, which is set by default; childAttackRank
  // works the same way.
  EXPECT_FALSE(full.hpConst);
  EXPECT_EQ(full.defense[0], 50);
  EXPECT_EQ(full.defense[1], 20);
  // Two values are given for defense, and the entry after them repeats the last one.
  EXPECT_EQ(full.defense[2], 20);
  ASSERT_EQ(full.damageEffect.sounds.size(), 1u);
  EXPECT_EQ(full.damageEffect.sounds[0].name, "hurt");
  EXPECT_EQ(full.attackKind, Shell::CommonAttack);
  EXPECT_EQ(full.attack, 5);
  EXPECT_EQ(full.hitEffect.changeModel, "other");
  // Unlike shadowSize, the muzzle position is kept in the units of the list.
  EXPECT_EQ(full.muzzlePosition.x, 16.f);
  EXPECT_EQ(full.muzzlePosition.z, 24.f);
  EXPECT_EQ(full.childAttackRank, 1);
  EXPECT_FALSE(full.childAttackConst);
}

// Word-valued keys: each word, a number where one is read, and a word the
// key does not know, which leaves the default.
TEST_F(ShellTest, WordKeysTakeTheirWordsAndLeaveTheDefaultForOthers) {
  // One row of the table: the keys added to an otherwise bare member, and a test of the record
  // read from them. A function is used because the rows look at different fields.
  struct Case {
    const char* keys;
    std::function<bool(const Shell&)> holds;
  };
  // The words mud, sideways, air and hard are the unknown ones. The attack rows carry ghost and
  // flag because attack is skipped without them. An unknown attack word keeps the normal kind, yet
  // its number is still read: hard,7 gives 7, while multi without a number gives 0.
  const std::vector<Case> cases = {
      {"shadowSize medium;", [](const Shell& s) { return s.shadowSize == 0.625f; }},
      {"shadowSize verySmall;", [](const Shell& s) { return s.shadowSize == 0.375f; }},
      {"shadowSize small;", [](const Shell& s) { return s.shadowSize == 0.5f; }},
      {"shadowSize large;", [](const Shell& s) { return s.shadowSize == 0.75f; }},
      {"shadowSize xLarge;", [](const Shell& s) { return s.shadowSize == 1.5f; }},
      {"shadowSize 16;", [](const Shell& s) { return s.shadowSize == 0.25f; }},
      {"staticCollideType land;", [](const Shell& s) { return s.staticCollide == 15 && s.staticReact == 15; }},
      {"staticCollideType sky;", [](const Shell& s) { return s.staticCollide == 9 && s.staticReact == 9; }},
      {"staticCollideType reactableShot;", [](const Shell& s) { return s.staticCollide == 1 && s.staticReact == 1; }},
      {"staticCollideType shot;", [](const Shell& s) { return s.staticCollide == 1 && s.staticReact == 0; }},
      {"staticCollideType none;", [](const Shell& s) { return s.staticCollide == 0 && s.staticBound == 0; }},
      {"staticCollideType mud;", [](const Shell& s) { return s.staticCollide == 0 && s.staticReact == 0; }},
      {"followParent position;", [](const Shell& s) { return s.followParent == Shell::FollowPosition; }},
      {"followParent sideways;", [](const Shell& s) { return s.followParent == Shell::FollowNone; }},
      {"appearPosition muzzle;", [](const Shell& s) { return s.appearPosition == Shell::AppearAtMuzzle; }},
      {"appearPosition air;", [](const Shell& s) { return s.appearPosition == Shell::AppearAtChild; }},
      {"leaveObjectWhenDestroyed 30;", [](const Shell& s) { return s.leaveObjectWhenDestroyed == 30; }},
      {"ghost{speed 1;}flag{enemyUnit;}attack multi;",
       [](const Shell& s) { return s.attackKind == Shell::MultiAttack && s.attack == 0; }},
      {"ghost{speed 1;}flag{enemyUnit;}attack hard,7;",
       [](const Shell& s) { return s.attackKind == Shell::NormalAttack && s.attack == 7; }},
  };
  std::string text;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // All rows go into one text as c0, c1 and so on, because the list loads once. The index in the
    // name leads back to the row.
    text += "member{name c" + std::to_string(i) + ";model none;" + cases[i].keys + "}\n";
  }
  shells(text);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(cases[i].holds(shell(("c" + std::to_string(i)).c_str()))) << cases[i].keys;
  }
}

TEST_F(ShellTest, KeysAfterTheClassElementNeedItAndTheirGates) {
  // Each member lacks one thing: noClass has none of ghost, arts or passiveObject, noFlag has no
  // flag, and noWeak has no weak. The last has ghost and arts together.
  shells("member{name noClass;model none;weak{enemyShot;}HP 50;defense 10,10;attack normal,5;"
         "childAttackRank 3;muzzlePosition 1,2,3;hyperArmor;}\n"
         "member{name noFlag;model none;ghost{speed 1;}attack normal,5;hitEffect{member{shell noClass;}}"
         "muzzlePosition 1,2,3;childAttackRank 3;}\n"
         "member{name noWeak;model none;passiveObject{}HP 50;defense 10,20;damageEffect{member{shell noClass;}}}\n"
         "member{name both;model none;ghost{speed 1;}arts{homing{position{value 1;}rotateSpeed{value 0;}}}}\n");
  // Without a class element the later keys are passed over, even where weak is given, and the
  // defaults stay: 1 hit point and zeros.
  const Shell& noClass = shell("noClass");
  EXPECT_EQ(noClass.weak.mask[0], 0);
  EXPECT_EQ(noClass.HP, 1);
  EXPECT_EQ(noClass.defense[0], 0);
  EXPECT_EQ(noClass.attack, 0);
  EXPECT_EQ(noClass.childAttackRank, 0);
  EXPECT_EQ(noClass.muzzlePosition.y, 0.f);
  EXPECT_FALSE(noClass.hyperArmor);
  EXPECT_FALSE(noClass.makesUnit());

  const Shell& noFlag = shell("noFlag");
  // A missing flag shuts out attack and hitEffect. The muzzle position and the child attack rank
  // need just the class element, so they are read.
  EXPECT_EQ(noFlag.attack, 0);
  EXPECT_TRUE(noFlag.hitEffect.isEmpty());
  EXPECT_EQ(noFlag.muzzlePosition.y, 2.f);
  EXPECT_EQ(noFlag.childAttackRank, 3);

  const Shell& noWeak = shell("noWeak");
  // HP 50 is ignored because the member has no weak set, and so are defense and damageEffect.
  EXPECT_EQ(noWeak.HP, 1);
  EXPECT_EQ(noWeak.defense[1], 0);
  EXPECT_TRUE(noWeak.damageEffect.isEmpty());

  const Shell& both = shell("both");
  // When both are present, ghost is taken and arts is not read.
  EXPECT_NE(both.ghost, nullptr);
  EXPECT_EQ(both.arts, nullptr);
}

TEST_F(ShellTest, FlagSetsGiveOneMaskPerSide) {
  struct Case {
    const char* name;
    int side0, side1;
  };
  // Names with party or enemy swap their bits between the sides: partyUnit is 0x1 on side 0 and
  // 0x2 on side 1, and enemyUnit the reverse. The remaining names have one bit for both sides.
  const Case cases[] = {
      {"partyUnit", 0x1, 0x2},
      {"enemyUnit", 0x2, 0x1},
      {"partyShot", 0x4, 0x8},
      {"enemyShot", 0x8, 0x4},
      {"commonKillExplode", 0x10, 0x10},
      {"player", 0x20, 0x20},
      {"wall", 0x40, 0x40},
      {"article", 0x80, 0x80},
      {"breakObject", 0x100, 0x100},
      {"partyBreakShot", 0x200, 0x400},
      {"enemyBreakShot", 0x400, 0x200},
      {"chip", 0x800, 0x800},
  };
  std::string text;
  for (const Case& c : cases) {
    text += std::string("member{name ") + c.name + ";model none;flag{" + c.name + ";}}\n";
  }
  // Sets are written from the owner's point of view, so this enemy calls itself partyUnit. On side
  // 1 that becomes 0x2, the bit side 0 knows as enemyUnit.
  text += "member{name enemy;model none;ghost{speed 1;}flag{partyUnit;}weak{enemyShot;}"
          "collideTarget{enemyShot;}reactTarget{partyUnit;}boundTarget{wall;}staticCollideType land;}\n"
          "member{name partyShot2;model none;arts{}flag{partyShot;}weak{partyShot;}}\n";
  shells(text);
  for (const Case& c : cases) {
    const Shell& s = shell(c.name);
    EXPECT_EQ(s.flag.mask[0], c.side0) << c.name;
    EXPECT_EQ(s.flag.mask[1], c.side1) << c.name;
  }
  const Shell& enemy = shell("enemy");
  const ShellMasks one = enemy.masksFor(1);
  // masksFor takes each set's mask for the given side: enemyShot gives 0x4 on side 1, the bit of a
  // party shot on side 0, and wall gives 0x40 on either side.
  EXPECT_EQ(one.group, 0x2);
  EXPECT_EQ(one.collide, 0x4);
  EXPECT_EQ(one.react, 0x2);
  EXPECT_EQ(one.bound, 0x40);
  EXPECT_EQ(one.staticCollide, 15);
  EXPECT_EQ(one.staticReact, 15);
  const ShellMasks neutral = enemy.masksFor(2);
  // Side 2 belongs to neither party, so its group and target masks are empty.
  EXPECT_EQ(neutral.group | neutral.collide | neutral.react | neutral.bound, 0);
  EXPECT_EQ(neutral.staticCollide, 15); // the map masks do not depend on the side
  // A party shot hurts an enemy whose weak set names enemyShot: the shot's
  // attack mask on side 0 meets the enemy's weak mask on side 1. A shot that
  // names partyShot in its own weak set would not be hurt by it.
  const Shell& shot = shell("partyShot");
  // With numbers: partyShot on side 0 is 0x4, and so is enemyShot on side 1, so the masks meet.
  // partyShot on side 1 is 0x8, which has no bit in common with 0x4.
  EXPECT_NE(shot.flag.forSide(0) & enemy.weak.forSide(1), 0);
  EXPECT_EQ(shot.flag.forSide(0) & shell("partyShot2").weak.forSide(1), 0);
}

TEST_F(ShellTest, HitPointsAndChildAttackScaleByDifficultyAndLevel) {
  // const and scaled differ in notConst, which lets difficulty and level act on the value. The
  // members without HP stay at its default of 1.
  shells("member{name const;model none;ghost{speed 1;}weak{}HP 300;}\n"
         "member{name scaled;model none;ghost{speed 1;}weak{}HP 300,notConst;childAttackRank 10,notConst;}\n"
         "member{name zero;model none;ghost{speed 1;}childAttackRank 0,notConst;}\n"
         "member{name one;model none;ghost{speed 1;}childAttackRank 1,notConst;}\n"
         "member{name rankConst;model none;ghost{speed 1;}childAttackRank 10;}\n");
  struct Case {
    const char* shell;
    int difficulty, level, bonus, hp, childAttack;
  };
  // The bonus is added after scaling: 300 at difficulty 4, level 3 becomes 1500, and 7 more make
  // 1507. The result never drops below 1: 450 less 1000 gives 1. A child rank of 10 becomes 5 at
  // difficulty 0, level 1, where a rank of 1 stays 1 instead of vanishing, while 0 stays 0 at any
  // setting tried here.
  const Case cases[] = {
      {"const", 0, 1, 0, 300, 0},     {"const", 4, 5, 0, 300, 0},    {"scaled", 1, 2, 0, 450, 15},
      {"scaled", 1, 2, -1000, 1, 15}, {"scaled", 0, 1, 0, 150, 5},   {"scaled", 2, 5, 0, 2100, 50},
      {"scaled", 3, 2, 0, 1200, 35},  {"scaled", 4, 3, 7, 1507, 40}, {"zero", 2, 5, 0, 1, 0},
      {"one", 0, 1, 0, 1, 1},         {"rankConst", 2, 5, 0, 1, 10},
  };
  for (const Case& c : cases) {
    const Shell& s = shell(c.shell);
    EXPECT_EQ(Shell::scaledHP(s, c.difficulty, c.level, c.bonus), c.hp) << c.shell << " " << c.difficulty;
    EXPECT_EQ(Shell::scaledChildAttackRank(s, c.difficulty, c.level), c.childAttack) << c.shell << " " << c.difficulty;
  }
}

TEST_F(ShellTest, ShotRecordsTakeTheFirstKindPresent) {
  shells("member{name impact;model none;}\n"
         "member{name homing;model none;arts{homing{position{value 4;}rotateSpeed{value 3;}}"
         "laser{collide{wall;}length{value 1;}}}}\n"
         "member{name reflect;model none;arts{reflect{position{value 5;}number 2;}}}\n"
         "member{name crawl;model none;arts{crawl{position{value 6;}rotate{value 9;}}}}\n"
         "member{name laser;model none;arts{laser{collide{enemyUnit;wall;}length{value 300;}impactEffect impact;}}}\n"
         "member{name lost;model none;arts{laser{collide{}length{value 3;}impactEffect nowhere;}}}\n"
         "member{name curve;model none;arts{curveLaser{position{value 2;}arts{member{shell impact;}}expand false;}}}\n"
         "member{name final;model none;arts{}}\n");
  const Shell& homing = shell("homing");
  ASSERT_NE(homing.arts->homing, nullptr);
  // The member lists homing and laser, and homing wins, so no laser record is made.
  EXPECT_EQ(homing.arts->laser, nullptr);
  EXPECT_EQ(homing.arts->homing->position.value(0.f), 4.f);
  EXPECT_EQ(homing.arts->homing->rotateSpeed.value(0.f), 3.f);
  const ShotRecord& reflect = *shell("reflect").arts;
  ASSERT_NE(reflect.reflect, nullptr);
  EXPECT_EQ(reflect.reflect->number, 2);
  // reflect was given no rotate track, and a missing track reads 0.
  EXPECT_EQ(reflect.reflect->rotate.value(10.f), 0.f);
  const ShotRecord& crawl = *shell("crawl").arts;
  ASSERT_NE(crawl.crawl, nullptr);
  EXPECT_EQ(crawl.crawl->rotate.value(0.f), 9.f);
  const ShotRecord& laser = *shell("laser").arts;
  ASSERT_NE(laser.laser, nullptr);
  // enemyUnit is 0x1 on side 1 and wall is 0x40, together 0x41.
  EXPECT_EQ(laser.laser->collide.mask[1], 0x41);
  EXPECT_EQ(laser.laser->length.value(0.f), 300.f);
  EXPECT_EQ(laser.laser->impactEffect, &shell("impact"));
  // An impact effect that is not in the list leaves a null pointer and does not stop the load, so
  // users of the record have to allow for null.
  EXPECT_EQ(shell("lost").arts->laser->impactEffect, nullptr); // creates nothing
  const ShotRecord& curve = *shell("curve").arts;
  ASSERT_NE(curve.curveLaser, nullptr);
  EXPECT_FALSE(curve.curveLaser->expand);
  EXPECT_EQ(curve.curveLaser->arts.members.size(), 1u);
  const ShotRecord& final = *shell("final").arts;
  // Empty arts still make a shot record, with none of the five kinds set.
  EXPECT_FALSE(final.homing || final.reflect || final.crawl || final.laser || final.curveLaser);
}

TEST_F(ShellTest, ThePlayerRecordHoldsItsCharacterAndNamedMotions) {
  // The motion list has to be on disk before the player is looked up, because kick is named there
  // without a time of its own.
  writeDiskFile("arc/data/motion.txt", "member{name kick;time 7;}\n");
  shells("member{name p;model none;player{type vidra;moveSpeed 4;coefficientHP 5;bombEnergyCapacity 90;"
         "changeEffect{changeModel other;}motion{name hop;time 12;}motion{name kick;}}}\n"
         "member{name q;model none;player{type sorel;moveSpeed 2;coefficientHP 1;bombEnergyCapacity 1;"
         "changeEffect{}}}\n");
  const PlayerRecord& p = *shell("p").player;
  EXPECT_EQ(p.charaType, 3);
  // The speed is scaled on reading: 4 in the list is held as 6.
  EXPECT_EQ(p.moveSpeed, 6.f);
  EXPECT_EQ(p.coefficientHP, 5.f);
  EXPECT_EQ(p.bombEnergyCapacity, 90);
  EXPECT_EQ(p.changeEffect.changeModel, "other");
  ASSERT_NE(p.motion("hop"), nullptr);
  // A single time also fills the later entries, so index 4 reads 12.
  EXPECT_EQ(p.motion("hop")->time[4], 12);
  ASSERT_NE(p.motion("kick"), nullptr);
  EXPECT_EQ(p.motion("kick")->time[0], 7); // a copy of the motion list's member
  EXPECT_EQ(p.motion("jump"), nullptr);
  EXPECT_EQ(shell("q").player->charaType, 4);
}

// Lists refer to each other while they load: the article list's slave and
// weapon parts name Shells, whose drop rows name articles and whose arts
// name later Shells and listed motions. Every list loads once; the records
// found during the loads are the records the lists keep.
TEST_F(ShellTest, ReferencesAcrossListsResolveToTheListsOwnRecords) {
  writeDiskFile("arc/data/motion.txt", "member{name kick;time 9;faint{true;}}\n");
  // The lists form a circle: gun fires a, whose drop names gun again while the article list is
  // still being read. a also names z, which stands after it in the same list.
  shells("member{name a;model none;arts{homing{position{value 1;}rotateSpeed{value 0;}}}"
         "appearEffect{member{shell z;delay 3;}motion{name kick;}}"
         "drop{articleProbability constant;easy{article gun,1;}normal{article gun,1;}hard{article gun,1;}"
         "inferno{article gun,1;}paraiso{article shell,1;}}}\n"
         "member{name z;model box;ghost{speed 1;}}\n");
  writeDiskFile("arc/data/article.txt",
                "member{name gun;help a gun;weapon{reload 1;interval 1;number 1;user x;attack 1;"
                "arts{member{shell a;}}}}\n"
                "member{name shell;help made of z;slave{shell z;generateInterval 1;generateNumber 1;"
                "unitNumberMax 1;}}\n");
  SystemData& lists = data();
  const Article* gun = lists.article.get("gun"); // loads the article list, then the Shells
  ASSERT_NE(gun, nullptr);
  const Shell* a = lists.shell.get("a");
  const Shell* z = lists.shell.get("z");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(z, nullptr);
  // These comparisons fail if a list moves or copies its records after a link to them was made
  // during loading.
  EXPECT_EQ(gun->weapon()->ranks[0].arts[0].members[0].shell, a);
  EXPECT_EQ(lists.article.get("shell")->slave()->shell, z);
  // Drop rows follow the order easy, normal, hard, inferno, paraiso, so index 0 holds the gun and
  // index 4 the article named shell.
  EXPECT_EQ(a->drop->rows[0].articles[0], gun);
  EXPECT_EQ(a->drop->rows[4].articles[0], lists.article.get("shell"));
  ASSERT_EQ(a->appearEffect.members.size(), 1u);
  EXPECT_EQ(a->appearEffect.members[0].shell, z);
  EXPECT_EQ(a->appearEffect.members[0].shell->name, "z"); // read by now
  ASSERT_EQ(a->appearEffect.motions.size(), 1u);
  // The effect gives only the name kick; its time of 9 and its faint value come from the motion
  // list.
  EXPECT_EQ(a->appearEffect.motions[0].time[1], 9);
  EXPECT_EQ(a->appearEffect.motions[0].faint.defaultValue(), true);
  EXPECT_EQ(z->modelContainer, lists.foldingContainer.get("box"));
  // Looking up again changes nothing.
  EXPECT_EQ(lists.shell.get("a"), a);
  EXPECT_EQ(lists.article.get("gun"), gun);
}

TEST_F(ShellTest, AShellNameTheListLacksCreatesNothing) {
  shells("member{name a;model none;destroyedEffect{member{shell ghost;}member{shell a;angle 5;}}}\n");
  // The line catcher must exist before the lookup, because the message is printed while the list
  // loads.
  QmTest::DebugLines debug;
  const Shell& a = shell("a");
  ASSERT_EQ(a.destroyedEffect.members.size(), 1u); // the unknown member is left out
  // The angle shows that the member left is the second one. It names a itself, so a Shell may
  // refer to its own record while that is being read.
  EXPECT_EQ(a.destroyedEffect.members[0].angle, 5.f);
  EXPECT_TRUE(debug.contains("no Shell \"ghost\" in arc/data/shell.txt"));
  // The failed reference must not leave an empty record behind that a later lookup would find.
  EXPECT_EQ(data().shell.get("ghost"), nullptr);
}

} // namespace
