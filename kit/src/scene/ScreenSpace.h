#ifndef GAMELIB_SCENE_SCREENSPACE_H
#define GAMELIB_SCENE_SCREENSPACE_H

// What the scene helpers share: drawing in back-buffer pixels (origin at the
// top-left, y down) over the scene, and the quad index pattern.

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/VertexBuffer.h"

namespace GameLib::Scene {

// Sets projection (pixels, depth 0..1 as given), an identity world, no
// culling, lighting off, diffuse white and transparency 1.
void beginScreenSpaceDraw();

// An index buffer of quadCount quads: (0, 1, 2), (0, 2, 3) per four vertices.
Graphics::IndexBuffer createQuadIndices(int quadCount);

// Unpacks a cp932 character at text: its byte length (1 or 2; 0 at the end).
// A lead byte of 0x80 or above with a NUL after it counts as the end.
int cp932CharacterLength(const char* text);

} // namespace GameLib::Scene

#endif
