/*
 * Fits curves over time to knots read from an element and evaluates them as piecewise cubics.
 * Reading yields either a constant or knots, degrees and extra points; the fit then solves one
 * cubic per interval, from an anchor interval outwards, so that each later one can continue its
 * solved neighbour. Evaluation first wraps the time into the curve's period and picks a segment,
 * and a curve without segments gives its constant. Coefficients apply to time counted from the
 * curve's start, not from the segment's. The curves of two and three axes hold one curve per axis,
 * or let x serve them all.
 */
#include "render/time/Curve.h"

#include "file/nml/NmlElement.h"
#include "util/math/MathUtil.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <cmath>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace {

[[noreturn]] void haltCurve(const NmlElement& element, const char* problem) {
  const MyString message = element.describe() + ": a curve " + problem;
  GameLib::halt(__FILE__, __LINE__, message.c_str());
}

// The kind and value of a key: the last present of "velocity", "accel",
// "value" wins, so "value" beats "accel", which beats "velocity".
CurveKey readKey(const NmlElement& element) {
  struct KeyName {
    const char* name;
    int kind;
  };
  static const KeyName names[] = {
      {"velocity", CurveKey::Velocity}, {"accel", CurveKey::Acceleration}, {"value", CurveKey::Value}};
  // The key's time is not set here; read fills it in, from "time" for a point and from the summed
  // delays for a knot.
  CurveKey key;
  bool found = false;
  for (const KeyName& entry : names) {
    if (element.attributeCount(entry.name) != 0) {
      key.kind = entry.kind;
      key.value = element.attribute(entry.name)->getFloat();
      found = true;
    }
  }
  if (!found) {
    haltCurve(element, "has none of \"value\", \"velocity\", \"accel\"");
  }
  return key;
}

// These three work in double for the fit, while Curve's own evaluation uses float.
double valueOf(const CurveSegment& s, double t) { return ((s.a * t + s.b) * t + s.c) * t + s.d; }
double velocityOf(const CurveSegment& s, double t) { return 3.0 * s.a * t * t + 2.0 * s.b * t + s.c; }
double accelOf(const CurveSegment& s, double t) { return 6.0 * s.a * t + 2.0 * s.b; }

// The constraints of one segment, each kind at a time at most once.
class ConstraintList {
public:
  // The capacity is the number of free coefficients, degree + 1. It must not exceed 4, the size of
  // the arrays; build clamps it.
  explicit ConstraintList(int capacity) : mCapacity(capacity) {}

  // The order of calls sets the priority: once the list is full, later constraints are dropped
  // without notice.
  void add(int kind, double value, double time) {
    if (mCount >= mCapacity) {
      return;
    }
    // A second constraint of the same kind and time is dropped even if its value differs. Two such
    // equations would have equal left sides and make the system singular.
    for (int i = 0; i < mCount; ++i) {
      if (mKinds[i] == kind && mTimes[i] == time) {
        return;
      }
    }
    mKinds[mCount] = kind;
    mValues[mCount] = value;
    mTimes[mCount] = time;
    ++mCount;
  }
  void add(const CurveKey& key, double time) { add(key.kind, key.value, time); }
  // The value, velocity and acceleration of a neighbouring segment at t.
  void addContinuity(const CurveSegment& neighbour, double t) {
    // Where the shared knot already fixes the value, this first call is a duplicate and changes
    // nothing, so the room left goes to velocity and then acceleration. A degree of 2 has room for
    // the velocity only, a degree of 3 for both.
    add(CurveKey::Value, valueOf(neighbour, t), t);
    add(CurveKey::Velocity, velocityOf(neighbour, t), t);
    add(CurveKey::Acceleration, accelOf(neighbour, t), t);
  }

  int count() const { return mCount; }
  int kind(int i) const { return mKinds[i]; }
  double value(int i) const { return mValues[i]; }
  double time(int i) const { return mTimes[i]; }

private:
  int mCapacity;
  int mCount = 0;
  int mKinds[4] = {};
  double mValues[4] = {};
  double mTimes[4] = {};
};

// Solves the segment's four equations in a, b, c, d: a = 0, b = 0, c = 0 for
// the degrees the constraints do not fill, then one equation per constraint.
// Gauss-Jordan with partial pivoting on columns (one column per equation);
// false for a singular system.
bool solveSegment(const ConstraintList& constraints, double out[4]) {
  const int filled = constraints.count();
  // Rows 0 to 3 belong to a, b, c and d, and row 4 holds the right-hand sides. Entries not written
  // below are relied on to be zero.
  Math::BasicSolverMatrix<double> m(5, 4);
  // Two constraints leave two zero equations, a = 0 and b = 0, and the segment becomes a line.
  const int zeroEquations = 4 - filled;
  for (int k = 0; k < zeroEquations; ++k) {
    m.at(k, k) = 1.0;
  }
  for (int i = 0; i < filled; ++i) {
    const int column = zeroEquations + i;
    const double t = constraints.time(i);
    // Each case writes the factors of a, b, c and d in the cubic or in its first or second
    // derivative at t.
    switch (constraints.kind(i)) {
    case CurveKey::Value:
      m.at(0, column) = t * t * t;
      m.at(1, column) = t * t;
      m.at(2, column) = t;
      m.at(3, column) = 1.0;
      break;
    case CurveKey::Velocity:
      m.at(0, column) = 3.0 * t * t;
      m.at(1, column) = 2.0 * t;
      m.at(2, column) = 1.0;
      break;
    default:
      m.at(0, column) = 6.0 * t;
      m.at(1, column) = 2.0;
      break;
    }
    m.at(4, column) = constraints.value(i);
  }
  for (int r = 0; r < 4; ++r) {
    // Swapping columns reorders equations, not unknowns, so row r still stands for the same
    // coefficient at the end.
    int pivot = r;
    for (int k = r + 1; k < 4; ++k) {
      if (std::fabs(m.at(r, k)) > std::fabs(m.at(r, pivot))) {
        pivot = k;
      }
    }
    // Written as a negated comparison so that a NaN pivot also counts as singular.
    if (!(std::fabs(m.at(r, pivot)) >= 1e-12)) {
      return false;
    }
    m.swapColumns(r, pivot);
    m.scaleColumn(r, r);
    for (int c = 0; c < 4; ++c) {
      m.eliminateColumn(r, c, r);
    }
  }
  for (int r = 0; r < 4; ++r) {
    out[r] = m.at(4, r);
    if (!std::isfinite(out[r])) {
      return false;
    }
  }
  return true;
}

} // namespace

// Finds the segment for time t and stores in *at the time to evaluate it at. An empty curve gives
// null and leaves *at alone.
const CurveSegment* Curve::locate(float t, double* at) const {
  if (segments.empty()) {
    return nullptr;
  }
  const float period = segments.back().endTime;
  float w = t + offset;
  // A period of 0 or less (or not finite) does not wrap.
  const bool wraps = period > 0.f && std::isfinite(period) && std::isfinite(w);
  if (wraps) {
    // With segments ending at 2 and 5, t = 7 wraps to 2 and falls in the second segment, while t =
    // 5 wraps to 0 and is evaluated at 5 instead. fmod keeps the sign, so a negative time stays
    // negative.
    w = std::fmod(w, period);
    // At every whole period the curve holds its end rather than its start.
    if (t > 0.f && w == 0.f) {
      *at = period;
      return &segments.back();
    }
  }
  *at = w;
  for (const CurveSegment& segment : segments) {
    // The strict comparison gives a knot's own time to the segment that starts there.
    if (segment.endTime > w) {
      return &segment;
    }
  }
  // Reached when no segment ends after w, as with a period of 0; the first segment's cubic is then
  // used beyond its end.
  return &segments.front();
}

float Curve::value(float t) const {
  double at = 0.0;
  const CurveSegment* s = locate(t, &at);
  if (!s) {
    return constant;
  }
  const float w = static_cast<float>(at);
  return ((s->a * w + s->b) * w + s->c) * w + s->d;
}

float Curve::velocity(float t) const {
  double at = 0.0;
  const CurveSegment* s = locate(t, &at);
  if (!s) {
    return 0.f;
  }
  const float w = static_cast<float>(at);
  return 3.f * s->a * w * w + 2.f * s->b * w + s->c;
}

float Curve::accel(float t) const {
  double at = 0.0;
  const CurveSegment* s = locate(t, &at);
  if (!s) {
    return 0.f;
  }
  const float w = static_cast<float>(at);
  return 6.f * s->a * w + 2.f * s->b;
}

// Value, velocity and acceleration are all linear in the coefficients, so scaling these four
// scales all three. Segment times and the offset stay as they are.
void Curve::scale(float k) {
  for (CurveSegment& s : segments) {
    s.a *= k;
    s.b *= k;
    s.c *= k;
    s.d *= k;
  }
  constant *= k;
}

void Curve::read(const NmlElement& element) {
  segments.clear();
  constant = 0.f;
  offset = 0.f;
  // An element without children is a constant curve; its "offset" is not read, as a constant has
  // no use for one.
  if (element.totalChildCount() == 0) {
    if (element.attributeCount("value") == 0) {
      haltCurve(element, "has neither knots nor a \"value\"");
    }
    constant = element.attribute("value")->getFloat();
    return;
  }

  std::vector<CurveKey> points;
  for (auto p = element.children("point"); p; ++p) {
    if (p->attributeCount("time") == 0) {
      haltCurve(*p, "has no \"time\"");
    }
    CurveKey key = readKey(*p);
    key.time = p->attribute("time")->getFloat();
    // Of several points with the same kind and time, the first is kept.
    const bool repeated = std::any_of(points.begin(), points.end(), [&](const CurveKey& earlier) {
      return earlier.kind == key.kind && earlier.time == key.time;
    });
    if (!repeated) {
      points.push_back(key);
    }
  }

  // Every point needs one more free coefficient: no points give lines, one gives parabolas, two
  // give cubics. Higher degrees are limited to a cubic in build.
  const int defaultDegree = element.childCount("point") + 1;
  std::vector<CurveKey> knots;
  std::vector<int> degrees;
  float time = 0.f;
  for (auto k = element.children(""); k; ++k) {
    CurveKey key = readKey(*k);
    // A knot's time is the sum of the delays before it: delays of 2 and 3 on the first two knots
    // put the first three at 0, 2 and 5.
    key.time = time;
    knots.push_back(key);
    // Every knot's delay and degree describe the interval that starts at it;
    // the last knot's are unused.
    degrees.push_back(k->attributeCount("degree") != 0 ? k->attribute("degree")->getInt() : defaultDegree);
    if (k->attributeCount("delay") != 0) {
      time += k->attribute("delay")->getFloat();
    }
  }
  // Leaves one degree per interval, which is one fewer than the knots.
  if (!degrees.empty()) {
    degrees.pop_back();
  }
  build(knots, degrees, points);

  if (element.attributeCount("offset") != 0) {
    offset = element.attribute("offset")->getFloat();
  }
}

// Knot times should not decrease, because locate takes the first segment that ends after the
// wanted time. Without knots the constant is left as it was.
void Curve::build(std::span<const CurveKey> knots, std::span<const int> degrees, std::span<const CurveKey> points) {
  const int knotCount = static_cast<int>(knots.size());
  segments.clear();
  if (knotCount == 0) {
    return;
  }
  // A single knot's number becomes the constant whatever its kind.
  if (knotCount == 1) {
    constant = knots[0].value;
    return;
  }
  const int intervals = knotCount - 1;
  segments.assign(intervals, CurveSegment());

  // The anchor is the first interval that ends no earlier than every point;
  // with a point after the last knot, the last interval.
  int anchor = 0;
  if (!points.empty()) {
    float latest = points[0].time;
    for (const CurveKey& p : points) {
      latest = std::max(latest, p.time);
    }
    // With knots at 0, 2, 5 and 9 and a latest point at 4, the interval from 2 to 5 is the anchor.
    anchor = intervals - 1;
    for (int i = 0; i < intervals; ++i) {
      if (knots[i + 1].time >= latest) {
        anchor = i;
        break;
      }
    }
  }

  enum class Side { Anchor, After, Before };
  auto fit = [&](int i, Side side) {
    const int degree = i < static_cast<int>(degrees.size()) ? degrees[i] : 1;
    // A degree of 0 leaves room for one constraint and one above 3 is cut to a cubic. An interval
    // without a given degree is a line.
    const int capacity = std::clamp(degree + 1, 1, 4);
    const double t0 = knots[i].time;
    const double t1 = knots[i + 1].time;
    ConstraintList list(capacity);
    // The anchor takes every point, even one outside its interval, and takes them ahead of its
    // knots. With two points and a degree of 2 there is room for three constraints, so the end
    // knot is dropped.
    if (side == Side::Anchor) {
      if (degree >= 2) {
        for (const CurveKey& p : points) {
          list.add(p, p.time);
        }
      }
      list.add(knots[i], t0);
      list.add(knots[i + 1], t1);
    } else {
      // Other intervals put their knots first, then the points within them, ends included;
      // continuity gets what room is left.
      list.add(knots[i], t0);
      list.add(knots[i + 1], t1);
      if (degree >= 2) {
        for (const CurveKey& p : points) {
          if (t0 <= p.time && p.time <= t1) {
            list.add(p, p.time);
          }
        }
      }
      if (side == Side::After) {
        list.addContinuity(segments[i - 1], t0);
      } else {
        list.addContinuity(segments[i + 1], t1);
      }
    }

    CurveSegment& segment = segments[i];
    // Set before solving, since both the solved cubic and the fallback line need it.
    segment.endTime = knots[i + 1].time;
    double coefficients[4] = {};
    if (solveSegment(list, coefficients)) {
      segment.a = static_cast<float>(coefficients[0]);
      segment.b = static_cast<float>(coefficients[1]);
      segment.c = static_cast<float>(coefficients[2]);
      segment.d = static_cast<float>(coefficients[3]);
      return;
    }
    // A singular system: the line through the interval's knot values.
    const double v0 = knots[i].value;
    const double v1 = knots[i + 1].value;
    // Knots of 10 at time 2 and 20 at time 4 give a slope of 5 and d = 10 - 5 * 2 = 0. Knots at
    // the same time give a slope of 0, which avoids dividing by zero.
    const double slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0;
    segment.a = 0.f;
    segment.b = 0.f;
    segment.c = static_cast<float>(slope);
    segment.d = static_cast<float>(v0 - slope * t0);
  };

  // This order matters: an After fit reads the segment before it and a Before fit the one after
  // it, so those must be solved already.
  fit(anchor, Side::Anchor);
  for (int i = anchor + 1; i < intervals; ++i) {
    fit(i, Side::After);
  }
  for (int i = anchor - 1; i >= 0; --i) {
    fit(i, Side::Before);
  }
}

namespace {

// The element an axis is read from: "all" first, then the axis names; with
// none of them the element itself serves every axis.
template <int Axes>
bool readAxes(const NmlElement& element, Curve* curves[Axes], const char* const names[Axes]) {
  // The result tells the caller whether curves[0] serves every axis. With "all" present, the named
  // axes are not read.
  if (element.childCount("all") != 0) {
    curves[0]->read(*element.child("all"));
    return true;
  }
  bool any = false;
  for (int i = 0; i < Axes; ++i) {
    if (element.childCount(names[i]) != 0) {
      curves[i]->read(*element.child(names[i]));
      any = true;
    }
  }
  if (!any) {
    curves[0]->read(element);
    return true;
  }
  return false;
}

} // namespace

void Curve2::read(const NmlElement& element) {
  // Starting from fresh curves keeps an axis that the element does not name from holding data of
  // an earlier read.
  x = Curve();
  y = Curve();
  Curve* curves[2] = {&x, &y};
  static const char* const names[2] = {"x", "y"};
  all = readAxes<2>(element, curves, names);
}

Vector2 Curve2::value(float t) const {
  if (all) {
    const float v = x.value(t);
    return Vector2(v, v);
  }
  return Vector2(x.value(t), y.value(t));
}

void Curve2::setConstant(const Vector2& v) {
  // Only the constants change. An axis that has segments still evaluates those, so this suits
  // curves that have none.
  all = false;
  x.constant = v.x;
  y.constant = v.y;
}

void Curve3::read(const NmlElement& element) {
  x = Curve();
  y = Curve();
  z = Curve();
  Curve* curves[3] = {&x, &y, &z};
  static const char* const names[3] = {"x", "y", "z"};
  all = readAxes<3>(element, curves, names);
}

Vector3 Curve3::value(float t) const {
  if (all) {
    const float v = x.value(t);
    return Vector3(v, v, v);
  }
  return Vector3(x.value(t), y.value(t), z.value(t));
}

Vector3 Curve3::velocity(float t) const {
  if (all) {
    const float v = x.velocity(t);
    return Vector3(v, v, v);
  }
  return Vector3(x.velocity(t), y.velocity(t), z.velocity(t));
}

Vector3 Curve3::accel(float t) const {
  if (all) {
    const float v = x.accel(t);
    return Vector3(v, v, v);
  }
  return Vector3(x.accel(t), y.accel(t), z.accel(t));
}

void Curve3::scale(float k) {
  // When x serves every axis, scaling y and z has no effect on the values.
  x.scale(k);
  y.scale(k);
  z.scale(k);
}

void Curve3::setConstant(const Vector3& v) {
  all = false;
  x.constant = v.x;
  y.constant = v.y;
  z.constant = v.z;
}
