#ifndef QM_TESTS_SCRIPT_SCRIPTTESTSUPPORT_H
#define QM_TESTS_SCRIPT_SCRIPTTESTSUPPORT_H

// Scripts and talk scenes on the recording backend: a game folder with the
// sample game's lists, pictures, faces and sounds, every service a script
// touches (input driven by the test, renderer, windows' pictures, the HUD's
// balloon frame, faces, definition lists, music off) and a new-game
// campaign.

#include "app/AppTestSupport.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/save/SaveFile.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "script/ScriptRunner.h"
#include "script/talk/FaceManager.h"
#include "sound/BGM.h"
#include "sound/SoundEffectQueue.h"
#include "support/GameServicesTest.h"
#include "support/HaltCatcher.h"
#include "support/SampleData.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScriptTest {

namespace Testing = GameLib::Input::Testing;

// Keyboard codes of player one's buttons.
constexpr int keyDecide = 'z';
constexpr int keyCancel = 'x';
constexpr int keyUp = 146;
constexpr int keyDown = 147;

class ScriptFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a cp932 file in the test's folder.
  static void write(const std::string& path, const std::string& text) { QmTest::writeText(path, text); }

  // One logic pass with exactly these keys down: input, the runner's
  // update, the flush. True when the runner is done.
  bool frame(ScriptRunner& runner, std::initializer_list<int> keys = {});
  // Frames until the runner is done or the limit is reached, pressing decide
  // on every other frame when pressing is set; the frames run.
  int runToDone(ScriptRunner& runner, int limit, bool pressing);
  // A campaign variable.
  int variable(const char* name) { return campaign().flags().findInteger(name); }
  // The texts drawn since the last call (cp932).
  std::vector<std::string> drawnTexts();

  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }
  InputState& input() { return services.require<InputState>(); }

  // A new game's campaign.
  Campaign& campaign() { return *mCampaign; }

private:
  std::unique_ptr<Campaign> mCampaign;
};

} // namespace ScriptTest

#endif
