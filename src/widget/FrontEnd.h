#ifndef QM_WIDGET_FRONTEND_H
#define QM_WIDGET_FRONTEND_H

// The head-up display's pictures, loaded once at start-up for the whole run:
// the models of "arc/picture/frontEnd/main.txt" (the radar frame "main" and
// its blips "party", "enemy", "article", which the battle HUD draws itself;
// the hit-point gauge "gauge" and "gaugeFrame"; the bomb icons, direction
// markers and off-screen marker) and the frame of the talk balloons,
// "arc/picture/frontEnd/フキダシparam.txt" (a frame with an "arrow" batch).
// Every one of these names is required: a missing one halts naming the file
// and the name.
//
// Everything is drawn on the front-end screen (origin at the centre, y up,
// 800 x 600 units) with default draw states moved by a transform.

#include "render/container/Container.h"
#include "widget/FrameParameter.h"

#include "GameLib/Math/Vector3.h"

class Model;

class FrontEnd {
public:
  static constexpr const char* serviceName = "FrontEnd";

  // The marks, by index.
  enum Mark : int {
    neroBomb = 0,      // "ネロボム": a full bomb icon of set 0
    mabeBomb = 1,      // "マベボム": a full bomb icon of set 1
    neroBombEmpty = 2, // "ネロボム空"
    mabeBombEmpty = 3, // "マベボム空"
    directionA = 4,    // "方向マーカーA"
    directionB = 5,    // "方向マーカーB"
    offscreen = 6,     // "画面外マーカー"
  };
  static constexpr int markCount = 7;

  FrontEnd();
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // For a point off the screen (outside x -400..400 or y -300..300): the
  // off-screen marker at the point clamped to x -350..350, y -250..250,
  // turned towards the point, at the current frame count (its animation
  // runs). Nothing for a point on the screen.
  void drawOffscreenMarker(const GameLib::Math::Vector3& position) const;
  // total icons in a row from x, 56 x scale apart (a negative scale lays the
  // row out to the left; the icons themselves are scaled by |scale| and
  // never mirrored): the first count full, the rest empty. Kinds 0 and 3 use
  // the icons of set 0, kinds 1 and 4 those of set 1; other kinds draw
  // nothing.
  void drawBombIcons(int charaKind, int count, int total, float x, float y, float scale) const;
  void drawDirectionMarkerA(const GameLib::Math::Vector3& position, float angle) const;
  void drawDirectionMarkers(const GameLib::Math::Vector3& position, float angleA, float angleB) const;
  // The gauge frame at (x, y), then the gauge scaled by (1, ratio, 1): the
  // ratio is not clamped (0 draws a flat gauge, above 1 it passes the frame).
  void drawGauge(float x, float y, float ratio) const;

  const Model& main() const { return *mMain; }
  const Model& party() const { return *mParty; }
  const Model& enemy() const { return *mEnemy; }
  const Model& article() const { return *mArticle; }
  const Model& gauge() const { return *mGauge; }
  const Model& gaugeFrame() const { return *mGaugeFrame; }
  const Model& mark(int index) const { return *mMarks[index]; }
  const FrameParameter& balloonFrame() const { return mBalloonFrame; }
  const Container& pictures() const { return mPictures; }

private:
  Container mPictures;
  const Model* mMain = nullptr;
  const Model* mParty = nullptr;
  const Model* mEnemy = nullptr;
  const Model* mArticle = nullptr;
  const Model* mGauge = nullptr;
  const Model* mGaugeFrame = nullptr;
  // Declared after the pictures: destroyed first.
  FrameParameter mBalloonFrame;
  const Model* mMarks[markCount] = {};
};

#endif
