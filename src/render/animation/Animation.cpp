/*
 * Reads curve tracks from an element, evaluates them at one time and merges the results into a
 * draw state. Percent values are turned into factors while reading, so apply can use the tracks
 * directly. AnimationManager gives each attached animation its own clock: add sets it, update
 * moves it on and drops ended members, and apply layers the started ones over a copy of the given
 * state.
 */
#include "render/animation/Animation.h"

#include "file/nml/NmlElement.h"
#include "render/DrawState.h"
#include "render/Transform.h"

#include <algorithm>

using GameLib::Math::Vector3;

Animation::Animation() {
  ambient.setConstant(Vector3(1.f, 1.f, 1.f));
  emission.setConstant(Vector3(0.f, 0.f, 0.f));
  specular.setConstant(Vector3(0.f, 0.f, 0.f));
  diffuse.setConstant(Vector3(1.f, 1.f, 1.f));
  transparency.setConstant(1.f);
  sharpness.setConstant(0.f);
  rotate.setConstant(Vector3(0.f, 0.f, 0.f));
  scale.setConstant(Vector3(1.f, 1.f, 1.f));
  position.setConstant(Vector3(0.f, 0.f, 0.f));
}

namespace {

// A vector track: the axes the element leaves out keep what they had
// (Curve3::read starts every axis afresh).
void readTrack(Curve3& track, const NmlElement& element) {
  // The copy is needed because read overwrites all three axes, including those without a child
  // element.
  const Curve3 before = track;
  track.read(element);
  if (!track.all) {
    if (element.childCount("x") == 0) {
      track.x = before.x;
    }
    if (element.childCount("y") == 0) {
      track.y = before.y;
    }
    if (element.childCount("z") == 0) {
      track.z = before.z;
    }
  }
}

void readTrack(Curve& track, const NmlElement& element) { track.read(element); }

// Percent tracks: the defaults are raised to percent first, so that axes the
// element leaves out keep them.
template <class Track>
void readPercent(Track& track, const NmlElement& element) {
  // With a default of 1 and only x given as 50, the axes pass through 100 and end as x = 0.5, y =
  // 1 and z = 1. Without the first step, y and z would end at 0.01.
  track.scale(100.f);
  readTrack(track, element);
  track.scale(0.01f);
}

} // namespace

// Keys and children that are absent leave their members alone, so a fresh object keeps its neutral
// tracks.
void Animation::read(const NmlElement& element) {
  if (element.attributeCount("time") != 0) {
    length = element.attribute("time")->getFloat();
  }
  if (element.attributeCount("count") != 0) {
    timeOffset = element.attribute("count")->getFloat();
  }
  struct PercentTrack3 {
    const char* key;
    Curve3* track;
  };
  const PercentTrack3 colours[] = {
      {"emission", &emission}, {"ambient", &ambient}, {"specular", &specular}, {"diffuse", &diffuse}};
  for (const PercentTrack3& entry : colours) {
    if (element.childCount(entry.key) != 0) {
      readPercent(*entry.track, *element.child(entry.key));
    }
  }
  if (element.childCount("transparency") != 0) {
    readPercent(transparency, *element.child("transparency"));
  }
  if (element.childCount("sharpness") != 0) {
    readPercent(sharpness, *element.child("sharpness"));
  }
  if (element.childCount("rotate") != 0) {
    readTrack(rotate, *element.child("rotate"));
  }
  if (element.childCount("scale") != 0) {
    readPercent(scale, *element.child("scale"));
  }
  if (element.childCount("position") != 0) {
    readTrack(position, *element.child("position"));
  }
}

void Animation::apply(const Animation& animation, DrawState& state, float time) {
  const float x = time + animation.timeOffset;
  // Written as a negated test so that a NaN time is rejected too. With offset 5 and length 10,
  // time 4 samples the tracks at 9, while time 5 reaches the end and changes nothing.
  if (!(x >= 0.f) || (animation.length != 0.f && x >= animation.length)) {
    return;
  }
  ColorTransform color;
  color.colorBlend = 1.f;
  color.ambient = animation.ambient.value(x);
  color.emission = animation.emission.value(x);
  color.specular = animation.specular.value(x);
  color.diffuse = animation.diffuse.value(x);
  color.transparency = animation.transparency.value(x);
  color.sharpness = animation.sharpness.value(x);

  Transform transform;
  transform.rotate = animation.rotate.value(x);
  transform.scale = animation.scale.value(x);
  transform.position = animation.position.value(x);

  state.color.combine(color);
  state.applyTransform(transform);
}

void AnimationManager::add(const SharedPtr<Animation>& animation, float delay) {
  // update, apply and isFinished dereference the pointer unchecked, so an empty one must not get
  // into the list.
  if (!animation) {
    return;
  }
  // A delay of 30 starts the clock at -30, and the member begins to show once updates have added
  // 30.
  mMembers.push_back({animation, -delay});
}

void AnimationManager::update(float dt) {
  for (Member& member : mMembers) {
    member.time += dt;
  }
  // remove_if keeps the order of the remaining members, which apply depends on. Length 0 is never
  // dropped here; such members stay until clear.
  mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(),
                                [](const Member& member) {
                                  const float length = member.animation->length;
                                  return length > 0.f && length <= member.time;
                                }),
                 mMembers.end());
}

void AnimationManager::apply(const DrawState& state, DrawState& out) const {
  out = state;
  for (const Member& member : mMembers) {
    // The clock itself is tested because timeOffset could lift a delayed member into range: clock
    // -3 with offset 5 would sample at 2.
    if (member.time >= 0.f) {
      Animation::apply(*member.animation, out, member.time);
    }
  }
}

// Relies on update having removed ended members. A finite member still waiting for its start
// counts as unfinished, endless ones are ignored, and an empty list is finished.
bool AnimationManager::isFinished() const {
  for (const Member& member : mMembers) {
    if (member.animation->length > 0.f) {
      return false;
    }
  }
  return true;
}
