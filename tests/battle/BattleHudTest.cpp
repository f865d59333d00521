// The battle's head-up display as the recording backend sees it: which
// blip each unit gets and where (the radar's reach of 768 units), the boss
// bars counted with their dead entries, and the clear time only on a stage
// cleared before.

#include "battle/BattleTestSupport.h"
#include "battle/unit/Treasure.h"
#include "data/definition/DropTable.h"
#include "render/container/Batch.h"
#include "widget/Gauge.h"

#include "GameLib/Graphics/Recording.h"

#include <map>
#include <string>
#include <vector>

using namespace BattleTest;
using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::Recording;
using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

struct Drawn {
  std::string what;
  float x = 0.f, y = 0.f; // world translation
  float sx = 1.f;         // x column of the linear part
};

} // namespace

class BattleHudTest : public BattleFixture {
protected:
  // Both party and enemy flags.
  std::string moreShellsText() const override {
    return "member{name testBoth;model testModels,disc8;flag{partyUnit;enemyUnit;}passiveObject{}HP 1;}\n";
  }

  // The HUD of the battle drawn alone; the pictures it drew, by name.
  std::vector<Drawn> drawHud() {
    const FrontEnd& frontEnd = Services::require<FrontEnd>();
    const Gauge& gauge = Services::require<SystemPictures>().gauge();
    std::map<unsigned, std::string> names;
    auto name = [&](const Model& model, const char* what) {
      for (const Batch* batch : model.batches()) {
        names[batch->mesh().vertexBuffer.serial()] = what;
      }
    };
    name(frontEnd.main(), "main");
    name(frontEnd.party(), "party");
    name(frontEnd.enemy(), "enemy");
    name(frontEnd.article(), "article");
    names[gauge.bar2()->mesh().vertexBuffer.serial()] = "bar2";
    Services::require<SceneRenderer>().flush();
    Recording::clear();
    ownBattle->drawHud();
    std::vector<Drawn> out;
    for (const CallRecord& r : Recording::callsOf(Call::DRAW_INDEXED)) {
      const auto found = names.find(r.state.vertexBuffer);
      if (found != names.end() && found->second != "main") {
        out.push_back({found->second, r.state.world[3], r.state.world[7], r.state.world[0]});
      }
    }
    return out;
  }
  std::vector<CallRecord> hudTexts() {
    drawHud();
    return Recording::callsOf(Call::STRING);
  }
  Unit* passive(const char* name, int side, const Vector2& at) {
    return ownBattle->createUnitAt(at, shell(name), side, 0, 0.f);
  }
};

TEST_F(BattleHudTest, EachUnitNearTheFocusGetsTheBlipOfItsFlags) {
  Battle& battle = startBattle(testStage());
  step(1);
  const Vector3& target = Services::require<SceneRenderer>().camera().target();
  const Vector2 focus(target.x, target.y);
  ASSERT_TRUE(drawHud().empty());
  passive("testRemnant", 0, focus + Vector2(767.f, 0.f));  // party, just inside the reach
  passive("testRemnant", 0, focus + Vector2(0.f, -768.f)); // party, just outside
  passive("testRemnant", 1, focus + Vector2(0.f, -240.f)); // its flags turned for side 1: enemy
  passive("testBoth", 0, focus + Vector2(-120.f, 0.f));    // party and enemy: party
  passive("testFalling", 0, focus + Vector2(10.f, 10.f));  // no flag: nothing
  DropResult heal;
  heal.heal = true;
  auto* treasure = new UnitStuff::Treasure(heal, battle);
  battle.units().add(treasure);
  treasure->place(battle, battle.world(), nullptr, nullptr, Vector3(focus.x, focus.y + 120.f, 0.f), 0.f, 1.f);

  const std::vector<Drawn> drawn = drawHud();
  ASSERT_EQ(drawn.size(), 4u);
  const struct {
    const char* what;
    float x, y;
  } expected[] = {{"article", 320.f, 230.f},
                  {"party", 320.f + 767.f / 12.f, 220.f},
                  {"enemy", 320.f, 200.f},
                  {"party", 310.f, 220.f}};
  // The heap list (the treasure) first, then the passive objects' pool.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].what, expected[i].what);
    EXPECT_NEAR(drawn[i].x, expected[i].x, 1e-3);
    EXPECT_NEAR(drawn[i].y, expected[i].y, 1e-3);
  }
}

// The second boss's bar stays on its line when the first is gone; the bar
// is its HP share of 608 units.
TEST_F(BattleHudTest, BossBarsKeepTheirLinesAndShowTheHpShare) {
  Battle& battle = startBattle(testStage());
  Unit* first = passive("testTarget", 1, Vector2(300.f, 300.f));
  Unit* second = passive("testTarget", 1, Vector2(400.f, 300.f));
  battle.addBoss(*first);
  battle.addBoss(*second);
  second->setHp(second->maxHp() / 2);
  std::vector<Drawn> bars;
  for (const Drawn& d : drawHud()) {
    if (d.what == "bar2") {
      bars.push_back(d);
    }
  }
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_FLOAT_EQ(bars[0].y, 258.f);
  EXPECT_FLOAT_EQ(bars[1].y, 242.f);
  EXPECT_FLOAT_EQ(bars[1].sx, 304.f);

  first->vanish();
  bars.clear();
  for (const Drawn& d : drawHud()) {
    if (d.what == "bar2") {
      bars.push_back(d);
    }
  }
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_FLOAT_EQ(bars[0].y, 242.f);
}

TEST_F(BattleHudTest, TheClearTimeShowsOnlyOnAStageClearedBeforeAtThisDifficulty) {
  const Stage& record = testStage(stageText("start{createPlayer{position 0;}}"));
  startBattle(record);
  step(90);
  for (const CallRecord& text : hudTexts()) {
    EXPECT_EQ(text.text.find(':'), std::string::npos) << text.text;
  }
  // A record at another difficulty does not count.
  campaign->stageRecords().update(record, 1, 2, 600u, false);
  startBattle(record);
  step(90);
  for (const CallRecord& text : hudTexts()) {
    EXPECT_EQ(text.text.find(':'), std::string::npos) << text.text;
  }
  campaign->stageRecords().update(record, 1, 1, 600u, false);
  startBattle(record);
  step(90);
  bool shown = false;
  for (const CallRecord& text : hudTexts()) {
    if (text.text == "00:01.50") {
      shown = true;
      EXPECT_FLOAT_EQ(text.x - 400.f, -40.f);
      EXPECT_FLOAT_EQ(300.f - text.y, 292.f);
      EXPECT_EQ(text.bottomColor, 0xffc0c0c0u); // a light colour shades down from white
    }
  }
  EXPECT_TRUE(shown);
}
