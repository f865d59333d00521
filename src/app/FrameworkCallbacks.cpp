// The game's side of the kit's two callbacks.
#include "app/Application.h"
#include "data/config/Config.h"
#include "data/archive/Archive.h"
#include "input/InputState.h"

#include "GameLib/Framework.h"

void GameLib::Framework::configure() {
  InputState::create();
  Config::create();
  const Config& config = *Config::instance();
  enableAntiAlias(config.value(Config::Antialias) != 0);
  enableVSync(config.value(Config::VSync) != 0);
  setWidth(config.windowWidth());
  setHeight(config.windowHeight());
  setTitle("Quillmarsh ver1.02");
  enableFullScreen(config.value(Config::FullScreen) != 0);
  forbidFullScreen(false);
  // The archive reader must be in place before the kit's loader starts.
  Archive::installFactory();
  setArchiveNumber(3);
  setArchiveName(0, "kpwpatch.dat");
  setArchiveName(1, "kpw.dat");
  setArchiveName(2, "kpwbgm.dat");
  setLoadMode(1);
  setExtraThreadNumber(1);
  setFrameRate(60);
}

void GameLib::Framework::update() {
  if (!Application::instance()) {
    Application::create();
    Config::instance()->apply();
  }
  if (!Application::instance()->update()) {
    requestEnd();
  }
  if (isEndRequested()) {
    Application::destroy();
    Config::destroy();
  }
}
