/*
 * Loads the pictures that the menus share and keeps raw pointers to models and batches next to the
 * containers they come from, so a lookup during drawing costs only a member read.
 */
#include "widget/SystemPictures.h"

#include "render/container/Batch.h"
#include "render/container/Model.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

namespace {

const Batch* firstBatch(const Container& container, const char* path) {
  if (container->batches().count() == 0) {
    const MyString message = MyString(path) + ": the picture needs a batch";
    HALT(message.c_str());
  }
  return container->batches().at(0);
}

} // namespace

SystemPictures::SystemPictures() {
  mNumbers.load("arc/system/number.txt");
  const char digitNames[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int i = 0; i < 10; ++i) {
    mDigits[i] = mNumbers.model(digitNames[i]);
  }
  mMiss = mNumbers.model("miss");
  mCursorContainer.load("arc/system/cursor.txt");
  mCursor = firstBatch(mCursorContainer, "arc/system/cursor.txt");
  mRectContainer.load("arc/system/rect.txt");
  mRect = firstBatch(mRectContainer, "arc/system/rect.txt");
  mGauge.load("arc/system/gauge.txt");
  mFrameParameter.read("arc/system/frameParameter.txt");
}

SystemPictures::~SystemPictures() = default;

// The range test keeps a value such as -1 or 10 from indexing outside the ten entries. A digit in
// range can still give null, so callers have to test the result.
const Model* SystemPictures::number(int digit) const { return digit >= 0 && digit <= 9 ? mDigits[digit] : nullptr; }

const GameLib::Math::Vector2& framePadding() { return Services::require<SystemPictures>().frameParameter().padding(); }
