#ifndef QM_RENDER_ANIMATION_BOOLTRACK_H
#define QM_RENDER_ANIMATION_BOOLTRACK_H

// A boolean function of time (frames): a constant, or a cycle of segments
// {value, length}. Motions use it for faint and invincibility, containers
// for when a collision is active.
//
// nml form: every attribute is one segment, its name the value ("true",
// "false" or a number, non-zero = true) and its first value the length
// ("true 10; false 20;"). A single attribute makes a constant ("true;").

#include "util/container/Array2D.h"

class NmlElement;

class BoolTrack {
public:
  struct Segment {
    bool value = false;
    float length = 0.f;
  };

  // No segment: the constant defaultValue.
  BoolTrack() = default;

  // Replaces the segments by the element's attributes. With exactly one
  // attribute the track becomes that constant; with none the segments are
  // emptied and the default stays.
  void read(const NmlElement& element);
  // No segments and the given constant.
  void setConstant(bool value);

  // No segment: the default; one: its value; more: the segment at t in the
  // cycle of their lengths (the first when none matches).
  bool at(float time) const;

  int segmentCount() const { return mSegments.count(); }
  const Segment& segment(int i) const { return mSegments[i]; }
  bool defaultValue() const { return mDefault; }

private:
  Array2D<Segment> mSegments;
  bool mDefault = true;
};

#endif
