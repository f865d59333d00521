#ifndef QM_RENDER_CONTAINER_BATCH_H
#define QM_RENDER_CONTAINER_BATCH_H

// One piece of geometry of a container: a mesh built by a procedural
// primitive, a texture and materials. Drawing a batch queues it on the
// SceneRenderer (or draws it at once for an immediate state).
//
// nml form ("batch" element): "name", a "texture" child and a "materials"
// child (each by name or inline, through the container's readers), and the
// primitive's keys ("type", "rect", "size", "parameter", "parts", the
// transform, "color", "gradation").

#include "render/container/Mesh.h"
#include "util/container/MyString.h"

class ContainerImpl;
class DrawState;
class NmlElement;
class Texture;

class Batch {
public:
  explicit Batch(ContainerImpl& container);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Reads the element and builds the mesh (waiting for the texture unless
  // it declares its size).
  void read(const NmlElement& element, const MyString& folder);

  // The renderer's draw of everything but text: the state with the batch's
  // materials, reverse flags applied and billboard resolved, submitted (or
  // drawn at once when immediate) with the texture (null: none).
  static void draw(const DrawState& state, const Batch& batch, Texture* texture);

  Mesh& mesh() { return mMesh; }
  const Mesh& mesh() const { return mMesh; }
  Texture* texture() const { return mTexture; }
  const DrawState* materials() const { return mMaterials; }
  ContainerImpl& container() const { return mContainer; }

private:
  Mesh mMesh;
  Texture* mTexture = nullptr;
  const DrawState* mMaterials = nullptr;
  ContainerImpl& mContainer;
};

#endif
