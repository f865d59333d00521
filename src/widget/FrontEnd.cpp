/*
 * The constructor loads one container and looks up its models by name once, and the draw methods
 * then use the stored pointers without lookups or null checks. Apart from the gauge, each picture
 * gets a fresh DrawState from transformed(), so no placement carries over from one call to the
 * next. Models drawn with time 0 keep one pose, while the off-screen marker passes the frame
 * counter and so animates.
 */
#include "widget/FrontEnd.h"
#include "util/text/Cp932.h"

#include "render/DrawState.h"
#include "render/Transform.h"
#include "render/container/Model.h"
#include "util/time/FrameCounter.h"

#include "GameLib/GameLib.h"
#include "GameLib/Math/Functions.h"

#include <algorithm>
#include <cmath>

using GameLib::Math::Vector3;

namespace {

const char* const picturesPath = "arc/picture/frontEnd/main.txt";
const char* const balloonPath = "arc/picture/frontEnd/フキダシparam.txt"_sj;

// Halts on a missing name instead of returning null, which is what lets the accessors and draw
// methods dereference the stored pointers unchecked.
const Model* requiredModel(const Container& pictures, const char* name) {
  const Model* model = pictures.model(name);
  if (!model) {
    const MyString message = MyString(picturesPath) + ": the HUD needs a model \"" + name + "\"";
    HALT(message.c_str());
  }
  return model;
}

// A default state moved by a turn about z, a scale and a position.
DrawState transformed(const Vector3& position, float angle, float scale = 1.f) {
  Transform transform;
  transform.rotate = Vector3(0.f, 0.f, angle);
  transform.scale = Vector3(scale, scale, scale);
  transform.position = position;
  DrawState state;
  state.applyTransform(transform);
  return state;
}

} // namespace

FrontEnd::FrontEnd() {
  mPictures.load(picturesPath);
  mMain = requiredModel(mPictures, "main");
  mParty = requiredModel(mPictures, "party");
  mEnemy = requiredModel(mPictures, "enemy");
  mArticle = requiredModel(mPictures, "article");
  mBalloonFrame.read(balloonPath);
  // FrameParameter::read accepts a container without an arrow, but drawWithArrow needs one, so the
  // check is made here at start-up and not at the first balloon.
  if (!mBalloonFrame.arrow()) {
    const MyString message = MyString(balloonPath) + ": the balloon frame needs a batch \"arrow\"";
    HALT(message.c_str());
  }
  mGauge = requiredModel(mPictures, "gauge");
  mGaugeFrame = requiredModel(mPictures, "gaugeFrame");
  // The order must match the Mark enum, because the loop stores each model at its index here and
  // the draw methods pick it by enum value.
  const char* markNames[markCount] = {"ネロボム"_sj,      "マベボム"_sj,      "ネロボム空"_sj,    "マベボム空"_sj,
                                      "方向マーカーA"_sj, "方向マーカーB"_sj, "画面外マーカー"_sj};
  for (int i = 0; i < markCount; ++i) {
    mMarks[i] = requiredModel(mPictures, markNames[i]);
  }
}

FrontEnd::~FrontEnd() = default;

void FrontEnd::drawOffscreenMarker(const Vector3& position) const {
  // The borders count as on the screen: x = 400 draws nothing.
  if (position.x >= -400.f && position.x <= 400.f && position.y >= -300.f && position.y <= 300.f) {
    return;
  }
  // The clamp box lies 50 units inside the screen, so beyond the border at least one difference
  // below exceeds 50 and atan2 never gets two zeros. A point at (500, 100) gives p = (350, 100)
  // and atan2(0, 150), an angle of 0.
  const Vector3 p(std::clamp(position.x, -350.f, 350.f), std::clamp(position.y, -250.f, 250.f), 0.f);
  const float angle = GameLib::Math::atan2(position.y - p.y, position.x - p.x);
  mMarks[offscreen]->draw(transformed(p, angle), frameCounterTime());
}

void FrontEnd::drawBombIcons(int charaKind, int count, int total, float x, float y, float scale) const {
  int set = 0;
  if (charaKind == 0 || charaKind == 3) {
    set = 0;
  } else if (charaKind == 1 || charaKind == 4) {
    set = 1;
  } else {
    return;
  }
  const float size = std::fabs(scale);
  for (int i = 0; i < total; ++i) {
    // The empty icon of a set sits two places after its full one. For kind 1 with count 2 and
    // total 3 the indices are 1, 1, 3. A count above total draws all icons full.
    const Model* icon = mMarks[i < count ? set : set + 2];
    // The step keeps the sign of scale while the icon size uses its absolute value: scale -0.5
    // puts the second icon at x - 28, drawn at half size.
    icon->draw(transformed(Vector3(x + static_cast<float>(i) * 56.f * scale, y, 0.f), 0.f, size), 0.f);
  }
}

void FrontEnd::drawDirectionMarkerA(const Vector3& position, float angle) const {
  mMarks[directionA]->draw(transformed(position, angle), 0.f);
}

void FrontEnd::drawDirectionMarkers(const Vector3& position, float angleA, float angleB) const {
  drawDirectionMarkerA(position, angleA);
  mMarks[directionB]->draw(transformed(position, angleB), 0.f);
}

void FrontEnd::drawGauge(float x, float y, float ratio) const {
  DrawState state;
  state.translate(x, y, 0.f);
  mGaugeFrame->draw(state, 0.f);
  Transform flatten;
  flatten.scale = Vector3(1.f, ratio, 1.f);
  // Applied after the frame has been drawn from the same state, so the squash affects the gauge
  // alone; a ratio of 0.5 halves its height.
  state.applyTransform(flatten);
  mGauge->draw(state, 0.f);
}
