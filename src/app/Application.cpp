#include "app/Application.h"

#include "data/config/Config.h"
#include "util/time/FrameCounter.h"
#include "app/RootSequence.h"
#include "battle/world/WorldRegistry.h"
#include "render/resource/ResourceManager.h"
#include "data/SystemData.h"
#include "file/File.h"
#include "frontend/widget/FrontEnd.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "script/talk/FaceManager.h"
#include "sound/BGM.h"
#include "sound/SoundEffectQueue.h"
#include "util/math/RandomUtil.h"

#include "GameLib/Framework.h"
#include "GameLib/Graphics/Manager.h"

#include <cstdio>

int FrameCounter = 0;

namespace {

Application* gApplication = nullptr;

constexpr int windowWidths[4] = {640, 800, 1024, 1280};
constexpr int windowHeights[4] = {480, 600, 768, 960};

} // namespace

int windowWidthOf(int windowSize) {
  return (windowSize >= 0 && windowSize < 4) ? windowWidths[windowSize] : 800;
}

int windowHeightOf(int windowSize) {
  return (windowSize >= 0 && windowSize < 4) ? windowHeights[windowSize] : 600;
}

void Application::create() {
  if (!gApplication) {
    gApplication = new Application();
  }
}

void Application::destroy() {
  delete gApplication;
  gApplication = nullptr;
}

Application* Application::instance() {
  return gApplication;
}

Application::Application() {
  mSnapshotNumber = 0;
  snapshot(mSnapshotPrefix, false);
  mPassCount = 0;
  mDoubleSpeed = false;
  mEnded = false;

  InputState::create();
  InputState::instance()->assignPads();
  ResourceManager::create();
  const Config* config = Config::instance();
  const int windowSize = config ? config->windowSizeAtLoad() : 1;
  SceneRenderer::create(windowWidthOf(windowSize), windowHeightOf(windowSize));
  RandomUtil::create();
  FrameCounter = 0;
  BGM::create();
  SoundEffectQueue::create();
  WorldRegistry::releaseAll();
  FaceManager::create();
  FrontEnd::create();
  SystemData::create();
  RootSequence::create();
}

Application::~Application() {
  RootSequence::destroy();
  SystemData::destroy();
  FrontEnd::destroy();
  FaceManager::destroy();
  SoundEffectQueue::destroy();
  BGM::destroy();
  FrameCounter = 0;
  RandomUtil::destroy();
  SceneRenderer::destroy();
  ResourceManager::destroy();
  InputState::destroy();
}

bool Application::update() {
  SceneRenderer* renderer = SceneRenderer::instance();
  InputState* input = InputState::instance();
  const int passes = mDoubleSpeed ? 2 : 1;
  int fpsSum = 0;
  for (int i = 0; i < passes; ++i) {
    renderer->setSkipDrawing(i < passes - 1);
    fpsSum += GameLib::Framework::frameRate();
    renderer->beginFrame();
    input->update();
    if (RootSequence::instance()->update() != 0) {
      mEnded = true;
      break;
    }
    renderer->flushQueues();
    if (i == passes - 1) {
      SoundEffectQueue::instance()->update();
    }
    if (input->player(-1).isTriggered(InputButton::snapshot)) {
      SystemResources::playSaved();
      snapshot(mSnapshotPrefix, true);
    }
    FrameCounter += 1;
    mPassCount += 1;
  }

  if (configValue(Config::Fps) != 0) {
    TextWriter& text = renderer->textWriter();
    text.setSize(0);
    text.setColor(0xffffffffu);
    text.setCursor(-384.f, -276.f);
    text.drawNumber(fpsSum);
  }
  renderer->endFrame();

  const PlayerInput& merged = input->player(-1);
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
  mLastSnapshotName = name;
  if (capture) {
    GameLib::Graphics::Manager::captureScreen(name.c_str());
    mSnapshotNumber += 1;
  }
}
