// The sample game's definition lists, read whole from the assembled game
// folder: the names the code requires, models for every Shell (endless for
// units, finite for shots and effects) and no reference left unresolved.

#include "support/SystemDataServices.h"
#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/collision/CollisionShape.h"
#include "render/container/Model.h"
#include "render/resource/ResourceManager.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SampleDefinitionsTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    GameServicesTest::SetUp();
    std::filesystem::current_path(QM_GAME_DIR);
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<GameRandom>(1u);
    debug = std::make_unique<QmTest::DebugLines>();
    QmTest::startSystemData(services);
  }
  void TearDown() override {
    services.destroy<SystemData>(); // the containers go while the manager exists
    // The loader stops (dropping reads still queued) before the folder
    // changes under it.
    GameServicesTest::TearDown();
    debug.reset();
    std::filesystem::current_path(home);
  }
  SystemData& data() { return services.require<SystemData>(); }
  // The lines of names a list lacked or models a container lacked.
  std::vector<std::string> unresolved() {
    std::vector<std::string> found;
    for (const std::string& line : debug->lines()) {
      if (line.find("skipped") != std::string::npos || line.find("plays nothing") != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }
  const Shell& shell(const char* name) {
    const Shell* found = data().shell.get(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : placeholder;
  }
  const Article& article(const char* name) {
    const Article* found = data().article.get(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : placeholderArticle;
  }

  std::filesystem::path home;
  std::unique_ptr<QmTest::DebugLines> debug;
  Shell placeholder;
  Article placeholderArticle;
};

TEST_F(SampleDefinitionsTest, EveryListReadsWithoutAnUnresolvedName) {
  SystemData& lists = data();
  EXPECT_GT(lists.shell.count(), 30);
  EXPECT_GT(lists.article.count(), 10);
  EXPECT_GE(lists.motion.count(), 2);
  EXPECT_GE(lists.drop.count(), 4);
  EXPECT_EQ(unresolved(), std::vector<std::string>());

  // Every key of every list is one its reader reads: no misspelt key.
  for (int count : {lists.stage.count(), lists.battlefield.count(), lists.foldingContainer.count(), lists.sound.count(),
                    lists.achievement.count(), lists.wallpaper.count(), lists.mapObject.count()}) {
    EXPECT_GT(count, 0);
  }
  std::vector<std::string> neverRead;
  for (const std::string& line : debug->lines()) {
    if (line.find("never read") != std::string::npos) {
      neverRead.push_back(line);
    }
  }
  EXPECT_EQ(neverRead, std::vector<std::string>());

  // The motions the sample's arts use: a knock-back and a stun.
  for (const char* name : {"ノックバック"_sj, "スタン"_sj}) {
    const Motion* motion = lists.motion.get(name);
    ASSERT_NE(motion, nullptr) << name;
    EXPECT_GT(motion->time[1], 0) << name;
  }
  EXPECT_TRUE(lists.motion.get("スタン"_sj)->plain);
  EXPECT_FALSE(lists.motion.get("ノックバック"_sj)->plain);

  // The drop tables: one for common enemies, one per stage.
  for (const char* name : {"雑魚"_sj, "1-1-4", "1-2-4", "EX-1"}) {
    const DropTable* table = lists.drop.get(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_GT(table->kinds.sum(), 0.f) << name;
    for (const DropRow& row : table->rows) {
      for (const Article* candidate : row.articles) {
        EXPECT_NE(candidate, nullptr) << name;
      }
    }
  }
  EXPECT_TRUE(lists.drop.get("雑魚"_sj)->sceneDrop);
  ASSERT_EQ(lists.drop.get("雑魚"_sj)->rows[1].articles.size(), 1u);
  EXPECT_EQ(lists.drop.get("雑魚"_sj)->rows[1].articles[0], lists.article.get("沼の甲羅"_sj));
}

TEST_F(SampleDefinitionsTest, TheNamesTheCodeLooksUpExist) {
  const struct {
    const char* name;
    int type;
  } characters[] = {{"ネロ"_sj, 0}, {"マベ"_sj, 1}, {"ヴィドラ"_sj, 3}, {"ソレル"_sj, 4}};
  for (const auto& c : characters) {
    const Shell& s = shell(c.name);
    ASSERT_NE(s.player, nullptr) << c.name;
    EXPECT_EQ(s.player->charaType, c.type);
    EXPECT_GT(s.player->moveSpeed, 0.f);
    EXPECT_GT(s.player->bombEnergyCapacity, 0);
    EXPECT_FALSE(s.player->changeEffect.isEmpty());
  }
  const Shell& generator = shell("generator");
  for (const char* level : {"level1", "level2", "level3"}) {
    ASSERT_NE(generator.modelContainer, nullptr);
    EXPECT_NE(generator.modelContainer->model(level), nullptr) << level;
  }
  for (const char* name : {"敵ジェネレータ"_sj, "武器"_sj, "金"_sj, "回復"_sj, "シールド"_sj, "エネルギー"_sj,
                           "エサ"_sj, "レベルアップ"_sj, "ユニット発生"_sj}) {
    shell(name);
  }
  EXPECT_NE(shell("エサ"_sj).flag.mask[0] & 0x800, 0); // the food a generator searches for

  // Weapons of the characters, the bombs and the slaves.
  EXPECT_EQ(article("レーザー"_sj).weapon()->user, 0);
  const Weapon& needle = *article("ニードルガン"_sj).weapon();
  EXPECT_EQ(needle.user, 1);
  EXPECT_TRUE(needle.charge);
  EXPECT_EQ(needle.ranks.size(), 2u);
  EXPECT_EQ(needle.chargeEffects.size(), 2u);
  for (const char* name : {"夜行魂"_sj, "お払い棒"_sj, "強化ニードル"_sj}) {
    EXPECT_NE(article(name).weapon(), nullptr) << name;
  }
  const struct {
    const char* name;
    std::size_t shots;
  } bombs[] = {{"ボム"_sj, 16}, {"Wボム"_sj, 32}, {"鳴鈴玉"_sj, 12}};
  for (const auto& b : bombs) {
    const Weapon* weapon = article(b.name).weapon();
    ASSERT_NE(weapon, nullptr) << b.name;
    ASSERT_FALSE(weapon->ranks.empty());
    ASSERT_EQ(weapon->ranks[0].arts.size(), 1u);
    EXPECT_EQ(weapon->ranks[0].arts[0].members.size(), b.shots) << b.name;
  }
  for (const char* name : {"モルタリーL1"_sj, "高速モルタL1"_sj, "鉄壁モルタL1"_sj, "ケッタ"_sj}) {
    const GeneratorParameter* slave = article(name).slave();
    ASSERT_NE(slave, nullptr) << name;
    ASSERT_NE(slave->shell, nullptr) << name;
    EXPECT_NE(slave->shell->ghost, nullptr) << name;
  }
}

// Units stand for ever (a world object dies when its model has played
// through); shots and effects end with theirs. Everything that collides
// has a collision shape.
TEST_F(SampleDefinitionsTest, EveryShellHasAModelOfTheRightLength) {
  const Database<Shell>& shells = data().shell;
  for (int i = 0; i < shells.count(); ++i) {
    const Shell& s = shells.at(i);
    ASSERT_NE(s.modelContainer, nullptr) << s.name;
    const Model* model = s.model();
    ASSERT_NE(model, nullptr) << s.name << ": no model " << s.modelName;
    const bool effect = !s.makesUnit() && !s.player && s.flag.mask[0] == 0;
    const bool finite = s.arts || effect;
    if (finite) {
      EXPECT_GE(model->progress(100000.f), 1) << s.name << " never ends";
    } else {
      EXPECT_EQ(model->progress(100000.f), 0) << s.name << " ends";
    }
    if (!effect) {
      EXPECT_FALSE(model->collisionShape(0.f).isEmpty()) << s.name << " has no collision";
    }
  }
  EXPECT_EQ(unresolved(), std::vector<std::string>());
}

// The scene-drop list names listed articles with the level words or a
// range of level indexes.
TEST_F(SampleDefinitionsTest, SceneDropsNameListedArticles) {
  NmlElement root;
  root.load("arc/data/sceneDrop.txt");
  int count = 0;
  for (auto a = root.attributes("article"); a; ++a, ++count) {
    ASSERT_GE(a->valueCount(), 3);
    EXPECT_NE(data().article.get(a->value(1)->c_str()), nullptr) << a->value(1)->text;
    if (a->valueCount() == 3) {
      const std::string word = a->value(2)->text;
      EXPECT_TRUE(word == "normal1" || word == "normal2" || word == "normal3" || word == "hard1" || word == "hard2" ||
                  word == "hard3")
          << word;
    } else {
      EXPECT_EQ(a->valueCount(), 4);
    }
  }
  EXPECT_GE(count, 2);
}

} // namespace
