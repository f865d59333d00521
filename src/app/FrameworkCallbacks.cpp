// The game's side of the kit's two callbacks. configure makes the service
// registry with DebugNotes, InputState and Config; the first frame builds
// Application, which adds the rest; the end destroys Application, then
// Config and DebugNotes.

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/GameFolder.h"
#include "data/archive/Archive.h"
#include "data/config/Config.h"
#include "file/PlayerFiles.h"
#include "input/InputState.h"
#include "util/math/RandomUtil.h"
#include "util/service/DebugNotes.h"
#include "util/service/Services.h"

#include "GameLib/Framework.h"

namespace {

// The run the kit's callbacks drive, which carry no context of their own:
// made by configure and the first frame, deleted at the end, null between
// runs, so a second run in the same process starts from nothing.
ServiceRegistry* gServices = nullptr;
Application* gApplication = nullptr;

} // namespace

void GameLib::Framework::configure() {
  gServices = new ServiceRegistry();
  ServiceRegistry::install(gServices);
  gServices->create<DebugNotes>();
  gServices->create<InputState>();
  // Settings, saves and screenshots: the game folder, or the player's own.
  PlayerFiles::choose();
  Config& config = gServices->create<Config>();
  config.load();
  enableAntiAlias(config.value(Config::Antialias) != 0);
  enableVSync(config.value(Config::VSync) != 0);
  setWidth(config.windowWidth());
  setHeight(config.windowHeight());
  setTitle("Quillmarsh ver1.02");
  enableFullScreen(config.value(Config::FullScreen) != 0);
  forbidFullScreen(false);
  // The archive reader must be in place before the kit's loader starts.
  Archive::installFactory();
  setArchiveNumber(GameFolder::archiveCount);
  for (int i = 0; i < GameFolder::archiveCount; ++i) {
    setArchiveName(i, GameFolder::archiveNames[i]);
  }
  setLoadMode(1);
  setExtraThreadNumber(1);
  setFrameRate(60);
}

void GameLib::Framework::update() {
  if (!gApplication) {
    const std::optional<std::uint32_t> seed = CommandLine::gameOptions().seed;
    gApplication = new Application(*gServices, seed ? *seed : GameRandom::clockSeed());
    gServices->require<Config>().apply();
  }
  if (!gApplication->update()) {
    requestEnd();
  }
  if (isEndRequested()) {
    delete gApplication;
    gApplication = nullptr;
    ServiceRegistry::install(nullptr);
    delete gServices; // Config and DebugNotes, the last ones
    gServices = nullptr;
  }
}
