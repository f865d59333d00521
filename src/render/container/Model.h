#ifndef QM_RENDER_CONTAINER_MODEL_H
#define QM_RENDER_CONTAINER_MODEL_H

// A timed composite of a container: it draws its sub-models and batches
// under its own materials and animations, can play a circuit of frame models
// chosen by the direction it faces on screen, can be drawn several times at
// shifted times ("repeat"), and hands over to its "next" model when its time
// runs out. Owned by its container; everything it refers to lives in the
// same container or in one that outlives it.
//
// nml form ("model" element, every key optional): "name", "time" (length in
// frames, 0 = endless), "count" (time offset), "speed" (percent), "repeat"
// (count, step in frames), "next{...}" (a model by name or inline),
// "circuit{frame{model{...} time t;} ...}" children, and nested "model",
// "batch", "materials", "animation" children and a "collision" child, all
// read through the container's readers (a nested name the container already
// holds refers to that entry).

#include "render/collision/CollisionShape.h"
#include "util/container/MyString.h"
#include "util/container/SharedPtr.h"

#include <cstdint>
#include <vector>

class Animation;
class Batch;
class ContainerImpl;
class DrawState;
class Model;
class NmlElement;
struct ContainerCollision;

struct ModelCircuitFrame {
  Model* model = nullptr;
  float time = 0.f;
};

struct ModelCircuit {
  std::vector<ModelCircuitFrame> frames;
  float total = 0.f; // the sum of the frame times
  Model* owner = nullptr;

  // The frame shown at time e and its local time (null without frames).
  const ModelCircuitFrame* frameAt(float e, float& localTime) const;
};

class Model {
public:
  // Called with each model about to be destroyed, so that whatever shows it
  // (the object worlds) lets it go first. One hook, set at start-up; null
  // for none.
  using ReleaseHook = void (*)(const Model* model);
  static void setReleaseHook(ReleaseHook hook);

  explicit Model(ContainerImpl& container);
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Reads a "model" element; a negative frame time halts naming the file.
  void read(const NmlElement& element, const MyString& folder);

  // Draws the model at time t under the state (see the repeat, next and
  // circuit rules in Model.cpp). Before its start (negative local time) it
  // draws nothing.
  void draw(const DrawState& state, float time) const;
  // The collision shape at time t, following the next chain, transformed by
  // the model's materials and animations; empty when there is none or its
  // activity track is false.
  CollisionShape collisionShape(float time) const;
  // How many times the last model of the next chain has played through at
  // time t (0 for an endless one): 1 or more means the chain has ended.
  int progress(float time) const;

  // The circuit drawn for a facing angle (degrees) among n circuits:
  // floor((a + 180/n) / (360/n)) mod n; a non-finite angle gives 0.
  static int circuitForAngle(float angle, int n);
  // The angle the model faces on screen under the state's world matrix
  // (front end, perspective or orthographic camera).
  static float facingAngle(const DrawState& state);

  // The name the container indexes the model under ("" when anonymous).
  const MyString& name() const { return mName; }
  void setName(const MyString& name) { mName = name; }
  // Where its element stands in the container file (NmlElement::position).
  std::uint32_t sourcePosition() const { return mSourcePosition; }

  const std::vector<ModelCircuit>& circuits() const { return mCircuits; }
  const std::vector<Model*>& subModels() const { return mSubModels; }
  const std::vector<Batch*>& batches() const { return mBatches; }
  const std::vector<DrawState*>& materials() const { return mMaterials; }
  const std::vector<SharedPtr<Animation>>& animations() const { return mAnimations; }
  const ContainerCollision* collision() const { return mCollision; }
  const Model* next() const { return mNext; }
  float length() const { return mLength; }
  float timeOffset() const { return mTimeOffset; }
  float speed() const { return mSpeed; }
  int repeatCount() const { return mRepeatCount; }
  int repeatStep() const { return mRepeatStep; }
  ContainerImpl& container() const { return mContainer; }

private:
  // One repetition at local time e.
  void drawAt(const DrawState& state, float e) const;
  // The state a collision or a repetition starts from: materials, then
  // animations at e.
  void applyOwnState(DrawState& state, float e) const;

  std::vector<ModelCircuit> mCircuits;
  std::vector<Model*> mSubModels;
  std::vector<Batch*> mBatches;
  std::vector<DrawState*> mMaterials;
  std::vector<SharedPtr<Animation>> mAnimations;
  const ContainerCollision* mCollision = nullptr;
  Model* mNext = nullptr;
  std::uint32_t mSourcePosition = UINT32_MAX; // none (nmlNoPosition)
  float mLength = 0.f;
  float mTimeOffset = 0.f;
  float mSpeed = 1.f;
  int mRepeatCount = 1;
  int mRepeatStep = 0;
  ContainerImpl& mContainer;
  MyString mName;
};

#endif
