#ifndef QM_WIDGET_WALLPAPER_H
#define QM_WIDGET_WALLPAPER_H

// The full-screen backdrops of the intermission, the talk scenes and the
// battle result: records of the wallpaper list ("arc/picture/wallpaper/
// list.txt", read like the folding containers). Each caller draws its
// wallpaper once per frame before anything else.

class FoldingContainer;

namespace Wallpaper {

// Loads the record's container when it is not loaded (the first draw, and
// the first after the battle resources were released), then draws its first
// model at once (not queued) at the current frame count. A container
// without a model draws nothing (reported once).
void draw(FoldingContainer& wallpaper);

} // namespace Wallpaper

#endif
