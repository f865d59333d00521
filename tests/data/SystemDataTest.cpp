#include "data/SystemData.h"
#include "support/SystemDataServices.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "data/DataTestSupport.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"

#include "GameLib/Graphics/Manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using QmTest::writeDiskFile;

// SystemData with the resource manager and the renderer that containers
// need, on the recording backend.
class SystemDataTest : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    GameServicesTest::SetUp();
    // SystemData loads the system pictures when it is made.
    QmTest::copyGameFiles({"arc/system", "arc/picture/white.tga"});
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    QmTest::copySampleLists({"arc/system/sound/list.txt", "arc/sound/list.txt", "arc/sound/battle.txt"});
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
  }
  void TearDown() override {
    services.destroy<SystemData>();
    services.destroy<SceneRenderer>();
    services.destroy<ResourceManager>();
    // The loader stops (dropping reads still queued) before the folder
    // changes under it.
    GameServicesTest::TearDown();
    std::filesystem::current_path(home);
  }
  std::filesystem::path home;
};

TEST_F(SystemDataTest, ReleasingBattleResourcesGivesBackTheOnRequestContainersOfBothLists) {
  writeDiskFile("arc/picture/foldingContainer/list.txt", "member{name early;file early;loadTiming atOnce;}\n"
                                                         "member{name late;file late;}\n");
  writeDiskFile("arc/picture/foldingContainer/early.txt", "model{name stand;}\n");
  writeDiskFile("arc/picture/foldingContainer/late.txt", "model{name stand;}\n");
  writeDiskFile("arc/picture/wallpaper/list.txt", "member{name default;path arc/picture/wallpaper/a.txt;}\n");
  writeDiskFile("arc/picture/wallpaper/a.txt", "model{name backdrop;}\n");
  QmTest::startSystemData(services);
  SystemData& data = Services::require<SystemData>();
  EXPECT_FALSE(data.foldingContainer.isLoaded()); // no file read at creation
  EXPECT_FALSE(data.wallpaper.isLoaded());

  // The first release (a campaign's first pass) loads both lists.
  data.releaseBattleResources();
  EXPECT_TRUE(data.foldingContainer.isLoaded());
  EXPECT_TRUE(data.wallpaper.isLoaded());
  FoldingContainer& early = *data.foldingContainer.get("early");
  FoldingContainer& late = *data.foldingContainer.get("late");
  FoldingContainer& wallpaper = *data.wallpaper.get("default");
  EXPECT_TRUE(early.isLoaded());
  EXPECT_FALSE(late.isLoaded());

  ASSERT_NE(late.model("stand"), nullptr);
  ASSERT_NE(wallpaper.model("backdrop"), nullptr);
  data.releaseBattleResources();
  EXPECT_TRUE(early.isLoaded()); // loaded at once: kept
  EXPECT_FALSE(early.container().isEmpty());
  EXPECT_FALSE(late.isLoaded());
  EXPECT_TRUE(late.container().isEmpty());
  EXPECT_FALSE(wallpaper.isLoaded());
  EXPECT_TRUE(wallpaper.container().isEmpty());

  // The next use loads them again.
  EXPECT_NE(late.model("stand"), nullptr);
  EXPECT_NE(wallpaper.model("backdrop"), nullptr);
}

TEST_F(SystemDataTest, AMissingContainerListHaltsWhenTheBattleResourcesAreReleased) {
  writeDiskFile("arc/picture/wallpaper/list.txt", "");
  QmTest::startSystemData(services);
  std::filesystem::remove("arc/picture/foldingContainer/list.txt");
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the loader is a thread
  EXPECT_EXIT(Services::require<SystemData>().releaseBattleResources(), ::testing::ExitedWithCode(3),
              "can't open file! \\( arc/picture/foldingContainer/list.txt \\)");
}

// The assembled sample game at a campaign's first pass: both lists load,
// the containers loaded at once are there, and the default wallpaper names
// a container whose first model is the backdrop (by "path": a "file" would
// resolve under the folding-container folder).
TEST_F(SystemDataTest, TheSampleListsLoadAtTheFirstRelease) {
  std::filesystem::current_path(QM_GAME_DIR);
  QmTest::startSystemData(services);
  SystemData& data = Services::require<SystemData>();
  data.releaseBattleResources();
  for (const char* name : {"影"_sj, "モルタリー"_sj}) {
    const FoldingContainer* container = data.foldingContainer.get(name);
    ASSERT_NE(container, nullptr) << name;
    EXPECT_TRUE(container->isLoaded()) << name;
  }
  EXPECT_NE(data.foldingContainer.get("モルタリー"_sj)->container().model("stand"), nullptr);
  FoldingContainer* wallpaper = data.wallpaper.get("default");
  ASSERT_NE(wallpaper, nullptr);
  EXPECT_EQ(wallpaper->path(), "arc/picture/wallpaper/default.txt");
  EXPECT_FALSE(wallpaper->isLoaded()); // on request
  wallpaper->ensureLoaded();
  ASSERT_FALSE(wallpaper->container().isEmpty());
  ASSERT_GT(wallpaper->container()->models().count(), 0);
  EXPECT_EQ(wallpaper->container()->models().at(0)->batches().size(), 1u);
  services.destroy<SystemData>(); // the containers go while the manager exists
}

} // namespace
