#include "sound/BGM.h"

#include "app/Config.h"

#include "GameLib/GameLib.h"

namespace {
BGM* gBGM = nullptr;
}

void BGM::create() {
  if (gBGM) {
    return;
  }
  if (configValue(Config::Bgm) != 0) {
    // The streamed player is not part of this build yet: music stays silent.
    GameLib::cout << "BGM: streamed music is not available yet; playing none" << GameLib::endl;
  }
  gBGM = new DummyBGM();
}

void BGM::destroy() {
  delete gBGM;
  gBGM = nullptr;
}

BGM* BGM::instance() {
  return gBGM;
}

void DummyBGM::setVolume(float volume) {
  // Silent: the value is only remembered.
  mVolume = volume;
}
