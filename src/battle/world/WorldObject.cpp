/*
 * Runs the life of one pool slot: reset gives it its creation values, update advances channels,
 * life and model time once per frame, updateTransform composes the world DrawState, and draw shows
 * the model with it. The steps are joined by mDirty and mWorldState: update and bindParent set the
 * flag, and draw uses whatever the last updateTransform composed. Links to a parent go through
 * WorldObjectHandle, which compares a remembered serial with the object's present one, so that a
 * dead parent is noticed at the next update.
 */
#include "battle/world/WorldObject.h"

#include "battle/world/World.h"
#include "render/SceneRenderer.h"
#include "render/Transform.h"
#include "render/container/ContainerImpl.h"
#include "render/container/Model.h"
#include "util/service/Services.h"

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

void resetAxis(KinematicAxis& axis, float value) {
  // Assigning a fresh axis first drops any motion the slot's previous user left running; only the
  // value is set afterwards.
  axis = KinematicAxis();
  axis.position = value;
}

void resetAxes(KinematicAxis3& axes, float value) {
  resetAxis(axes.x, value);
  resetAxis(axes.y, value);
  resetAxis(axes.z, value);
}

} // namespace

WorldObjectHandle::WorldObjectHandle(WorldObject* object) : mObject(object), mSerial(object ? object->serial() : 0) {}

bool WorldObjectHandle::isValid() const { return mObject && mObject->isActive() && mObject->serial() == mSerial; }

WorldObject* WorldObjectHandle::get() const { return isValid() ? mObject : nullptr; }

// Makes the handle accept the slot's present occupant. An inactive object still gives an invalid
// handle, since isValid asks for both.
void WorldObjectHandle::refresh() {
  if (mObject) {
    mSerial = mObject->serial();
  }
}

// Serial, index and World are left alone, as they belong to the slot. mWorldState also keeps its
// old content until the dirty flag set here lets updateTransform compose it.
void WorldObject::reset() {
  mActive = true;
  visible = true;
  mDirty = true;
  mParent.clear();
  mDieWithParent = false;
  mPositionOnly = false;
  time = 0.f;
  speed = 1.f;
  life = -1;
  mAge = 0;
  mModel = nullptr;
  resetAxes(scale, 1.f);
  resetAxes(position, 0.f);
  resetAxes(rotation, 0.f);
  resetAxes(ambient, 1.f);
  resetAxes(diffuse, 1.f);
  resetAxis(transparency, 1.f);
  light = ObjectLight();
  cameraFocus = false;
  localState.setDefaults();
  mWorldPosition = Vector3();
  body.reset();
  animations.clear();
  attackMask = 0;
  unit = nullptr;
}

void WorldObject::kill() {
  if (!mActive) {
    return;
  }
  // Lowered before the release, so that a repeated kill stops at the check above and the slot is
  // given back once.
  mActive = false;
  animations.clear();
  mWorld->release(*this);
}

void WorldObject::setModel(const Model* model, bool keepTime) {
  if (!model) {
    return;
  }
  if (model != mModel || !keepTime) {
    time = 0.f;
  }
  mModel = model;
}

bool WorldObject::changeModel(const char* name) {
  if (!mModel) {
    return false;
  }
  const Model* found = mModel->container().model(name);
  if (!found) {
    return false;
  }
  mModel = found;
  time = 0.f;
  return true;
}

void WorldObject::bindParent(WorldObject* parent, bool positionOnly) {
  // A null parent gives an empty handle; update then sees nothing stored and does not kill the
  // object, although mDieWithParent is set.
  mParent = WorldObjectHandle(parent);
  mDieWithParent = true;
  mPositionOnly = positionOnly;
  mDirty = true;
}

void WorldObject::releaseParent() {
  mParent.clear();
  mDieWithParent = false;
  mPositionOnly = false;
  // The composed state still contains the parent's transform and has to be rebuilt from the
  // object's own channels.
  mDirty = true;
}

void WorldObject::clearLinks() {
  mParent.clear();
  mDieWithParent = false;
  mPositionOnly = false;
  body.ownerObject = nullptr;
}

void WorldObject::setGroup(int groupMask, int priority, WorldObject* ownerObject) {
  body.groupMask = groupMask;
  body.priority = priority;
  body.ownerObject = ownerObject;
}

void WorldObject::setCollideMasks(int collideMask, int reactMask, int boundMask) {
  body.collideMask = collideMask;
  body.reactMask = reactMask;
  body.boundMask = boundMask;
}

void WorldObject::setStaticMasks(int staticCollideMask, int staticReactMask, int staticBoundMask) {
  body.staticCollideMask = staticCollideMask;
  body.staticReactMask = staticReactMask;
  body.staticBoundMask = staticBoundMask;
}

Vector2 WorldObject::centre2D() const {
  Vector2 c;
  if (body.shape().centre(c)) {
    return c;
  }
  return Vector2(mWorldPosition.x, mWorldPosition.y);
}

Vector3 WorldObject::centre3D() const {
  Vector3 c;
  if (body.shape().centre3D(c)) {
    return c;
  }
  return mWorldPosition;
}

// Uses the matrix of the last updateTransform; channel changes made since then do not show in the
// result.
Vector3 WorldObject::toWorldPoint(const Vector3& point) const { return mWorldState.world.multiply(point); }

Vector3 WorldObject::toWorldDirection(const Vector3& direction) const {
  return mWorldState.world.multiplyDirection(direction);
}

void WorldObject::update() {
  if (!mActive) {
    return;
  }
  // A stored but invalid handle means that the parent existed and is gone; an object that never
  // had one stores null and passes.
  if (mParent.stored() && !mParent.isValid()) {
    if (mDieWithParent) {
      kill();
      return;
    }
    releaseParent();
  }
  mAge += 1;
  // A negative time holds channels and life still. From time -3 at speed 1, three updates only
  // bring time to 0, and the fourth is the first to step the channels.
  if (time >= 0.f) {
    mDirty = true;
    position.step();
    rotation.step();
    scale.step();
    transparency.step();
    ambient.step();
    diffuse.step();
    if (life > 0) {
      life -= 1;
      if (life == 0) {
        kill();
        return;
      }
    }
  }
  // Advanced after the channels, so that the end of the model is tested against the new time.
  time += speed;
  if (time >= 0.f && mModel && mModel->progress(time) != 0) {
    kill(); // the model has played through
    return;
  }
  animations.update(speed);
}

void WorldObject::updateTransform() {
  if (!mDirty) {
    return;
  }
  // Cleared first: a parent chain that runs in a circle ends here.
  mDirty = false;
  // The parent goes first because composeDrawState reads its world state and position; a parent
  // that is not dirty is used as it stands.
  if (WorldObject* parentObject = mParent.get(); parentObject && parentObject->mDirty) {
    parentObject->updateTransform();
  }
  composeDrawState();
  mWorldPosition = mWorldState.world.translation();
  if (light.on) {
    SceneLight& spot = Services::require<SceneRenderer>().spotLight();
    const ColorTransform& colour = mWorldState.color;
    spot.position = mWorldPosition;
    // The object's tint also colours its light: 0.5 with ambient 0.8 and emission 0.1 gives 0.5.
    // Transparency scales the intensity in the same way, so a fading object dims its light.
    spot.color = Vector3(light.colour.x * colour.ambient.x + colour.emission.x,
                         light.colour.y * colour.ambient.y + colour.emission.y,
                         light.colour.z * colour.ambient.z + colour.emission.z);
    spot.target = light.intensity * colour.transparency;
  }
  if (cameraFocus) {
    Services::require<SceneRenderer>().camera().setFocus(mWorldPosition);
  }
}

void WorldObject::composeDrawState() {
  mWorldState = localState;
  DrawState t;
  t.color.ambient = ambient.position();
  t.color.diffuse = diffuse.position();
  t.color.transparency = transparency.position;
  // Only the placement and frontEnd come from the parent, not its colours. With mPositionOnly its
  // turn and scale are left out too.
  if (const WorldObject* parentObject = mParent.get()) {
    const DrawState& parentState = parentObject->mWorldState;
    if (mPositionOnly) {
      Transform follow;
      follow.position = parentObject->mWorldPosition;
      t.applyTransform(follow);
    } else {
      t.multiplyMatrices(parentState.world, parentState.normal, parentState.billboardMatrix);
    }
    t.frontEnd = parentState.frontEnd;
  }
  Transform own;
  own.rotate = rotation.position();
  own.scale = scale.position();
  own.position = position.position();
  // Applied after the parent's part, so that the object's channels count relative to the parent.
  t.applyTransform(own);
  mWorldState.combine(t);
}

void WorldObject::draw() const {
  if (!mActive) {
    return;
  }
  // Only the direct parent is asked. A hidden or still waiting parent hides the object; a dead one
  // yields null here and does not.
  if (const WorldObject* parentObject = mParent.get();
      parentObject && (!parentObject->visible || parentObject->time < 0.f)) {
    return;
  }
  if (!visible || time < 0.f || !mModel) {
    return;
  }
  if (animations.count() > 0) {
    // The animated result goes into a separate state, so that children and toWorldPoint keep
    // working from the plain transform.
    DrawState animated;
    animations.apply(mWorldState, animated);
    mModel->draw(animated, time);
  } else {
    mModel->draw(mWorldState, time);
  }
}
