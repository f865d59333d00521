/*
 * Draws the first model of a wallpaper record straight away, loading the record's container
 * beforehand.
 */
#include "widget/Wallpaper.h"

#include "render/DrawState.h"
#include "render/container/FoldingContainer.h"
#include "render/container/Model.h"
#include "util/service/DebugNotes.h"
#include "util/time/FrameCounter.h"

namespace Wallpaper {

void draw(FoldingContainer& wallpaper) {
  const float time = frameCounterTime();
  DrawState state;
  state.immediate = true;
  // Has to run before container() is read, because until then the record may hold no container at
  // all.
  wallpaper.ensureLoaded();
  const ContainerImpl* container = wallpaper.container().get();
  if (!container || container->models().count() == 0) {
    writeDebugOnce(wallpaper.path() + ": the wallpaper has no model to draw");
    return;
  }
  container->models().at(0)->draw(state, time);
}

} // namespace Wallpaper
