#ifndef QM_TESTS_DATA_DEFINITIONTESTSUPPORT_H
#define QM_TESTS_DATA_DEFINITIONTESTSUPPORT_H

// Definition-list tests: a game folder of its own with the system pictures
// (SystemData loads them when it is made), the resource manager and the
// renderer on the recording backend, the random generator, and a folding
// container "box" with the models "stand" and "other". Each test writes its
// lists, then makes the definition lists with data().

#include "support/SystemDataServices.h"
#include "data/DataTestSupport.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"

#include <string>

namespace QmTest {

class DefinitionFixture : public GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    copyGameFiles({"arc/system", "arc/picture/white.tga"});
    writeDiskFile("arc/picture/foldingContainer/list.txt", "member{name box;file box;}\n");
    writeDiskFile("arc/picture/foldingContainer/box.txt", "model{name stand;}\nmodel{name other;}\n");
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    services.create<GameRandom>(1u);
  }
  void TearDown() override {
    services.destroy<SystemData>();
    GameServicesTest::TearDown();
  }

  SystemData& data() {
    if (!services.find<SystemData>()) {
      QmTest::startSystemData(services);
    }
    return services.require<SystemData>();
  }
  // The Shell of a name, which the test expects to exist.
  const Shell& shell(const char* name) {
    const Shell* found = data().shell.get(name);
    EXPECT_NE(found, nullptr) << name;
    return found ? *found : empty;
  }

  Shell empty;
};

} // namespace QmTest

#endif
