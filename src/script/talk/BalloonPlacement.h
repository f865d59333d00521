#ifndef QM_SCRIPT_TALK_BALLOONPLACEMENT_H
#define QM_SCRIPT_TALK_BALLOONPLACEMENT_H

// Where a talk balloon goes: into the free space of an area, as near as it
// can to the speaker. The free space is the area minus the occupied
// rectangles (faces and balloons already shown), subtracted in their order;
// the free rectangles that cannot hold the balloon are dropped, and in each
// of the others the balloon's centre is the anchor clamped into the
// rectangle shrunk by half the balloon on every side. The candidate whose
// balloon lies nearest to the anchor (0 when the anchor lies inside it)
// wins, a later rectangle on a tie. With no candidate the balloon is centred
// at (0, 0).

#include "util/math/Rectangle.h"

#include "GameLib/Math/Vector2.h"

#include <vector>

namespace TalkStuff {

GameLib::Math::Vector2 placeBalloon(const Math::Rectangle& area, const std::vector<Math::Rectangle>& occupied,
                                    const GameLib::Math::Vector2& size, const GameLib::Math::Vector2& anchor);

// The rectangle of that extent centred on a point.
Math::Rectangle centredRectangle(const GameLib::Math::Vector2& centre, const GameLib::Math::Vector2& size);

} // namespace TalkStuff

#endif
