#ifndef QM_WIDGET_NUMBERINPUT_H
#define QM_WIDGET_NUMBERINPUT_H

// The number strip of the script's number dialog: a value shown with as many
// digits as the largest value has characters (a minus sign counting one),
// one digit selected. Up and down add or take 10 to the power of the
// selected digit, clamped to [min, max]; left and right choose the digit.
// Read from the first player's buttons. The strip is centred on the screen
// origin unless setCentre moves it.

#include "widget/Window.h"

#include "GameLib/Math/Vector2.h"

class NumberInput {
public:
  // The value is clamped from the first update on.
  NumberInput(int value, int max, int min);

  // One frame: 1 when decided, 2 when cancelled, else 0.
  int update();
  // After a flush of the renderer: the system frame, the value padded with
  // zeros in the largest font, and the cursor under the selected digit.
  void draw() const;
  void setCentre(float x, float y);

  int value() const { return mValue; }
  int digits() const { return mDigits; }
  int digit() const { return mDigit; }
  const GameLib::Math::Vector2& size() const { return mSize; }
  const GameLib::Math::Vector2& topLeft() const { return mTopLeft; }
  const CursorMotion& cursor() const { return mCursor; }

private:
  void aimCursor();

  int mValue;
  int mDigits;
  int mMax;
  int mMin;
  int mDigit = 0;
  CursorMotion mCursor;
  GameLib::Math::Vector2 mSize;
  GameLib::Math::Vector2 mTopLeft;
};

#endif
