/*
 * Runs a talk frame by frame: update gives charas, balloons and telops their step, and once all of
 * them report finished it takes commands off the queue and hands each one the scene to act on. The
 * scene owns charas, telops and margin through unique_ptr, while mCharaNames and mDrawOrder hold
 * bare pointers to the charas in mCharas and must change together with it. Balloons belong to
 * their chara and are placed relative to its target, so draw can carry them along while the chara
 * glides. The wallpaper is a borrowed pointer.
 */
#include "script/talk/TalkScene.h"

#include "input/InputState.h"
#include "render/DrawState.h"
#include "render/SceneRenderer.h"
#include "render/container/Model.h"
#include "script/talk/BalloonPlacement.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"
#include "widget/FrontEnd.h"
#include "widget/Wallpaper.h"

#include <climits>

using GameLib::Math::Vector2;
using GameLib::Math::Vector3;

namespace TalkStuff {

bool advanceRequested() {
  const PlayerInput& input = Services::require<InputState>().player(-1);
  // A trigger counts once per press, but a held messageSkip asks again on every frame and so
  // passes through all stages of a text without a new press.
  return input.isTriggered(InputButton::decide) || input.isTriggered(InputButton::down) ||
         input.isDown(InputButton::messageSkip);
}

// --- Text ---

Text::Text(const MyString& text, unsigned color, const Vector2& position, bool autoFinish, bool wait)
  : mText(text), mCharacterCount(StringUtil::charCount(text)), mPosition(position), mAuto(autoFinish), mWait(wait),
    mColor(color) {
  // The whole text is measured, so the size stays fixed while characters appear. Ten columns on
  // two lines give 130 x 52.
  const StringUtil::TextExtent extent = StringUtil::textExtent(text);
  mSize = Vector2(static_cast<float>(extent.columns) * columnWidth, static_cast<float>(extent.lines) * lineHeight);
}

// The result tells whether the talk may go on, not whether all characters are out: a text that
// does not wait reports true from its first frame and keeps appearing meanwhile.
bool Text::update(bool advance) {
  // The count runs on past the last character because the auto delay is measured with it. It stops
  // at INT_MAX, since signed overflow is undefined.
  if (mShown < INT_MAX) {
    mShown += 1;
  }
  if (!mWait || mFinished) {
    return true;
  }
  if (mAuto) {
    // An auto text ignores advance. With 10 characters it finishes on its 131st update, the first
    // where mShown exceeds 10 + 120.
    if (mShown > mCharacterCount + autoFrames) {
      mFinished = true;
    }
    return mFinished;
  }
  if (!advance) {
    return false;
  }
  // mShown was already raised for this frame. With 10 characters, an advance that finds it at 9
  // shows the tenth and keeps waiting; one that finds it at 10 finishes the text.
  if (mShown < mCharacterCount) {
    mShown = mCharacterCount;
    return false;
  }
  mFinished = true;
  return true;
}

void Text::draw() const { draw(mPosition); }

void Text::draw(const Vector2& topLeft) const {
  // The first shown characters, a two-byte character taken whole.
  StringUtil::ByteCursor cursor(mText);
  // mShown can be larger than the number of characters, so the end of the text also stops the
  // loop.
  for (int i = 0; i < mShown && !cursor.atEnd(); ++i) {
    cursor.advance();
  }
  const MyString prefix = mText.substr(0, static_cast<std::size_t>(cursor.position()));
  TextWriter& writer = Services::require<SceneRenderer>().textWriter();
  // columnWidth and lineHeight hold for this size; another size here would no longer match the
  // measured extent.
  writer.setSize(2);
  writer.setColor(mColor);
  writer.setCursor(topLeft.x, topLeft.y);
  writer.draw(prefix.c_str());
}

// --- Balloon ---

Balloon::Balloon(TalkChara& chara, const MyString& text, bool autoFinish, bool wait, const Vector2& inset)
  : mChara(&chara), mText(text, Text::balloonColor, Vector2(0.f, 0.f), autoFinish, wait) {
  mSize = Vector2(mText.size().x + inset.x, mText.size().y + inset.y);
}

bool Balloon::update(bool advance) {
  if (mOpening < openingFrames) {
    // The text gets no update while the balloon opens. With advance held, a waiting 10-character
    // text that is not auto takes three updates: the first opens the balloon, the second shows all
    // characters, the third finishes.
    mOpening = advance ? openingFrames : mOpening + 1;
    return !mText.waits();
  }
  return mText.update(advance);
}

} // namespace TalkStuff

// --- TalkChara ---

TalkChara::TalkChara(const MyString& name) : mName(name) {
  for (Tween* tween : {&mX, &mY, &mRed, &mGreen, &mBlue}) {
    tween->init(glideFrames);
  }
  // The portrait colour starts at full white, as the first target of a tween is taken without
  // gliding.
  for (Tween* tween : {&mRed, &mGreen, &mBlue}) {
    tween->setTarget(1.f);
  }
}

bool TalkChara::update(bool advance) {
  bool finished = true;
  for (Tween* tween : {&mX, &mY, &mRed, &mGreen, &mBlue}) {
    tween->advance();
    finished = finished && tween->isFinished();
  }
  mAnimations.update(1.f);
  finished = finished && mAnimations.isFinished();
  for (const std::unique_ptr<TalkStuff::Balloon>& balloon : mBalloons) {
    // The balloon's update stands left of &&, so it runs even when something before it is
    // unfinished; swapped, later balloons would freeze.
    finished = balloon->update(advance) && finished;
  }
  return finished;
}

void TalkChara::setTarget(const Vector2& target) {
  mX.setTarget(target.x);
  mY.setTarget(target.y);
}

// Uses the target rather than the gliding position, so balloon placement avoids the place where
// the face will come to rest.
Math::Rectangle TalkChara::faceRectangle() const {
  const Vector2 at = target();
  const float size = faceSize();
  return Math::Rectangle(at.x - size * 0.5f, at.y, at.x + size * 0.5f, at.y + size);
}

Vector3 TalkChara::color() const { return Vector3(mRed.value(), mGreen.value(), mBlue.value()); }

// --- TalkMargin ---

TalkMargin::TalkMargin() {
  mContainer.load(path);
  const ContainerImpl* container = mContainer.get();
  if (!container || container->models().count() == 0) {
    const MyString message = MyString(path) + ": the margin needs a model";
    HALT(message.c_str());
  }
  // The model is borrowed from mContainer, which therefore has to live as long as this object.
  mModel = container->models().at(0);
}

int TalkMargin::lastFrame() const { return Math::truncate(mModel->length() - 1.f); }

// A target changed halfway turns the motion around from the current frame. With a last frame of
// 29, playing in from -1 takes 30 steps.
void TalkMargin::step() {
  if (frame < target) {
    ++frame;
  } else if (frame > target) {
    --frame;
  }
}

void TalkMargin::draw() const {
  if (frame < 0) {
    return;
  }
  Services::require<SceneRenderer>().flush();
  mModel->draw(DrawState(), static_cast<float>(frame));
}

// --- TalkScene ---

TalkScene::TalkScene() = default;

TalkScene::~TalkScene() = default;

void TalkScene::clear() {
  removeAllCharas();
  mQueue.clear();
  mActive = false;
  mWallpaper = nullptr;
}

void TalkScene::enqueue(const TalkStuff::CommandList& list) {
  for (int i = 0; i < list.count(); ++i) {
    mQueue.push_back(list.at(i));
  }
}

// The queue runs after the updates, so a chara or telop made by a command gets its first update on
// the next call. The call that runs the last command still returns 0 unless the scene is active;
// being active changes only the result and does not hold back the queue.
int TalkScene::update() {
  if (mMargin) {
    mMargin->step();
  }
  const bool advance = TalkStuff::advanceRequested();
  // Every chara and telop runs its frame, whatever the others report.
  bool allDone = true;
  for (const std::unique_ptr<TalkChara>& chara : mCharas) {
    allDone = chara->update(advance) && allDone;
  }
  for (const std::unique_ptr<TalkStuff::Text>& telop : mTelops) {
    allDone = telop->update(advance) && allDone;
  }
  int result = 0;
  if (allDone) {
    if (mQueue.empty()) {
      result = 1;
    } else {
      runQueue();
    }
  }
  if (mActive) {
    result = 1;
  }
  // The order of a chara is a public field, so the map is rebuilt each frame to pick up changes.
  rebuildDrawOrder();
  return result;
}

void TalkScene::runQueue() {
  // Each command runs once; the first that returns 0 ends this frame's run.
  while (!mQueue.empty()) {
    // The command is held here and popped before it runs, so it stays alive and the queue stays
    // consistent even if execute clears the queue or adds to it.
    const SharedPtr<TalkStuff::Command> command = mQueue.front();
    mQueue.pop_front();
    if (command->execute(*this) == 0) {
      break;
    }
  }
}

void TalkScene::rebuildDrawOrder() {
  mDrawOrder.clear();
  for (const std::unique_ptr<TalkChara>& chara : mCharas) {
    mDrawOrder.emplace(chara->order, chara.get());
  }
}

TalkChara& TalkScene::createChara(const Vector2& position, const FaceDefinition& face, int order, bool reverse) {
  mCharas.push_back(std::make_unique<TalkChara>(face.chara));
  TalkChara& chara = *mCharas.back();
  // The pointer stays valid when mCharas grows, because the vector moves only the unique_ptrs. A
  // name already present now leads to the new chara.
  mCharaNames[face.chara] = &chara;
  FaceManager& faces = Services::require<FaceManager>();
  faces.setFace(chara.portrait(), face);
  chara.order = order;
  chara.reverse = reverse;
  // This is the chara's first target, so it stands there at once instead of gliding in from the
  // origin.
  chara.setTarget(position);
  if (SharedPtr<Animation> appear = faces.findAnimation("appear")) {
    chara.animations().add(appear, 0.f);
  }
  rebuildDrawOrder();
  return chara;
}

TalkChara* TalkScene::findChara(std::string_view name) const {
  const auto found = mCharaNames.find(name);
  return found == mCharaNames.end() ? nullptr : found->second;
}

void TalkScene::removeChara(std::string_view name) {
  const auto found = mCharaNames.find(name);
  if (found == mCharaNames.end()) {
    return;
  }
  // The pointer is copied first, as erasing the name entry invalidates the iterator.
  TalkChara* chara = found->second;
  mCharaNames.erase(found);
  for (auto it = mCharas.begin(); it != mCharas.end(); ++it) {
    if (it->get() == chara) {
      mCharas.erase(it);
      break;
    }
  }
  rebuildDrawOrder();
}

void TalkScene::removeAllCharas() {
  mCharas.clear();
  mCharaNames.clear();
  mDrawOrder.clear();
}

void TalkScene::showFace(TalkChara& chara, const FaceDefinition& face) {
  Services::require<FaceManager>().setFace(chara.portrait(), face);
}

// Picks a free spot for the balloon in the allowed area, avoiding faces and remaining balloons,
// and stores it as an offset from the chara's target. The returned reference lasts until the
// balloon is erased, which a later call can do while a margin exists.
TalkStuff::Balloon& TalkScene::createBalloon(TalkChara& chara, const MyString& text, bool autoFinish, bool wait) {
  const Vector2 inset = Services::require<FrontEnd>().balloonFrame().padding();
  auto balloon = std::make_unique<TalkStuff::Balloon>(chara, text, autoFinish, wait, inset);
  const Vector2 at = chara.target();
  const float third = chara.faceSize() / 3.f;
  // The anchor lies a third of the face size up and to the side. A face of size 240 at (-100,
  // -300) gives (-180, -220), or (-20, -220) when reversed.
  const Vector2 anchor(chara.reverse ? at.x + third : at.x - third, at.y + third);

  Math::Rectangle area(-400.f, -300.f, 400.f, 300.f);
  if (mMargin) {
    // A chara at x = 0 counts as left and uses the upper band.
    area = at.x > 0.f ? Math::Rectangle(-400.f, -bandOuter, 400.f, -bandInner)
                      : Math::Rectangle(-400.f, bandInner, 400.f, bandOuter);
    // The band holds one exchange: the balloons in it give way.
    for (const std::unique_ptr<TalkChara>& other : mCharas) {
      std::vector<std::unique_ptr<TalkStuff::Balloon>>& balloons = other->balloons();
      for (auto it = balloons.begin(); it != balloons.end();) {
        const Math::Rectangle r = TalkStuff::centredRectangle(other->target() + (*it)->offset, (*it)->size());
        if (Math::Rectangle::overlap(r, area) == Math::Rectangle::overlapping) {
          it = balloons.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  // Collected after the band is cleared, so the room of erased balloons is free again. The new
  // balloon is not in any list yet and cannot block itself.
  std::vector<Math::Rectangle> occupied;
  for (const std::unique_ptr<TalkChara>& other : mCharas) {
    occupied.push_back(other->faceRectangle());
    for (const std::unique_ptr<TalkStuff::Balloon>& shown : other->balloons()) {
      occupied.push_back(TalkStuff::centredRectangle(other->target() + shown->offset, shown->size()));
    }
  }
  const Vector2 centre = TalkStuff::placeBalloon(area, occupied, balloon->size(), anchor);
  balloon->offset = Vector2(centre.x - at.x, centre.y - at.y);
  chara.balloons().push_back(std::move(balloon));
  return *chara.balloons().back();
}

void TalkScene::createTelop(const MyString& text, float x, float y, bool autoFinish, bool wait) {
  mTelops.clear();
  mTelops.push_back(
      std::make_unique<TalkStuff::Text>(text, TalkStuff::Text::captionColor, Vector2(x, y), autoFinish, wait));
}

void TalkScene::createMargin() {
  if (!mMargin) {
    mMargin = std::make_unique<TalkMargin>();
  }
  mMargin->target = mMargin->lastFrame();
}

void TalkScene::removeMargin() {
  if (mMargin) {
    // The object stays after playing out, so later balloons still keep to the bands.
    mMargin->target = -1;
  }
}

void TalkScene::draw() {
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  if (mWallpaper) {
    Wallpaper::draw(*mWallpaper);
  }
  if (mMargin) {
    mMargin->draw();
  }
  FaceManager& faces = Services::require<FaceManager>();
  for (const auto& [order, chara] : mDrawOrder) {
    DrawState state;
    const Vector2 at = chara->position();
    state.translate(at.x, at.y, 0.f);
    state.color.ambient = chara->color();
    if (chara->reverse) {
      state.applyReverseFlags(true, false, false);
    }
    DrawState animated;
    chara->animations().apply(state, animated);
    faces.drawFace(chara->portrait(), animated);
  }
  const FrameParameter& frame = Services::require<FrontEnd>().balloonFrame();
  // A second pass over the charas puts the balloons above all faces, whatever the draw order.
  for (const auto& [order, chara] : mDrawOrder) {
    const Vector2 at = chara->position();
    const float sixth = chara->faceSize() / 6.f;
    const Vector2 arrowTarget(chara->reverse ? at.x + sixth : at.x - sixth, at.y);
    for (const std::unique_ptr<TalkStuff::Balloon>& balloon : chara->balloons()) {
      const Vector2 centre = at + balloon->offset;
      const Vector2 extent = balloon->text().size();
      renderer.flush();
      if (balloon->isOpen()) {
        // With y up, the top is centre plus half the height: a 130 x 52 text centred on (0, 200)
        // starts at (-65, 226).
        const Vector2 topLeft(centre.x - extent.x * 0.5f, centre.y + extent.y * 0.5f);
        frame.drawWithArrow(arrowTarget, topLeft.x, topLeft.y, extent.x, extent.y);
        balloon->text().draw(topLeft);
      } else {
        // 0.125 is one over openingFrames and must change with it; at opening 4 the box has half
        // its width and height.
        const float scale = static_cast<float>(balloon->opening()) * 0.125f;
        const float w = extent.x * scale;
        const float h = extent.y * scale;
        frame.drawBox(centre.x - w * 0.5f, centre.y + h * 0.5f, w, h, 0xffffffffu);
      }
    }
  }
  for (const std::unique_ptr<TalkStuff::Text>& telop : mTelops) {
    telop->draw();
  }
}
