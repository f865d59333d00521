#ifndef QM_BATTLE_WORLD_WORLDOBJECT_H
#define QM_BATTLE_WORLD_WORLDOBJECT_H

// One slot of a World's pool: a model shown at a time, moved, turned,
// scaled and tinted by kinematic channels, optionally bound to a parent,
// with an animation list, a point light and a collision body.
//
// Code outside the World never owns an object: it keeps a WorldObjectHandle,
// which stops being valid the moment the object is killed, also after its
// slot is reused (the serial differs).

#include "battle/world/CollisionBody.h"
#include "render/DrawState.h"
#include "render/animation/Animation.h"
#include "render/time/KinematicAxis.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

class Model;
class Unit;
class World;
class WorldObject;

// A weak reference {object, serial}.
class WorldObjectHandle {
public:
  WorldObjectHandle() = default;
  // A handle to the object as it is now (null: an empty handle).
  explicit WorldObjectHandle(WorldObject* object);

  // The object is there, active, and still the one the handle was taken of.
  bool isValid() const;
  // The object while the handle is valid, else null.
  WorldObject* get() const;
  // The object pointer as stored, valid or not.
  WorldObject* stored() const { return mObject; }
  // Takes the object's current serial.
  void refresh();
  void clear() { *this = WorldObjectHandle(); }

private:
  WorldObject* mObject = nullptr;
  int mSerial = 0;
};

struct ObjectLight {
  bool on = false;
  float intensity = 0.f;
  GameLib::Math::Vector3 colour{1.f, 1.f, 1.f};
};

class WorldObject {
public:
  WorldObject() = default;
  WorldObject(const WorldObject&) = delete;
  WorldObject& operator=(const WorldObject&) = delete;

  World& world() const { return *mWorld; }
  int index() const { return mIndex; }
  int serial() const { return mSerial; }
  bool isActive() const { return mActive; }
  bool isDirty() const { return mDirty; }
  // The world transform is recomputed at the next transform update.
  void markDirty() { mDirty = true; }
  const Model* model() const { return mModel; }
  int age() const { return mAge; }
  const DrawState& worldState() const { return mWorldState; }
  const GameLib::Math::Vector3& worldPosition() const { return mWorldPosition; }
  const WorldObjectHandle& parent() const { return mParent; }
  bool diesWithParent() const { return mDieWithParent; }
  bool followsPositionOnly() const { return mPositionOnly; }

  // Inactive: nothing. Otherwise the object becomes inactive, its animations
  // go, and its slot returns to the World's free stack; the World drops its
  // handle from the drawing list at the next preUpdate.
  void kill();

  // A null model changes nothing; another model is taken and time restarts
  // at 0; the same model restarts time at 0 unless keepTime is set.
  void setModel(const Model* model, bool keepTime = false);
  // The model of that name in the container holding the current model
  // becomes the object's model (time 0); false, nothing changed, without a
  // model or without a match.
  bool changeModel(const char* name);

  // Follows parent (whole transform, or its world position only) and dies
  // with it.
  void bindParent(WorldObject* parent, bool positionOnly);
  void releaseParent();
  // Whether the object dies with its parent (bindParent sets it); without,
  // a dead parent's binding is dropped and the object moves on alone.
  void setDieWithParent(bool dies) { mDieWithParent = dies; }
  // Forgets every other object: parent, dieWithParent, positionOnly and the
  // body's owner object.
  void clearLinks();

  void setGroup(int groupMask, int priority, WorldObject* ownerObject);
  void setCollideMasks(int collideMask, int reactMask, int boundMask);
  void setStaticMasks(int staticCollideMask, int staticReactMask, int staticBoundMask);

  // The centroid of the body shape, or the world position's x and y when
  // the shape is empty.
  GameLib::Math::Vector2 centre2D() const;
  // The body shape's centre at the middle of its heights, or the world
  // position.
  GameLib::Math::Vector3 centre3D() const;
  // A point or a direction of the object's space in world space.
  GameLib::Math::Vector3 toWorldPoint(const GameLib::Math::Vector3& point) const;
  GameLib::Math::Vector3 toWorldDirection(const GameLib::Math::Vector3& direction) const;

  // One frame: parent check, age, channels and life while running (time
  // >= 0), time, end of the model, animations.
  void update();
  // When dirty: the parent first, then worldState and worldPosition, the
  // spot light and the camera focus.
  void updateTransform();
  // Draws the model at the object's time (its animations applied).
  void draw() const;

  // Owners set these.
  bool visible = true;
  int life = -1;     // frames left; 0 or below: unlimited
  float time = 0.f;  // model time in frames; negative: waiting to start
  float speed = 1.f; // added to time each frame
  bool cameraFocus = false;
  ObjectLight light;
  AnimationManager animations;
  KinematicAxis3 scale;
  KinematicAxis3 position;
  KinematicAxis3 rotation; // degrees
  KinematicAxis3 ambient;
  KinematicAxis3 diffuse;
  KinematicAxis transparency;
  DrawState localState;
  CollisionBody body;
  // The owner's flag mask (read by the target searches) and its unit.
  int attackMask = 0;
  Unit* unit = nullptr;

private:
  friend class World;

  // Creation values of everything an owner can set.
  void reset();
  void composeDrawState();

  World* mWorld = nullptr;
  int mIndex = 0;
  bool mDirty = false;
  int mSerial = 0;
  bool mActive = false;
  int mAge = 0;
  const Model* mModel = nullptr;
  WorldObjectHandle mParent;
  bool mDieWithParent = false;
  bool mPositionOnly = false;
  DrawState mWorldState;
  GameLib::Math::Vector3 mWorldPosition;
};

#endif
