#ifndef QM_RENDER_ANIMATION_ANIMATION_H
#define QM_RENDER_ANIMATION_ANIMATION_H

// Animations: curve tracks over time for colours, transparency, sharpness,
// rotation, scale and position. Applied at a time they modulate a draw
// state's colour and multiply a transform into it. A container's
// "animation" element makes one; models apply theirs when drawn, and an
// AnimationManager plays animations attached at run time, each member with
// its own clock and start delay.
//
// nml form: "time" (frames, 0 = endless), "count" (a time offset), and the
// track children "emission", "ambient", "specular", "diffuse",
// "transparency", "sharpness", "scale" (all in percent), "rotate" (degrees)
// and "position", each a curve (Curve3 for the vector tracks). Axes a track
// leaves out keep their defaults.

#include "render/time/Curve.h"
#include "util/container/SharedPtr.h"

#include <vector>

class DrawState;
class NmlElement;

class Animation {
public:
  // Every track at its neutral constant: ambient and diffuse 1, emission
  // and specular 0, transparency 1, sharpness 0, no turn, scale 1, position
  // 0; no offset, endless.
  Animation();

  void read(const NmlElement& element);

  // At x = time + timeOffset, when 0 <= x and (length is 0 or x < length):
  // the colour tracks combine into the state's colour (as a child with
  // colorBlend 1), then the rotate, scale and position tracks are multiplied
  // into its transform. Otherwise nothing changes.
  static void apply(const Animation& animation, DrawState& state, float time);

  Curve3 ambient;
  Curve3 emission;
  Curve3 specular;
  Curve3 diffuse;
  Curve transparency;
  Curve sharpness;
  Curve3 rotate;
  Curve3 scale;
  Curve3 position;
  float timeOffset = 0.f;
  float length = 0.f;
};

class AnimationManager {
public:
  struct Member {
    SharedPtr<Animation> animation;
    float time = 0.f; // negative while the start is delayed
  };

  // Appends a member playing the animation from -delay; an empty holder adds
  // nothing.
  void add(const SharedPtr<Animation>& animation, float delay);
  // Every member's clock += dt; members whose animation has a positive
  // length not above their time are dropped.
  void update(float dt);
  // out = state, then each started member's animation applied at its time,
  // in the order they were added.
  void apply(const DrawState& state, DrawState& out) const;
  // True when no member's animation has a positive length.
  bool isFinished() const;
  void clear() { mMembers.clear(); }

  int count() const { return static_cast<int>(mMembers.size()); }
  const Member& member(int i) const { return mMembers[static_cast<std::size_t>(i)]; }

private:
  std::vector<Member> mMembers;
};

#endif
