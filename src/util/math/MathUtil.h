#ifndef QM_UTIL_MATH_MATHUTIL_H
#define QM_UTIL_MATH_MATHUTIL_H

// Small numeric helpers on top of the kit's vectors and degree functions:
// statistics, scalar helpers, angle steps, rotations, triangle normals,
// intervals for bisection and the column operations of the curve fitter's
// solver. Angles are in degrees. (Rectangles and free-space lists are in
// util/Rectangle.h.)

#include "util/container/Array2D.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

namespace Math {

// Point statistics: the sum and the shortest and longest point seen.
class PointStats {
public:
  void add(const GameLib::Math::Vector2& v);

  int count = 0;
  GameLib::Math::Vector2 shortest;
  GameLib::Math::Vector2 longest;
  GameLib::Math::Vector2 sum;
};

// Running minimum, maximum and sum of values.
class ValueStats {
public:
  void add(float x);
  void reset();
  // sum / count; 0 while nothing was added.
  float mean() const;

  int count = 0;
  float min = 0.f;
  float max = 0.f;
  float sum = 0.f;
};

// -1, 0 or 1.
int sign(float x);
// Characters of n in decimal, a '-' counted (0 -> 1, -10 -> 3).
int digitCount(int n);
// The smallest power of two >= n; 1 for n <= 1 (and the largest int power
// of two for n beyond it).
int nextPowerOfTwo(int n);
// float -> int toward zero, saturating at the int range; NaN gives 0.
int truncate(float x);

// (1 - t) * a + t * b.
float lerp(float t, float a, float b);
GameLib::Math::Vector3 lerp(float t, const GameLib::Math::Vector3& a, const GameLib::Math::Vector3& b);
// a * b / (|a| + c).
float softRatio(float a, float b, float c);
// (x - 1)^2 < 0.0001 (for a vector: every component).
bool isApproxOne(float x);
bool isApproxOne(const GameLib::Math::Vector3& v);
// One step of a turn from `from` toward `to`: the wrapped difference when it
// is beyond +-max is clamped to it, otherwise half of it is taken.
float clampAngleStep(float max, float from, float to);

// A closed interval with its ends in either order; also a bisection range.
struct Interval {
  float a = 0.f;
  float b = 0.f;

  // Ends included.
  bool contains(float x) const { return (x - a) * (x - b) <= 0.f; }
  float midpoint() const { return (a + b) * 0.5f; }
  void moveFirstToMidpoint() { a = midpoint(); }
  void moveSecondToMidpoint() { b = midpoint(); }
  // No float lies strictly between the ends any more.
  bool isExhausted() const;
};
bool intervalsOverlap(const Interval& p, const Interval& q);
// Both ends of q lie in p.
bool intervalInside(const Interval& p, const Interval& q);
// The same two ends, in either order.
bool intervalsEqual(const Interval& p, const Interval& q);

// x' = x cos - y sin, y' = y cos + x sin; z kept. source may be destination.
void rotateZ(const GameLib::Math::Vector3& source, GameLib::Math::Vector3& destination, float degrees);
void rotate2D(const GameLib::Math::Vector2& source, GameLib::Math::Vector2& destination, float degrees);
// (cos pitch cos yaw, cos pitch sin yaw, sin pitch).
void unitVectorFromAngles(GameLib::Math::Vector3& out, float yaw, float pitch);
// v turned by Ry(ry) Rx(rx) Rz(rz), the rotation order of a transform.
void rotateByAngles(GameLib::Math::Vector3& out, const GameLib::Math::Vector3& v, float rx, float ry, float rz);
// The angle of v from the x axis (the kit's atan2 of y, x), also stored in
// *out when out is given.
float angleOf(const GameLib::Math::Vector2& v, float* out = nullptr);
// ((p1 - p0) x (p2 - p0)) . (q - p0): its sign tells on which side of the
// plane through p0, p1, p2 the point q lies.
float planeSide(const GameLib::Math::Vector3& p0, const GameLib::Math::Vector3& q, const GameLib::Math::Vector3& p1,
                const GameLib::Math::Vector3& p2);

struct Triangle {
  GameLib::Math::Vector3 corners[3];
};
// out = normalize((b - a) x (c - a)); false (out unnormalised) when that
// cross product has length 0.
bool triangleNormal(GameLib::Math::Vector3& out, const GameLib::Math::Vector3& a, const GameLib::Math::Vector3& b,
                    const GameLib::Math::Vector3& c);
bool triangleNormal(GameLib::Math::Vector3& out, const Triangle& triangle);

// A rows x columns matrix with the column operations of a Gauss-Jordan
// solver whose equations are the columns. The curve fitter uses doubles.
template <class T>
class BasicSolverMatrix {
public:
  BasicSolverMatrix(int rows, int columns) : mCells(columns, rows) {}

  int rows() const { return mCells.height(); }
  int columns() const { return mCells.width(); }
  T& at(int row, int column) { return mCells(column, row); }
  T at(int row, int column) const { return mCells(column, row); }

  // Swaps columns i and j in every row.
  void swapColumns(int i, int j) {
    if (i == j) {
      return;
    }
    for (int r = 0; r < rows(); ++r) {
      const T keep = at(r, i);
      at(r, i) = at(r, j);
      at(r, j) = keep;
    }
  }
  // Divides column c by its entry in the pivot row r, which becomes 1.
  void scaleColumn(int r, int c) {
    const T pivot = at(r, c);
    for (int i = 0; i < rows(); ++i) {
      at(i, c) /= pivot;
    }
    at(r, c) = T(1);
  }
  // Subtracts the multiple of column k that clears column c in row r;
  // entries exactly proportional to column k become exactly 0.
  void eliminateColumn(int r, int c, int k) {
    if (c == k || at(r, c) == T(0)) {
      return;
    }
    const T rc = at(r, c);
    const T rk = at(r, k);
    const T f = rc / rk;
    for (int i = 0; i < rows(); ++i) {
      if (rc * at(i, k) == rk * at(i, c)) {
        at(i, c) = T(0);
      } else {
        at(i, c) -= f * at(i, k);
      }
    }
  }

private:
  Array2D<T> mCells;
};
using SolverMatrix = BasicSolverMatrix<float>;

} // namespace Math

#endif
