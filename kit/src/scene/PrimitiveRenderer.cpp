// The primitive renderer: coloured rectangles in pixels, drawn in runs of
// one blend and depth setting.
#include "GameLib/Scene/PrimitiveRenderer.h"

#include "graphics/Device.h"
#include "scene/ScreenSpace.h"
#include "GameLib/GameLib.h"
#include "GameLib/Graphics/Manager.h"

#include <cmath>
#include <vector>

namespace GameLib::Scene {
namespace {

struct Settings {
  int blendMode = Graphics::BLEND_LINEAR;
  bool depthTest = false;
  bool depthWrite = false;
  bool operator==(const Settings& o) const {
    return blendMode == o.blendMode && depthTest == o.depthTest && depthWrite == o.depthWrite;
  }
};

struct Rectangle {
  float x0, y0, x1, y1;
  unsigned color;
  float depth;
};

// A run of consecutive rectangles with equal settings. The batches cover the rectangle list in
// order, without gaps or overlap.
struct Batch {
  Settings settings;
  int firstRectangle;
  int rectangleCount;
};

} // namespace

// The settings are those for the next rectangle added; they outlive a draw, while the two lists
// are emptied by it.
struct PrimitiveRenderer::Impl {
  int rectangleCapacity = 0;
  int batchCapacity = 0;
  Settings settings;
  std::vector<Rectangle> rectangles;
  std::vector<Batch> batches;
  Graphics::VertexBuffer vertices;
  Graphics::IndexBuffer indices;
};

PrimitiveRenderer PrimitiveRenderer::create(int vertexCapacity, int batchCapacity) {
  // 16-bit indices address 65536 vertices.
  STRONG_ASSERT(vertexCapacity >= 4 && vertexCapacity <= 65536);
  STRONG_ASSERT(batchCapacity >= 1 && batchCapacity <= 65536);
  PrimitiveRenderer renderer;
  renderer.mImpl = std::make_shared<Impl>();
  // Four vertices per rectangle, with any remainder unused: a capacity of 10 allows 2 rectangles.
  renderer.mImpl->rectangleCapacity = vertexCapacity / 4;
  renderer.mImpl->batchCapacity = batchCapacity;
  return renderer;
}

// Affects rectangles added from now on; those already queued keep the settings stored in their
// batch.
void PrimitiveRenderer::setBlendMode(int mode) {
  STRONG_ASSERT(mImpl);
  STRONG_ASSERT(mode >= Graphics::BLEND_OPAQUE && mode <= Graphics::BLEND_PREMULTIPLIED);
  mImpl->settings.blendMode = mode;
}

void PrimitiveRenderer::enableDepthTest(bool on) {
  STRONG_ASSERT(mImpl);
  mImpl->settings.depthTest = on;
}

void PrimitiveRenderer::enableDepthWrite(bool on) {
  STRONG_ASSERT(mImpl);
  mImpl->settings.depthWrite = on;
}

// Queues a rectangle for the next draw(). When either capacity is reached it is dropped without an
// error.
void PrimitiveRenderer::addRectangle(float x0, float y0, float x1, float y1, unsigned color, float depth) {
  STRONG_ASSERT(mImpl);
  STRONG_ASSERT(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
                std::isfinite(depth));
  Impl& r = *mImpl;
  if (static_cast<int>(r.rectangles.size()) >= r.rectangleCapacity) {
    return;
  }
  // Only the last batch is compared, which keeps the drawing order: settings A, B, A make three
  // batches. Changing settings without adding a rectangle costs no batch.
  if (r.batches.empty() || !(r.batches.back().settings == r.settings)) {
    // Checked before anything is pushed, so a dropped rectangle leaves no empty batch. With the
    // batches used up, rectangles matching the last one are still accepted.
    if (static_cast<int>(r.batches.size()) >= r.batchCapacity) {
      return;
    }
    r.batches.push_back(Batch{r.settings, static_cast<int>(r.rectangles.size()), 0});
  }
  r.rectangles.push_back(Rectangle{x0, y0, x1, y1, color, depth});
  ++r.batches.back().rectangleCount;
}

// Reports each rectangle as an item, then fills the vertex buffer once and issues one indexed draw
// per batch. The queue is empty afterwards, so the rectangles must be added again for the next
// frame.
void PrimitiveRenderer::draw() {
  STRONG_ASSERT(mImpl);
  Impl& r = *mImpl;
  Graphics::Device::requireBackend();
  if (!r.rectangles.empty()) {
    // This object lives until the end of the block, so the Manager calls below are made within its
    // scope.
    Graphics::Device::HelperDraw drawing("PrimitiveRenderer");
    for (const Batch& batch : r.batches) {
      for (int i = batch.firstRectangle; i < batch.firstRectangle + batch.rectangleCount; ++i) {
        const Rectangle& rect = r.rectangles[static_cast<std::size_t>(i)];
        Graphics::HelperItem item;
        item.kind = Graphics::Call::RECTANGLE;
        item.x = rect.x0;
        item.y = rect.y0;
        item.x1 = rect.x1;
        item.y1 = rect.y1;
        item.topColor = rect.color;
        item.bottomColor = rect.color;
        item.depth = rect.depth;
        item.blendMode = batch.settings.blendMode;
        item.depthTest = batch.settings.depthTest;
        item.depthWrite = batch.settings.depthWrite;
        drawing.item(item);
      }
    }
    // Made at the first draw that has rectangles, at full capacity, so the buffers don't have to
    // grow later.
    if (!r.vertices) {
      r.vertices = Graphics::VertexBuffer::create(r.rectangleCapacity * 4);
      r.indices = createQuadIndices(r.rectangleCapacity);
    }
    Graphics::Vertex* v = r.vertices.lock();
    for (std::size_t i = 0; i < r.rectangles.size(); ++i) {
      const Rectangle& rect = r.rectangles[i];
      Graphics::Vertex* q = v + i * 4;
      // Corners run top-left, top-right, bottom-right, bottom-left for x0 < x1 and y0 < y1, the
      // order createQuadIndices() expects. Rectangle 2 fills vertices 8 to 11.
      q[0] = Graphics::Vertex{rect.x0, rect.y0, rect.depth, 0, 0, 1, rect.color, 0, 0};
      q[1] = Graphics::Vertex{rect.x1, rect.y0, rect.depth, 0, 0, 1, rect.color, 0, 0};
      q[2] = Graphics::Vertex{rect.x1, rect.y1, rect.depth, 0, 0, 1, rect.color, 0, 0};
      q[3] = Graphics::Vertex{rect.x0, rect.y1, rect.depth, 0, 0, 1, rect.color, 0, 0};
    }
    r.vertices.unlock();
    using Graphics::Manager;
    beginScreenSpaceDraw();
    // An empty texture replaces whatever was set before, so the earlier one isn't applied to the
    // rectangles.
    Manager::setTexture(Graphics::Texture());
    Manager::setVertexBuffer(r.vertices);
    Manager::setIndexBuffer(r.indices);
    for (const Batch& batch : r.batches) {
      Manager::setBlendMode(batch.settings.blendMode);
      Manager::enableDepthTest(batch.settings.depthTest);
      Manager::enableDepthWrite(batch.settings.depthWrite);
      // Six indices and two triangles per rectangle: a batch of 2 starting at rectangle 3 draws 4
      // triangles from index 18.
      Manager::drawIndexed(batch.firstRectangle * 6, batch.rectangleCount * 2);
    }
  }
  r.rectangles.clear();
  r.batches.clear();
}

void PrimitiveRenderer::release() { mImpl.reset(); }

} // namespace GameLib::Scene
