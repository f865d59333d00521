// The commands and functions the app gives the script layer's factories.

#include "app/AppTestSupport.h"
#include "app/FlowDoubles.h"
#include "support/SystemDataServices.h"

#include "app/RootSequence.h"
#include "app/ScriptRegistration.h"
#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/Script.h"
#include "script/ScriptCommands.h"
#include "util/service/Services.h"

#include "GameLib/FileIO/Manager.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

namespace {

// The names are looked up only after the second call, so a repeat that lost or refused one would
// show here.
TEST(ScriptRegistration, FillsTheHigherLayersNamesAndRunsTwiceUnchanged) {
  registerScriptExtensions();
  registerScriptExtensions();
  for (const char* name : {"reset", "createParty", "createEnemy", "createGenerator", "createPlayer", "createEggUnit",
                           "shop", "develop", "missionComplete", "missionFailed", "getArticle"}) {
    EXPECT_TRUE(ScriptStuff::isRegistered(name)) << name;
  }
  Expression expression;
  // The call is one term and the literal 1 the other; the call gives 0 here, so the sum is 0 + 1 =
  // 1.
  expression.parse("unitNumber(x)+1");
  EXPECT_EQ(expression.termCount(), 2) << "unitNumber is a function now, not the constant 0";
  EXPECT_EQ(expression.evaluate(nullptr, nullptr), 1) << "0 without a battle";
}

TEST(ScriptRegistration, ResetGoesBackToTheTitleAtTheNextUpdate) {
  QmTest::FreshFolder folder;
  QmTest::copySampleLists();
  QmTest::copySamplePictures();
  GameLib::Input::Testing::resetDevices();
  GameLib::Graphics::Manager::useRecordingBackend(800, 600);
  // Declared outside the block below so that it outlives the services, which use it by reference.
  QmTest::FakeScreenFactory factory;
  {
    ServiceRegistry services;
    Services::Scope servicesInUse(services);
    services.provide<ScreenFactory>(factory);
    services.create<InputState>();
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    QmTest::startSystemData(services);
    // The fake title finishes in its first update, so a single root update already leads to a
    // campaign.
    factory.script.titleFinishAt = 1;
    factory.script.titleChoice = Title::Play;
    RootSequence& root = services.create<RootSequence>();
    root.update();
    ASSERT_NE(root.campaign(), nullptr);

    registerScriptExtensions();
    NmlElement document;
    // The let leaves a command behind reset, so the step below ends with the block held at reset,
    // not run out.
    ASSERT_TRUE(document.parseText("reset{}let{name answer;value 1;}"));
    Script script;
    script.build(document);
    EXPECT_EQ(script.block().step(script), 0) << "reset waits for the root sequence";
    EXPECT_NE(root.campaign(), nullptr);
    root.update();
    EXPECT_EQ(root.campaign(), nullptr);
    // Done while servicesInUse is still in force; the registry's own destructor runs only after
    // that scope has ended.
    services.destroyAll();
  }
  // Stops the loader thread, which may still have picture reads queued, before folder is destroyed
  // at the end of the test.
  GameLib::FileIO::restartManager({}, 1);
}

} // namespace
