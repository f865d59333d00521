#ifndef QM_RENDER_TIME_CURVE_H
#define QM_RENDER_TIME_CURVE_H

// Curves: functions of time in frames read from nml, either a constant or a
// chain of cubic segments fitted through keyed constraints. Time wraps with
// the period of the last segment's end time; at every whole period after 0
// the curve holds its end value instead of jumping back to its start.
//
// nml form: an element with no children is the constant "value". Otherwise
// its unnamed children "{...}" are the knots, in order: each has one of
// "value", "velocity", "accel" (the last present of velocity, accel, value
// wins), a "delay" to the next knot (frames, default 0) and a "degree" of the
// interval it starts (default: the number of "point" children + 1, so
// without points the curve is piecewise linear). Children named "point"
// carry extra constraints at their "time", shaping the interval they fall
// in; "offset" shifts the time.

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <span>
#include <vector>

class NmlElement;

// value(t) = a t^3 + b t^2 + c t + d, t being the wrapped time of the whole
// curve (not a time local to the segment).
struct CurveSegment {
  float d = 0.f;
  float c = 0.f;
  float b = 0.f;
  float a = 0.f;
  float endTime = 0.f;
};

// A fitting constraint: a value, velocity or acceleration at a time.
struct CurveKey {
  enum Kind : int { Value = 1, Velocity = 2, Acceleration = 3 };
  int kind = Value;
  float value = 0.f;
  float time = 0.f;
};

class Curve {
public:
  float value(float t) const;
  float velocity(float t) const;
  float accel(float t) const;

  // Reads the constant or the knots and points of the element (see above).
  // A key, point or knot without a value, and an element with neither
  // children nor "value", halt naming the file and the element.
  void read(const NmlElement& element);
  // Fits one segment per interval between consecutive knots (knot j's time
  // is its key's time; degrees holds one entry per interval). One knot makes
  // the constant its value; no knot leaves the curve as it is.
  void build(std::span<const CurveKey> knots, std::span<const int> degrees, std::span<const CurveKey> points);

  // Every coefficient and the constant x k.
  void scale(float k);

  void setConstant(float value) { constant = value; }
  bool isConstant() const { return segments.empty(); }

  std::vector<CurveSegment> segments;
  float constant = 0.f;
  float offset = 0.f;

private:
  // The segment for time t and the time to evaluate it at; null without
  // segments.
  const CurveSegment* locate(float t, double* at) const;
};

class Curve2 {
public:
  // A child "all" serves both axes; else children "x" and "y" (each when
  // present); with neither, the element itself serves both axes.
  void read(const NmlElement& element);
  GameLib::Math::Vector2 value(float t) const;
  // all = false and each axis constant set (segments kept).
  void setConstant(const GameLib::Math::Vector2& v);

  bool all = true;
  Curve x;
  Curve y;
};

class Curve3 {
public:
  void read(const NmlElement& element);
  GameLib::Math::Vector3 value(float t) const;
  GameLib::Math::Vector3 velocity(float t) const;
  GameLib::Math::Vector3 accel(float t) const;
  void scale(float k);
  void setConstant(const GameLib::Math::Vector3& v);

  bool all = true;
  Curve x;
  Curve y;
  Curve z;
};

#endif
