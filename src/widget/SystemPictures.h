#ifndef QM_WIDGET_SYSTEMPICTURES_H
#define QM_WIDGET_SYSTEMPICTURES_H

// The pictures every menu shares, loaded at start-up and kept for the whole
// run (the system sounds stay with SystemResources):
//   arc/system/number.txt          models "0" to "9" and "miss" (each optional)
//   arc/system/cursor.txt          its first batch is the menu cursor
//   arc/system/rect.txt            its first batch is a 32 x 32 rectangle whose
//                                  top-left corner is at the origin
//   arc/system/gauge.txt           the bars (Gauge)
//   arc/system/frameParameter.txt  the window frame (FrameParameter)
// A cursor or rectangle container without a batch halts naming the file.

#include "render/container/Container.h"
#include "widget/FrameParameter.h"
#include "widget/Gauge.h"

#include "GameLib/Math/Vector2.h"

class Batch;
class Model;

class SystemPictures {
public:
  static constexpr const char* serviceName = "SystemPictures";

  SystemPictures();
  ~SystemPictures();
  SystemPictures(const SystemPictures&) = delete;
  SystemPictures& operator=(const SystemPictures&) = delete;

  // The picture of a digit 0 to 9 (null when number.txt lacks it or for
  // another value), and of "miss".
  const Model* number(int digit) const;
  const Model* miss() const { return mMiss; }
  const Batch& cursor() const { return *mCursor; }
  const Batch& rect() const { return *mRect; }
  const Gauge& gauge() const { return mGauge; }
  const FrameParameter& frameParameter() const { return mFrameParameter; }

private:
  Container mNumbers;
  const Model* mDigits[10] = {};
  const Model* mMiss = nullptr;
  Container mCursorContainer;
  Container mRectContainer;
  const Batch* mCursor = nullptr;
  const Batch* mRect = nullptr;
  Gauge mGauge;
  FrameParameter mFrameParameter;
};

// The gap screens keep beside and below a framed box: the window frame's
// padding.
const GameLib::Math::Vector2& framePadding();

#endif
