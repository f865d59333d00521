#ifndef QM_RENDER_CAMERA_H
#define QM_RENDER_CAMERA_H

// The renderer's camera. Every value that places it is an eased tween: the
// look-at point, an attention point blended in by a weight, zoom, three
// angles and a distance. update (once per logic pass) advances them, places
// the eye, applies screen shake and builds the 3D projection-view matrix,
// the fixed 2D front-end matrix and the rotation used by billboards.
//
// Mode 0 is the orthographic view of battles and the title, seen from
// straight above, with height shown as an upward shift; mode 1 is the
// perspective view, the state after construction and reset. Other code sets
// the tweens, the mode and the shake directly.

#include "render/time/Tween.h"

#include "GameLib/Math/Matrix34.h"
#include "GameLib/Math/Matrix44.h"
#include "GameLib/Math/Vector3.h"

class Camera {
public:
  static constexpr int orthographic = 0;
  static constexpr int perspective = 1;

  // The window's pixel size (the perspective view uses it).
  Camera(int windowWidth = 800, int windowHeight = 600);

  // Every tween jumps to its reset value: zoom 1, roll 0, yaw 0, pitch 30,
  // distance 1, focus and lookAt at the origin; no shake, mode 1.
  void reset();
  // The next target of every tween is taken at once.
  void jumpNext();
  // Draws attention toward a point; must be called every frame for the
  // attention to hold.
  void setFocus(const GameLib::Math::Vector3& point);
  void update();

  // 30000 / distance, and a tenth of it.
  float eyeDistance() const;
  float depthLimit() const;

  const GameLib::Math::Vector3& up() const { return mUp; }
  const GameLib::Math::Vector3& target() const { return mTarget; }
  const GameLib::Math::Vector3& eye() const { return mEye; }
  float focusWeight() const { return mFocusWeight; }
  const GameLib::Math::Matrix44& projectionView() const { return mProjectionView; }
  // The 800 x 600 logical screen, origin at the centre, y up.
  const GameLib::Math::Matrix44& frontEnd() const { return mFrontEnd; }
  const GameLib::Math::Matrix34& billboard() const { return mBillboard; }

  GameLib::Math::Vector3 shake;
  Tween3 focus;
  int mode = perspective;
  Tween zoom;
  Tween roll;     // degrees
  Tween yaw;      // degrees
  Tween pitch;    // degrees
  Tween distance; // the eye is 30000 / distance away
  Tween3 lookAt;  // the point followed

private:
  int mWindowWidth;
  int mWindowHeight;
  GameLib::Math::Vector3 mUp;
  GameLib::Math::Vector3 mTarget;
  GameLib::Math::Vector3 mEye;
  bool mFocusRequested = false;
  float mFocusWeight = 0.f;
  GameLib::Math::Matrix44 mProjectionView;
  GameLib::Math::Matrix44 mFrontEnd;
  GameLib::Math::Matrix34 mBillboard;
};

#endif
