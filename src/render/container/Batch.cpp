#include "render/container/Batch.h"

#include "file/nml/NmlElement.h"
#include "render/DrawState.h"
#include "render/SceneRenderer.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Texture.h"
#include "render/primitive/MeshBuffer.h"
#include "render/primitive/Primitive.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

namespace {

// What a batch's primitive is built in first; it grows when a primitive
// needs more.
constexpr int initialVertexCapacity = 4096;
constexpr int initialIndexCapacity = 4096;

} // namespace

Batch::Batch(ContainerImpl& container) : mContainer(container) {}

Batch::~Batch() { mMesh.release(); }

void Batch::read(const NmlElement& element, const MyString& /*folder*/) {
  if (element.childCount("texture") != 0) {
    mTexture = mContainer.readTexture(*element.child("texture"));
  }
  if (element.childCount("materials") != 0) {
    mMaterials = mContainer.readMaterials(*element.child("materials"));
  }
  MeshBuffer buffer(initialVertexCapacity, initialIndexCapacity);
  buffer.setSource(element.describe());
  Primitive::build(buffer, element);
  // Must follow the texture lookup above, since the mesh build takes mTexture, which stays null
  // without a "texture" child.
  mMesh.build(mTexture, buffer.vertices(), buffer.vertexCount(), buffer.indices(), buffer.indexCount());
}

void Batch::draw(const DrawState& state, const Batch& batch, Texture* texture) {
  SceneRenderer* renderer = Services::find<SceneRenderer>();
  if (!renderer) {
    return;
  }
  // A mesh without triangles is still queued (it takes its place in a
  // queue); drawing it draws nothing.
  DrawState local = state;
  if (batch.mMaterials) {
    local.combine(*batch.mMaterials);
  }
  local.applyReverse();
  local.resolveBillboard();
  static const GameLib::Graphics::Texture none;
  const GameLib::Graphics::Texture* handle = &none;
  if (texture) {
    // Polling here makes a texture that can never load halt by name rather
    // than stay invisible.
    texture->isReady();
    handle = &texture->handle();
  }
  if (local.immediate) {
    renderer->drawItem(batch.mMesh, *handle, local);
  } else {
    renderer->submit(batch.mMesh, *handle, local);
  }
}
