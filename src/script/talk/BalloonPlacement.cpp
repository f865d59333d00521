/*
 * Finds a balloon's centre by carving the taken rectangles out of an area and measuring one
 * candidate in each remaining piece that is large enough.
 */
#include "script/talk/BalloonPlacement.h"

#include <cmath>

using GameLib::Math::Vector2;

namespace TalkStuff {

Math::Rectangle centredRectangle(const Vector2& centre, const Vector2& size) {
  return Math::Rectangle(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, centre.x + size.x * 0.5f,
                         centre.y + size.y * 0.5f);
}

Vector2 placeBalloon(const Math::Rectangle& area, const std::vector<Math::Rectangle>& occupied, const Vector2& size,
                     const Vector2& anchor) {
  Math::FreeSpaceList free;
  free.setTo(area);
  for (const Math::Rectangle& r : occupied) {
    free.subtract(r);
  }
  Vector2 best(0.f, 0.f);
  float bestDistance = 0.f;
  bool found = false;
  for (const Math::Rectangle& r : free) {
    if (r.width() < size.x || r.height() < size.y) {
      continue;
    }
    // These are limits for the centre, not the edges: a piece from x = 0 to 100 and a balloon 40
    // wide leave 20 to 80, and an exact fit leaves a single point.
    const Math::Rectangle shrunk(r.min.x + size.x * 0.5f, r.min.y + size.y * 0.5f, r.max.x - size.x * 0.5f,
                                 r.max.y - size.y * 0.5f);
    const Vector2 centre = shrunk.clamp(anchor);
    const Vector2 nearest = centredRectangle(centre, size).clamp(anchor);
    const float dx = anchor.x - nearest.x;
    const float dy = anchor.y - nearest.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The first candidate needs the found flag, since bestDistance starts at 0 and would beat any
    // positive distance.
    if (!found || distance <= bestDistance) {
      best = centre;
      bestDistance = distance;
      found = true;
    }
  }
  return best;
}

} // namespace TalkStuff
