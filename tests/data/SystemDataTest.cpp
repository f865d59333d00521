#include "data/SystemData.h"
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
  services.create<SystemData>();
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
  EXPECT_EQ(data.releaseCount(), 2);

  // The next use loads them again.
  EXPECT_NE(late.model("stand"), nullptr);
  EXPECT_NE(wallpaper.model("backdrop"), nullptr);
}

TEST_F(SystemDataTest, AMissingContainerListHaltsWhenTheBattleResourcesAreReleased) {
  writeDiskFile("arc/picture/wallpaper/list.txt", "");
  services.create<SystemData>();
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
  services.create<SystemData>();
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

// The system pictures load with the lists: the digits (a name the file
// lacks is null), the cursor, the rectangle, the four bars and the frame's
// nine pieces with its sizes.
TEST_F(SystemDataTest, SystemResourcesLoadTheSystemPicturesAtOnce) {
  std::filesystem::current_path(QM_GAME_DIR);
  services.create<SystemData>();
  const SystemResources& resources = Services::require<SystemData>().resources;
  for (int i = 0; i < SystemResources::numberCount; ++i) {
    EXPECT_NE(resources.number(i), nullptr) << i;
  }
  EXPECT_EQ(resources.number(11), nullptr);
  EXPECT_EQ(resources.number(-1), nullptr);
  ASSERT_FALSE(resources.cursor().isEmpty());
  EXPECT_GT(resources.cursor()->batches().count(), 0);
  ASSERT_FALSE(resources.rect().isEmpty());
  EXPECT_GT(resources.rect()->batches().count(), 0);
  const Gauge& gauge = resources.gauge();
  EXPECT_TRUE(gauge.bar1 && gauge.bar2 && gauge.frame1 && gauge.frame2);
  const FrameParameter& frame = resources.frameParameter();
  EXPECT_EQ(frame.size.x, 16.f);
  EXPECT_EQ(frame.size.y, 16.f);
  EXPECT_EQ(frame.padding.x, 8.f);
  ASSERT_FALSE(frame.container.isEmpty());
  EXPECT_EQ(frame.container->batches().count(), 9);
  services.destroy<SystemData>();
}

TEST_F(SystemDataTest, SystemPicturesReadTheirOwnFormsAndHaltOnBadSizes) {
  writeDiskFile("arc/system/number.txt", "model{name 0;}\nmodel{name 7;}\n");
  writeDiskFile("arc/system/boxes/frame.txt", "batch{name a;}\n");
  writeDiskFile("arc/system/frameParameter.txt", "path arc/system/boxes/frame.txt;size 8,4;padding 2,3;\n");
  writeDiskFile("arc/system/gauge.txt", "batch{name bar2;}\n");
  services.create<SystemData>();
  const SystemResources& resources = Services::require<SystemData>().resources;
  EXPECT_NE(resources.number(0), nullptr);
  EXPECT_EQ(resources.number(1), nullptr);
  EXPECT_NE(resources.number(7), nullptr);
  EXPECT_EQ(resources.number(10), nullptr); // no "miss"
  EXPECT_EQ(resources.frameParameter().size.y, 4.f);
  EXPECT_EQ(resources.frameParameter().padding.y, 3.f);
  EXPECT_EQ(resources.frameParameter().container->batches().count(), 1);
  EXPECT_EQ(resources.gauge().bar1, nullptr);
  EXPECT_NE(resources.gauge().bar2, nullptr);
  services.destroy<SystemData>();

  // The frame stretches its edges by box size / size: a size of 0 halts.
  writeDiskFile("arc/system/frameParameter.txt", "file boxes/frame.txt;size 8,0;padding 2,3;\n");
  const std::string message = QmTest::haltMessageOf([&] { services.create<SystemData>(); });
  EXPECT_NE(message.find("arc/system/frameParameter.txt"), std::string::npos) << message;
  EXPECT_NE(message.find("\"size\""), std::string::npos) << message;
}

} // namespace
