/*
 * Sets up a plain pixel-space drawing state, builds quad indices and measures cp932 characters for
 * the scene helpers; blend, depth, texture and buffers are left for the caller to set.
 */
#include "scene/ScreenSpace.h"

namespace GameLib::Scene {

void beginScreenSpaceDraw() {
  using Graphics::Manager;
  const float w = static_cast<float>(Manager::width());
  const float h = static_cast<float>(Manager::height());
  // At width 640, x 0 maps to -1 and x 640 to 1; the negative y scale puts y 0 at the top.
  const float projection[16] = {2.f / w, 0.f, 0.f, -1.f, 0.f, -2.f / h, 0.f, 1.f,
                                0.f,     0.f, 1.f, 0.f,  0.f, 0.f,      0.f, 1.f};
  const float identity[12] = {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f};
  Manager::setProjectionViewMatrix(projection);
  Manager::setWorldMatrix(identity);
  Manager::setCullMode(Graphics::CULL_NONE);
  Manager::setLightingMode(Graphics::LIGHTING_NONE);
  Manager::setDiffuseColor(1.f, 1.f, 1.f);
  Manager::setTransparency(1.f);
}

Graphics::IndexBuffer createQuadIndices(int quadCount) {
  Graphics::IndexBuffer buffer = Graphics::IndexBuffer::create(quadCount * 6);
  std::uint16_t* index = buffer.lock();
  for (int q = 0; q < quadCount; ++q) {
    // Quad 16383 has base 65532, so its last index, 65535, still fits 16 bits.
    const auto base = static_cast<std::uint16_t>(q * 4);
    const std::uint16_t pattern[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                      base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
    for (int k = 0; k < 6; ++k) {
      index[q * 6 + k] = pattern[k];
    }
  }
  buffer.unlock();
  return buffer;
}

int cp932CharacterLength(const char* text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead == 0) {
    return 0;
  }
  if (lead < 0x80) {
    return 1;
  }
  // Stopping at a lone lead byte keeps callers from stepping past the NUL.
  return text[1] == '\0' ? 0 : 2;
}

} // namespace GameLib::Scene
