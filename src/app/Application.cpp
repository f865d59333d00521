/*
 * Fills the service registry, then drives the game one displayed frame at a time through update.
 * Input is sampled before the root sequence runs, so the logic of a pass sees that pass's buttons,
 * and the queues are flushed after it. Services find each other through the registry, so their
 * order of creation and destruction matters. The quit and double speed buttons are read once the
 * passes are over.
 */
#include "app/Application.h"

#include "app/RootSequence.h"
#include "app/ScriptRegistration.h"
#include "battle/world/WorldRegistry.h"
#include "data/SystemData.h"
#include "data/config/Config.h"
#include "data/save/SaveFile.h"
#include "file/File.h"
#include "file/FileCache.h"
#include "file/PlayerFiles.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/primitive/Primitive.h"
#include "render/resource/ResourceManager.h"
#include "script/talk/FaceManager.h"
#include "sound/BGM.h"
#include "sound/SoundEffectQueue.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/time/FrameCounter.h"
#include "widget/FrontEnd.h"
#include "widget/SystemPictures.h"

#include "GameLib/Framework.h"
#include "GameLib/Graphics/Manager.h"

#include <cstdio>

Application::Application(ServiceRegistry& registry, std::uint32_t seed) : mServices(registry) {
  mSnapshotPrefix = PlayerFiles::path("snapshot/ss");
  mSnapshotNumber = 0;
  // Only searches: the number moves past screenshots left by earlier runs, and nothing is
  // captured.
  snapshot(mSnapshotPrefix.c_str(), false);
  mPassCount = 0;
  mDoubleSpeed = false;
  mEnded = false;
  registerScriptExtensions();

  InputState& input = mServices.require<InputState>();
  input.assignPads();
  mServices.create<ResourceManager>();
  // The cache comes out of the ResourceManager, so the destructor takes it from the registry
  // before that manager goes.
  mServices.provide<FileCache>(mServices.require<ResourceManager>().fileCache());
  const Config& config = mServices.require<Config>();
  const int windowSize = config.windowSizeAtLoad();
  mServices.create<SceneRenderer>(windowWidthOf(windowSize), windowHeightOf(windowSize));
  mServices.create<PrimitiveDetail>();
  mServices.create<GameRandom>(seed);
  FrameCounter = 0;
  mServices.adopt<BGM>(BGM::create(config.value(Config::Bgm) != 0));
  mServices.create<SoundEffectQueue>();
  mServices.create<WorldRegistry>().releaseAll();
  mServices.create<FaceManager>();
  mServices.create<FrontEnd>();
  mServices.create<SystemPictures>();
  mServices.create<SystemData>();
  mServices.create<CurrentSaveSlot>();
  mServices.create<RootSequence>();
}

Application::~Application() {
  mServices.destroy<RootSequence>();
  mServices.destroy<CurrentSaveSlot>();
  mServices.destroy<SystemData>();
  mServices.destroy<SystemPictures>();
  mServices.destroy<FrontEnd>();
  mServices.destroy<FaceManager>();
  // Uses find, not require, so a registry without worlds is accepted here.
  if (WorldRegistry* worlds = mServices.find<WorldRegistry>()) {
    worlds->releaseAll();
  }
  mServices.destroy<WorldRegistry>();
  mServices.destroy<SoundEffectQueue>();
  mServices.destroy<BGM>();
  FrameCounter = 0;
  mServices.destroy<GameRandom>();
  mServices.destroy<PrimitiveDetail>();
  mServices.destroy<SceneRenderer>();
  mServices.destroy<FileCache>();
  mServices.destroy<ResourceManager>();
  mServices.destroy<InputState>();
}

bool Application::update() {
  SceneRenderer* renderer = &mServices.require<SceneRenderer>();
  InputState* input = &mServices.require<InputState>();
  RootSequence& rootSequence = mServices.require<RootSequence>();
  SoundEffectQueue& soundEffects = mServices.require<SoundEffectQueue>();
  const int passes = mDoubleSpeed ? 2 : 1;
  int fpsSum = 0;
  for (int i = 0; i < passes; ++i) {
    // At double speed pass 0 runs its logic without drawing and pass 1 draws; at normal speed the
    // single pass draws.
    renderer->setSkipDrawing(i < passes - 1);
    // Added once per pass, so 60 displayed frames a second at double speed read as 120.
    fpsSum += GameLib::Framework::frameRate();
    renderer->beginFrame();
    input->update();
    if (rootSequence.update() != 0) {
      // Leaving here skips the flush, the sounds and both counters for this pass, but endFrame
      // below still closes the frame.
      mEnded = true;
      break;
    }
    renderer->flushQueues();
    // Sound effects advance once per displayed frame, also at double speed.
    if (i == passes - 1) {
      soundEffects.update();
    }
    if (input->player(-1).isTriggered(InputButton::snapshot)) {
      SystemResources::playSaved();
      snapshot(mSnapshotPrefix.c_str(), true);
    }
    advanceFrameCounter();
    // Wraps like the frame counter it follows.
    mPassCount = static_cast<int>(static_cast<unsigned>(mPassCount) + 1u);
  }

  if (mServices.require<Config>().value(Config::Fps) != 0) {
    TextWriter& text = renderer->textWriter();
    text.setSize(0);
    text.setColor(0xffffffffu);
    text.setCursor(-384.f, -276.f);
    text.drawNumber(fpsSum);
  }
  renderer->endFrame();

  const PlayerInput& merged = input->player(-1);
  // Takes effect in the next update, since this one's pass count is already fixed.
  mDoubleSpeed = merged.isDown(InputButton::doubleSpeed);
  return !(merged.isDown(InputButton::quit) || mEnded);
}

void Application::snapshot(const char* prefix, bool capture) {
  int n = mSnapshotNumber;
  std::string name;
  for (;;) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", n);
    name = std::string(prefix) + digits + ".bmp";
    if (!fileExists(name.c_str())) {
      break;
    }
    ++n;
  }
  mSnapshotNumber = n;
  if (capture) {
    GameLib::Graphics::Manager::captureScreen(name.c_str());
    // Steps past the name just requested, so the next search does not depend on that file existing
    // yet: after ss00002.bmp it starts at 3.
    mSnapshotNumber += 1;
  }
}
