/*
 * Edits a number one decimal digit at a time and draws it as a strip of fixed-width cells. update
 * changes the value and the selected digit, then gives the cursor a new target; the step at its
 * start follows the target set earlier, and draw uses the cursor's current position. The selected
 * digit is counted from the right, with 0 for the ones.
 */
#include "widget/NumberInput.h"

#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"
#include "widget/SystemPictures.h"

#include <algorithm>
#include <cstdint>

NumberInput::NumberInput(int value, int max, int min)
  : mValue(value), mDigits(Math::digitCount(max)), mMax(max), mMin(min) {
  // Each digit takes a cell of 13 by 26 units: three digits make a strip 39 wide with its top-left
  // corner at (-19.5, 13).
  mSize = GameLib::Math::Vector2(static_cast<float>(mDigits) * 13.f, 26.f);
  mTopLeft = GameLib::Math::Vector2(-mSize.x * 0.5f, mSize.y * 0.5f);
  aimCursor();
  // Puts the cursor on its first target at once, so it does not glide in.
  mCursor.snapNow();
}

void NumberInput::setCentre(float x, float y) {
  // Moves the strip alone; the cursor's target follows at the next update.
  mTopLeft = GameLib::Math::Vector2(x - mSize.x * 0.5f, y + mSize.y * 0.5f);
}

void NumberInput::aimCursor() {
  const float e = mSize.x / static_cast<float>(mDigits);
  // Digits count from the right but cells from the left, hence the reversal. With three digits and
  // digit 0, 2 * 13 - 19.5 + 6.5 gives 13, the middle of the last cell.
  mCursor.target.x = static_cast<float>(mDigits - mDigit - 1) * e + mTopLeft.x + e * 0.5f;
  mCursor.target.y = mTopLeft.y - mSize.y * 0.5f;
}

int NumberInput::update() {
  const PlayerInput& input = Services::require<InputState>().player(0);
  mCursor.step();

  // In 64 bits: 10 to the 10th and a value near the int range do not wrap.
  std::int64_t power = 1;
  for (int i = 0; i < mDigit; ++i) {
    power *= 10;
  }
  std::int64_t value = mValue;
  if (input.isRepeat(InputButton::up)) {
    // The whole number changes, so carries work: 95 with the tens selected becomes 105, or 100 if
    // that is the maximum.
    value += power;
  }
  if (input.isRepeat(InputButton::down)) {
    value -= power;
  }
  if (value > mMax) {
    value = mMax;
  }
  if (value < mMin) {
    value = mMin;
  }
  mValue = static_cast<int>(value);

  if (input.isRepeat(InputButton::right)) {
    mDigit -= 1;
  }
  if (input.isRepeat(InputButton::left)) {
    mDigit += 1;
  }
  // The selection stops at either end and does not wrap.
  mDigit = std::clamp(mDigit, 0, mDigits - 1);
  aimCursor();

  if (input.isTriggered(InputButton::decide)) {
    return 1;
  }
  if (input.isTriggered(InputButton::cancel)) {
    return 2;
  }
  return 0;
}

void NumberInput::draw() const {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  renderer.flush();
  Services::require<SystemPictures>().frameParameter().drawBox(mTopLeft.x, mTopLeft.y, mSize.x, mSize.y, 0xffffffffu);
  TextWriter& text = renderer.textWriter();
  text.setCursor(mTopLeft.x, mTopLeft.y);
  text.setSize(2);
  text.setColor(Window::itemColor);
  text.drawNumber(mValue, mDigits, true);
  drawCursor(mCursor.current.x, mCursor.current.y);
}
