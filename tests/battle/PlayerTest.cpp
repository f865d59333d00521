// The player unit on the sample battle: bomb counters, weapon timers, a
// charged weapon, the character swap's cooldown, the generator bomb's spot,
// healing and ネロ's cut-in bomb.

#include "battle/unit/Player.h"
#include "battle/BattleTestSupport.h"
#include "data/definition/Article.h"
#include "support/MemberRecord.h"
#include "render/container/Batch.h"
#include "render/container/FoldingContainer.h"

#include "GameLib/Graphics/Recording.h"

#include <set>

using namespace BattleTest;

namespace {

struct CounterCase {
  int bombs;
  int energy;
  int capacity;
  int gains;
  int spends;
  int bombsAfter;
  int energyAfter;
};

// Energy fills to the capacity, then turns into a bomb while there are
// fewer than 5; a spent bomb is refilled at once from a full bar.
const CounterCase counterCases[] = {
    {2, 0, 10, 9, 0, 2, 9},  {2, 0, 10, 10, 0, 3, 0}, {5, 0, 10, 12, 0, 5, 10},
    {5, 0, 10, 12, 1, 5, 0}, {1, 3, 10, 0, 1, 0, 3},
};

struct TimerCase {
  bool slowReload; // the weapon reloads in 3 frames, else at once
  UnitStuff::PlayerChara::Place place;
  int reload;
  int ammo;
  int interval;
  int frames;
  int reloadAfter;
  int ammoAfter;
  int intervalAfter;
};

// Both weapons hold 2 rounds and fire every 2 frames. A reserve character's
// reload waits, while its interval counts down and an empty weapon starts
// reloading as the current one's does.
constexpr auto current = UnitStuff::PlayerChara::Place::current;
constexpr auto reserve = UnitStuff::PlayerChara::Place::reserve;
const TimerCase timerCases[] = {
    {true, current, 2, 0, 2, 1, 1, 0, 1},  {true, current, 2, 0, 2, 2, 0, 2, 0},  {true, current, 0, 0, 0, 1, 3, 0, 0},
    {true, current, 0, 1, 2, 3, 0, 1, 0},  {true, reserve, 2, 0, 2, 5, 2, 0, 0},  {true, reserve, 0, 0, 1, 1, 3, 0, 0},
    {false, current, 0, 0, 0, 1, 0, 2, 0}, {false, reserve, 0, 0, 0, 1, 0, 2, 0},
};

} // namespace

TEST(PlayerCharaTest, WeaponTimers) {
  const Article slow =
      QmTest::readMember<Article>("member{name slow;help h;weapon{reload 3;interval 2;number 2;user x;attack 1;}}");
  const Article quick =
      QmTest::readMember<Article>("member{name quick;help h;weapon{reload 0;interval 2;number 2;user x;attack 1;}}");
  int row = 0;
  for (const TimerCase& c : timerCases) {
    UnitStuff::PlayerChara chara;
    chara.weapon = c.slowReload ? &slow : &quick;
    chara.reload = c.reload;
    chara.ammo = c.ammo;
    chara.interval = c.interval;
    for (int i = 0; i < c.frames; ++i) {
      chara.stepWeaponTimers(c.place);
    }
    EXPECT_EQ(chara.reload, c.reloadAfter) << "row " << row;
    EXPECT_EQ(chara.ammo, c.ammoAfter) << "row " << row;
    EXPECT_EQ(chara.interval, c.intervalAfter) << "row " << row;
    ++row;
  }
  // A character without a weapon keeps its timers.
  UnitStuff::PlayerChara unarmed;
  unarmed.reload = 2;
  unarmed.stepWeaponTimers(current);
  EXPECT_EQ(unarmed.reload, 2);
  EXPECT_EQ(unarmed.ammo, 0);
}

TEST(PlayerCharaTest, BombCounters) {
  for (const CounterCase& c : counterCases) {
    UnitStuff::PlayerChara chara;
    chara.bombs = c.bombs;
    chara.energy = c.energy;
    chara.capacity = c.capacity;
    for (int i = 0; i < c.gains; ++i) {
      chara.gainEnergy();
    }
    for (int i = 0; i < c.spends; ++i) {
      chara.spendBomb();
    }
    EXPECT_EQ(chara.bombs, c.bombsAfter) << c.bombs << " " << c.gains << " " << c.spends;
    EXPECT_EQ(chara.energy, c.energyAfter) << c.bombs << " " << c.gains << " " << c.spends;
  }
}

class PlayerTest : public BattleFixture {
protected:
  UnitStuff::Player& makePlayer() {
    Battle& battle = startBattle(testStage());
    battle.createPlayers(*campaign, 0);
    auto* player = static_cast<UnitStuff::Player*>(firstUnit(Unit::PlayerKind));
    EXPECT_NE(player, nullptr);
    return *player;
  }
  int shotsOf(const char* shellName) {
    int n = 0;
    UnitContainer::Iterator it(ownBattle->units());
    while (Unit* unit = it.next()) {
      n += unit->kind() == Unit::ShotKind && unit->shell().name == shellName;
    }
    return n;
  }
};

// マベ's ニードルガン has two ranks: 針, and after 61 frames of holding 太針.
TEST_F(PlayerTest, AChargedWeaponFiresTheRankOfItsHoldingTime) {
  UnitStuff::Player& player = makePlayer();
  ASSERT_EQ(player.charaType(), 0);
  step(1, {keySkip});
  ASSERT_EQ(player.charaType(), 1);
  step(1);
  step(200, {keyFire});
  EXPECT_EQ(shotsOf("太針"_sj) + shotsOf("針"_sj), 0);
  step(1);
  EXPECT_EQ(shotsOf("太針"_sj), 1);
  EXPECT_EQ(shotsOf("針"_sj), 0);
  step(30);
  step(1, {keyFire});
  step(1);
  EXPECT_EQ(shotsOf("針"_sj), 1);
  EXPECT_EQ(player.current().ammo, 10);
  // Its shot has flown its 40 frames; releases without a charge fire
  // nothing.
  step(45);
  EXPECT_EQ(shotsOf("針"_sj) + shotsOf("太針"_sj), 0);
}

TEST_F(PlayerTest, ASwapWaitsForItsCooldownAndTheAttackGoesOn) {
  UnitStuff::Player& player = makePlayer();
  step(1, {keySkip});
  ASSERT_EQ(player.charaType(), 1);
  EXPECT_EQ(player.cooldown(), UnitStuff::Player::changeCooldown);
  step(50);
  step(1, {keySkip});
  EXPECT_EQ(player.charaType(), 1);
  step(80);
  step(1, {keySkip});
  EXPECT_EQ(player.charaType(), 0);
  // Each character keeps its own hit points.
  player.setHp(40);
  step(121);
  step(1, {keySkip});
  EXPECT_EQ(player.hp(), player.maxHp());
  step(121);
  step(1, {keySkip});
  EXPECT_EQ(player.hp(), 40);
}

// マベ's bomb is a generator 32 units ahead; its spot must be free.
TEST_F(PlayerTest, AGeneratorBombAimedIntoAWallSpendsNoBomb) {
  UnitStuff::Player& player = makePlayer();
  step(1, {keySkip});
  step(1);
  WorldObject& object = *player.object();
  object.position.x.position = 60.f;
  object.rotation.z.position = 180.f;
  step(1);
  step(1, {keyBomb});
  EXPECT_EQ(player.current().bombs, 2);
  EXPECT_EQ(ownBattle->units().counter(UnitContainer::PartyGenerators), 0);
  object.rotation.z.position = 0.f;
  step(1);
  step(1, {keyBomb});
  EXPECT_EQ(player.current().bombs, 1);
  ASSERT_EQ(ownBattle->units().counter(UnitContainer::PartyGenerators), 1);
  // The party's three creatures come out of it.
  step(200);
  EXPECT_GT(ownBattle->units().counter(UnitContainer::PartyCharas), 0);
  EXPECT_EQ(*ownBattle->boundFlags().createSlaveCount, ownBattle->units().counter(UnitContainer::PartyCharas));
}

// The spot is tested against every party unit, the player included: a body
// grown past 16 units reaches the spot 32 units ahead.
TEST_F(PlayerTest, AGeneratorSpotThePlayersOwnBodyReachesIsNotFree) {
  UnitStuff::Player& player = makePlayer();
  step(1, {keySkip});
  step(1);
  WorldObject& object = *player.object();
  object.position.x.position = 60.f;
  object.rotation.z.position = 0.f;
  object.scale.setPosition(GameLib::Math::Vector3(1.5f, 1.5f, 1.5f)); // radius 18
  object.markDirty();
  step(1);
  step(1, {keyBomb});
  EXPECT_EQ(player.current().bombs, 2);
  EXPECT_EQ(ownBattle->units().counter(UnitContainer::PartyGenerators), 0);
  object.scale.setPosition(GameLib::Math::Vector3(1.f, 1.f, 1.f)); // radius 12
  object.markDirty();
  step(1);
  step(1, {keyBomb});
  EXPECT_EQ(player.current().bombs, 1);
  EXPECT_EQ(ownBattle->units().counter(UnitContainer::PartyGenerators), 1);
}

// "battle.playerDamageCount" counts the frames a player starts hurt.
TEST_F(PlayerTest, HealingPickupsAddAQuarterEachUpToTheMaximum) {
  UnitStuff::Player& player = makePlayer();
  const int& hurtFrames = *ownBattle->boundFlags().playerDamageCount;
  step(2);
  EXPECT_EQ(hurtFrames, 0);
  player.setHp(30);
  ownBattle->camera().addHeal(player.object());
  ownBattle->camera().addHeal(player.object());
  step(1);
  EXPECT_EQ(player.hp(), 30 + 2 * (player.maxHp() / 4));
  for (int i = 0; i < 4; ++i) {
    ownBattle->camera().addHeal(player.object());
  }
  step(1);
  EXPECT_EQ(player.hp(), player.maxHp());
  step(3);
  EXPECT_EQ(hurtFrames, 2);
}

// 50 cut-in lines starting a frame apart and the flare freeze the world;
// they are drawn over the battle's scene, as the other HUD pictures are,
// without the depth test; then ボム fires its ring of 16 shots.
TEST_F(PlayerTest, NerosBombPlaysItsCutInThenFiresItsRing) {
  UnitStuff::Player& player = makePlayer();
  step(1, {keyBomb});
  EXPECT_EQ(player.current().bombs, 1);
  EXPECT_EQ(ownBattle->bombCount(), 1);
  EXPECT_EQ(ownBattle->overlayCount(), 51);
  const int frames = ownBattle->frameCount();
  step(10);
  std::set<unsigned> cutIn;
  for (const char* name : {"カットイン効果線"_sj, "カットインフレア"_sj}) {
    for (const Batch* batch : data().foldingContainer.get(name)->model("main")->batches()) {
      cutIn.insert(batch->mesh().vertexBuffer.serial());
    }
  }
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  renderer.flush();
  GameLib::Graphics::Recording::clear();
  ownBattle->drawHud();
  renderer.flush();
  int drawn = 0;
  for (const auto& r : GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED)) {
    if (cutIn.count(r.state.vertexBuffer) > 0) {
      ++drawn;
      EXPECT_FALSE(r.state.depthTest);
      EXPECT_FALSE(r.state.depthWrite);
    }
  }
  EXPECT_GT(drawn, 10);
  step(50);
  EXPECT_EQ(ownBattle->frameCount(), frames);
  EXPECT_EQ(shotsOf("ボム弾"_sj), 0);
  for (int i = 0; i < 100 && ownBattle->overlayCount() > 0; ++i) {
    step(1);
  }
  EXPECT_EQ(ownBattle->overlayCount(), 0);
  step(1);
  EXPECT_EQ(shotsOf("ボム弾"_sj), 16);
}
