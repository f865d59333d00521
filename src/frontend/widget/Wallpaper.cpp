/*
 * Draws the first model of a wallpaper's container at the current frame time, loading the
 * container first if needed.
 */
#include "frontend/widget/Wallpaper.h"

#include "render/DrawState.h"
#include "render/container/FoldingContainer.h"
#include "render/container/Model.h"
#include "util/time/FrameCounter.h"

#include "GameLib/GameLib.h"

#include <set>
#include <string>

namespace Wallpaper {

void draw(FoldingContainer& wallpaper) {
  const float time = frameCounterTime();
  DrawState state;
  state.immediate = true;
  wallpaper.ensureLoaded();
  const ContainerImpl* container = wallpaper.container().get();
  if (!container || container->models().count() == 0) {
    static std::set<std::string> reported;
    // The insert succeeds once per path, so a wallpaper drawn again and again without a model logs
    // one message.
    if (reported.insert(wallpaper.path()).second) {
      GameLib::cout << wallpaper.path() << ": the wallpaper has no model to draw" << GameLib::endl;
    }
    return;
  }
  container->models().at(0)->draw(state, time);
}

} // namespace Wallpaper
