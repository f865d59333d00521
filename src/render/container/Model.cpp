/*
 * Draws a tree of timed models. Reading resolves nested elements through the owning container and
 * keeps mostly plain pointers to them. A draw turns the caller's time into local time by speed and
 * offset, follows the next chain, and for each repetition applies materials and animations to a
 * copy of the state before passing it to a circuit frame, sub-models and batches. Collision and
 * progress queries convert time the same way along that chain.
 */
#include "render/container/Model.h"

#include "file/nml/NmlElement.h"
#include "render/Camera.h"
#include "render/DrawState.h"
#include "render/SceneRenderer.h"
#include "render/animation/Animation.h"
#include "render/container/Batch.h"
#include "render/container/ContainerImpl.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"

#include <cmath>
#include <limits>

using GameLib::Math::Vector3;

namespace {

// float → int: truncated toward zero, saturated, NaN as 0.
int truncateToInt(float value) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (!(value == value)) {
    return 0;
  }
  // The literal rounds to 2147483648 as a float, so this catches each value too large for the
  // cast.
  if (value >= 2147483647.f) {
    return std::numeric_limits<int>::max();
  }
  if (value <= -2147483648.f) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(value);
}

void reportMissing(const NmlElement& element, const char* kind) {
  GameLib::cout << element.describe().c_str() << ": no " << kind << " of that name; skipped" << GameLib::endl;
}

constexpr float notFinite = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Wraps e into one round and walks the frames, taking off their times. With times 3 and 5, e = 12
// gives r = 4, then 1 after the first frame, so the second is shown at local time 1.
const ModelCircuitFrame* ModelCircuit::frameAt(float e, float& localTime) const {
  if (frames.empty()) {
    return nullptr;
  }
  // Without a usable total there is nothing to wrap by, so the first frame runs on unwrapped time.
  if (!(total > 0.f) || !std::isfinite(total)) {
    localTime = e;
    return &frames[0];
  }
  float r = std::fmod(e, total);
  if (frames[0].time == 0.f) {
    localTime = r;
    return &frames[0];
  }
  const std::size_t n = frames.size();
  std::size_t i = 0;
  // r is below the total, so one pass over the frames always ends the walk;
  // the bound only guards rounding.
  for (std::size_t step = 0; step < 2 * n + 2 && frames[i].time <= r; ++step) {
    r -= frames[i].time;
    i = (i + 1) % n;
    // A frame of time 0 has no end, so the walk stops on it and later frames are not reached.
    if (frames[i].time == 0.f) {
      break;
    }
  }
  localTime = r;
  return &frames[i];
}

Model::Model(ContainerImpl& container) : mContainer(container) {}

namespace {
// Set at start-up, when the object worlds' registry starts, and always to
// the same function, which reaches only the running registry's worlds: it
// carries nothing from one run to the next.
Model::ReleaseHook gReleaseHook = nullptr;
} // namespace

void Model::setReleaseHook(ReleaseHook hook) { gReleaseHook = hook; }

Model::~Model() {
  // Nothing may go on showing a model that is gone.
  if (gReleaseHook) {
    gReleaseHook(this);
  }
}

void Model::read(const NmlElement& element, const MyString& /*folder*/) {
  mSourcePosition = element.position();
  if (element.childCount("next") != 0) {
    mNext = mContainer.readModel(*element.child("next"));
  }
  if (element.attributeCount("time") != 0) {
    mLength = static_cast<float>(element.attribute("time")->getInt());
  }
  if (element.attributeCount("count") != 0) {
    mTimeOffset = element.attribute("count")->getFloat();
  }
  if (element.attributeCount("speed") != 0) {
    mSpeed = element.attribute("speed")->getFloat() / 100.f;
  }
  if (element.attributeCount("repeat") != 0) {
    element.attribute("repeat")->getInt2(mRepeatCount, mRepeatStep);
  }
  for (auto circuitElement = element.children("circuit"); circuitElement; ++circuitElement) {
    ModelCircuit circuit;
    circuit.owner = this;
    for (auto frameElement = circuitElement->children("frame"); frameElement; ++frameElement) {
      ModelCircuitFrame frame;
      // A null model is kept without a message: its time still counts in the circuit and drawAt
      // shows nothing for it.
      frame.model = mContainer.readModel(*frameElement->child("model"));
      if (frameElement->attributeCount("time") != 0) {
        frame.time = frameElement->attribute("time")->getFloat();
        if (!(frame.time >= 0.f)) {
          GameLib::halt(__FILE__, __LINE__,
                        (frameElement->attribute("time")->describe() + ": a frame time must not be negative").c_str());
        }
      }
      circuit.total += frame.time;
      circuit.frames.push_back(frame);
    }
    mCircuits.push_back(std::move(circuit));
  }
  for (auto child = element.children("model"); child; ++child) {
    if (Model* model = mContainer.readModel(*child)) {
      mSubModels.push_back(model);
    } else {
      reportMissing(*child, "model");
    }
  }
  for (auto child = element.children("batch"); child; ++child) {
    if (Batch* batch = mContainer.readBatch(*child)) {
      mBatches.push_back(batch);
    } else {
      reportMissing(*child, "batch");
    }
  }
  for (auto child = element.children("materials"); child; ++child) {
    if (DrawState* materials = mContainer.readMaterials(*child)) {
      mMaterials.push_back(materials);
    } else {
      reportMissing(*child, "materials");
    }
  }
  for (auto child = element.children("animation"); child; ++child) {
    SharedPtr<Animation>* animation = mContainer.readAnimation(*child);
    if (animation && *animation) {
      mAnimations.push_back(*animation);
    } else {
      reportMissing(*child, "animation");
    }
  }
  if (element.childCount("collision") != 0) {
    mCollision = mContainer.readCollision(*element.child("collision"));
  }
}

void Model::draw(const DrawState& state, float time) const {
  // The next chain is followed in a loop: the container reader has made
  // sure that it ends.
  const Model* model = this;
  float t = time;
  while (model) {
    const Model* handover = nullptr;
    float handoverTime = 0.f;
    for (int i = 0; i < model->mRepeatCount; ++i) {
      // With step 5, speed 1, offset 0 and length 30, t = 25 draws at 25 on the first pass and
      // hands over at 30 on the second, so the next model starts at 0 and no third pass follows.
      const float e = (t + static_cast<float>(i * model->mRepeatStep)) * model->mSpeed + model->mTimeOffset;
      // Skips only this repetition, as a later one may have started; NaN is skipped too.
      if (!(e >= 0.f)) {
        continue;
      }
      if (model->mLength != 0.f && e >= model->mLength) {
        handover = model->mNext;
        handoverTime = e - model->mLength;
        break;
      }
      model->drawAt(state, e);
    }
    model = handover;
    t = handoverTime;
  }
}

// Order matters: animations are applied to a state that already holds the materials.
void Model::applyOwnState(DrawState& state, float e) const {
  for (const DrawState* materials : mMaterials) {
    state.combine(*materials);
  }
  for (const SharedPtr<Animation>& animation : mAnimations) {
    Animation::apply(*animation, state, e);
  }
}

void Model::drawAt(const DrawState& state, float e) const {
  // A copy, so that siblings and the caller do not see this model's changes.
  DrawState local = state;
  applyOwnState(local, e);
  if (!mCircuits.empty()) {
    const int n = static_cast<int>(mCircuits.size());
    // The angle is taken after the model's own state, so its own rotation counts; a lone circuit
    // needs no angle.
    const int chosen = n == 1 ? 0 : circuitForAngle(facingAngle(local), n);
    float frameTime = 0.f;
    const ModelCircuitFrame* frame = mCircuits[static_cast<std::size_t>(chosen)].frameAt(e, frameTime);
    if (frame && frame->model) {
      frame->model->draw(local, frameTime);
    }
  }
  for (const Model* subModel : mSubModels) {
    // Sub-models get e, not the caller's time, so this model's speed and offset carry down to
    // them.
    subModel->draw(local, e);
  }
  for (Batch* batch : mBatches) {
    Batch::draw(local, *batch, batch->texture());
  }
}

// The half step centres each circuit on its angle. With n = 4, 350 gives floor(395 / 90) = 4,
// which the modulo brings back to 0, while -100 becomes 260 and gives 3.
int Model::circuitForAngle(float angle, int n) {
  if (n <= 1 || !std::isfinite(angle)) {
    return 0;
  }
  float a = std::fmod(angle, 360.f);
  if (a < 0.f) {
    a += 360.f;
  }
  const float step = 360.f / static_cast<float>(n);
  const int index = truncateToInt(std::floor((a + step / 2.f) / step));
  return ((index % n) + n) % n;
}

float Model::facingAngle(const DrawState& state) {
  const Vector3 origin(0.f, 0.f, 0.f);
  if (state.frontEnd) {
    const Vector3 o = state.world.multiply(origin);
    // Probes a quarter turn apart are tried until dz exceeds 0.01 either way; the quarter turns
    // already skipped are added back to the angle.
    for (int k = 1; k <= 4; ++k) {
      Vector3 direction;
      Math::unitVectorFromAngles(direction, -90.f * static_cast<float>(k), 0.f);
      direction *= 10.f;
      const Vector3 p = state.world.multiply(direction);
      const float dz = -p.z - o.z;
      const float dx = p.x - o.x;
      if (dz * dz > 0.0001f) {
        return GameLib::Math::atan2(dz, dx) + static_cast<float>(k - 1) * 90.f;
      }
    }
    return 0.f;
  }
  SceneRenderer* renderer = Services::find<SceneRenderer>();
  if (!renderer) {
    return 0.f;
  }
  const Camera& camera = renderer->camera();
  if (camera.mode == Camera::perspective) {
    const Vector3 o = renderer->project(state.world.multiply(origin));
    if (!(o.z <= camera.depthLimit())) {
      return notFinite; // too far (or not placeable): the first circuit
    }
    const float distance = camera.distance.value();
    for (int k = 1; k <= 4; ++k) {
      Vector3 direction;
      Math::unitVectorFromAngles(direction, -90.f * static_cast<float>(k), 0.f);
      direction *= 10.f / distance;
      const Vector3 p = renderer->project(state.world.multiply(direction));
      const float dy = p.y - o.y;
      if (dy * dy > 0.0001f) {
        return GameLib::Math::atan2(dy, p.x - o.x) + static_cast<float>(k - 1) * 90.f;
      }
    }
    return 0.f;
  }
  // No probing here: the model's x axis is turned into world space and the camera yaw taken off.
  // The result may be negative, which circuitForAngle wraps.
  const Vector3 d = state.world.multiplyDirection(Vector3(1.f, 0.f, 0.f));
  return GameLib::Math::atan2(d.y, d.x) - (camera.yaw.value() + 90.f);
}

CollisionShape Model::collisionShape(float time) const {
  CollisionShape empty;
  empty.reset();
  const Model* model = this;
  float x = time;
  while (model) {
    const ContainerCollision* collision = model->mCollision;
    // Tested for each model on the way, so one without an active shape ends the search even if a
    // later model has one. The track is read at x, before speed and offset.
    if (!collision || collision->shape.isEmpty() || !collision->active.at(x)) {
      return empty;
    }
    const float e = x * model->mSpeed + model->mTimeOffset;
    if (!(e >= 0.f)) {
      return empty;
    }
    if (model->mLength > 0.f && e >= model->mLength) {
      x = e - model->mLength;
      model = model->mNext;
      continue;
    }
    // Starts from a default state, so the shape carries this model's transforms but none of a
    // parent's.
    DrawState state;
    model->applyOwnState(state, e);
    CollisionShape shape = collision->shape;
    shape.transform(state.world);
    return shape;
  }
  return empty;
}

// Subtracts each earlier length without asking whether it has passed. With lengths 30 and 20 at
// speed 1, time 75 leaves 45 and gives 2, while time 10 leaves -20 and gives -1.
int Model::progress(float time) const {
  const Model* model = this;
  float x = time;
  while (model->mNext) {
    x = x * model->mSpeed + model->mTimeOffset - model->mLength;
    model = model->mNext;
  }
  const float e = x * model->mSpeed + model->mTimeOffset;
  if (model->mLength == 0.f) {
    return 0;
  }
  return truncateToInt(e / model->mLength);
}
