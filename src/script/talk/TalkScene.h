#ifndef QM_SCRIPT_TALK_TALKSCENE_H
#define QM_SCRIPT_TALK_TALKSCENE_H

// The stage on which story dialogue plays: portraits (charas) that glide
// into place, speech balloons with typewriter text placed in free screen
// space, captions (telops), an animated letterbox (margin) and a wallpaper.
// Talk commands (TalkCommands.h) are queued on it; every frame its owner
// draws it and updates it, and the update tells whether the talk has played
// out (or the scene is set active, which lets its owner go on while it
// plays).
//
// Texts appear one character per frame. A first advance (decide or down
// pressed, or messageSkip held, by either player) shows the rest at once, a
// second one finishes the text; an auto text finishes by itself 120 frames
// after it is fully shown. A balloon opens over 8 frames (an advance opens
// it at once, and that frame's advance does not reach the text).
//
// Screen coordinates: the logical 800 x 600 units, origin at the centre, y
// up. A chara's position is the bottom centre of its face.

#include "render/animation/Animation.h"
#include "render/container/Container.h"
#include "render/time/Tween.h"
#include "script/talk/FaceManager.h"
#include "script/talk/TalkCommands.h"
#include "util/container/MyString.h"
#include "util/container/SharedPtr.h"
#include "util/math/Rectangle.h"

#include "GameLib/Math/Vector2.h"
#include "GameLib/Math/Vector3.h"

#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class FoldingContainer;
class Model;
class TalkChara;
class TalkScene;

namespace TalkStuff {

// This frame's advance input of either player: decide or down pressed, or
// messageSkip held.
bool advanceRequested();

// A caption or a balloon's text.
class Text {
public:
  static constexpr int autoFrames = 120;
  // A byte column and a line of the text's font (size 2).
  static constexpr float columnWidth = 13.f;
  static constexpr float lineHeight = 26.f;
  static constexpr unsigned captionColor = 0xffc0c0c0u;
  static constexpr unsigned balloonColor = 0xff707070u;

  Text(const MyString& text, unsigned color, const GameLib::Math::Vector2& position, bool autoFinish, bool wait);

  // One frame: one more character; true when the text counts as finished.
  bool update(bool advance);
  // The characters shown so far, at the position (the top-left corner).
  void draw() const;
  void draw(const GameLib::Math::Vector2& topLeft) const;

  const MyString& text() const { return mText; }
  int shown() const { return mShown; }
  int characterCount() const { return mCharacterCount; }
  // (longest line in bytes x 13, lines x 26).
  const GameLib::Math::Vector2& size() const { return mSize; }
  const GameLib::Math::Vector2& position() const { return mPosition; }
  bool isAuto() const { return mAuto; }
  bool waits() const { return mWait; }
  bool isFinished() const { return mFinished; }
  unsigned color() const { return mColor; }

private:
  MyString mText;
  int mShown = 0;
  int mCharacterCount;
  GameLib::Math::Vector2 mSize;
  GameLib::Math::Vector2 mPosition;
  bool mAuto;
  bool mWait;
  bool mFinished = false;
  unsigned mColor;
};

class Balloon {
public:
  static constexpr int openingFrames = 8;

  // size = the text's size + inset (the balloon frame's padding).
  Balloon(TalkChara& chara, const MyString& text, bool autoFinish, bool wait, const GameLib::Math::Vector2& inset);

  // While opening, finished exactly when it does not wait; once open, the
  // text's update.
  bool update(bool advance);

  TalkChara& chara() const { return *mChara; }
  const Text& text() const { return mText; }
  // The centre, relative to the chara's target position.
  GameLib::Math::Vector2 offset;
  const GameLib::Math::Vector2& size() const { return mSize; }
  int opening() const { return mOpening; }
  bool isOpen() const { return mOpening >= openingFrames; }

private:
  TalkChara* mChara;
  Text mText;
  GameLib::Math::Vector2 mSize;
  int mOpening = 0;
};

} // namespace TalkStuff

class TalkChara {
public:
  static constexpr float glideFrames = 16.f;

  explicit TalkChara(const MyString& name);

  // The five tweens and the animations one frame on, every balloon
  // updated; true when all have finished.
  bool update(bool advance);

  // The chara name of its face definition.
  const MyString& name() const { return mName; }
  GameLib::Math::Vector2 position() const { return GameLib::Math::Vector2(mX.value(), mY.value()); }
  GameLib::Math::Vector2 target() const { return GameLib::Math::Vector2(mX.target(), mY.target()); }
  // Glides there in 16 frames (the first target is taken at once).
  void setTarget(const GameLib::Math::Vector2& target);
  void setTargetX(float x) { mX.setTarget(x); }
  // The face size of the latest face (0 before any).
  float faceSize() const { return mPortrait.size(); }
  // The face rectangle at the target position.
  Math::Rectangle faceRectangle() const;

  FacePortrait& portrait() { return mPortrait; }
  const FacePortrait& portrait() const { return mPortrait; }
  AnimationManager& animations() { return mAnimations; }
  const AnimationManager& animations() const { return mAnimations; }
  std::vector<std::unique_ptr<TalkStuff::Balloon>>& balloons() { return mBalloons; }
  const std::vector<std::unique_ptr<TalkStuff::Balloon>>& balloons() const { return mBalloons; }
  // The ambient colour of the portrait (each 1 until changed).
  GameLib::Math::Vector3 color() const;

  int order = 0;
  bool reverse = false;

private:
  MyString mName;
  FacePortrait mPortrait;
  std::vector<std::unique_ptr<TalkStuff::Balloon>> mBalloons;
  Tween mX;
  Tween mY;
  Tween mRed;
  Tween mGreen;
  Tween mBlue;
  AnimationManager mAnimations;
};

// The letterbox: the first model of "arc/picture/frontEnd/margin.txt",
// shown from frame 0 on and hidden at -1; its frame runs one step a frame
// toward its target.
class TalkMargin {
public:
  static constexpr const char* path = "arc/picture/frontEnd/margin.txt";

  TalkMargin();

  // The last frame of the model (its length - 1, truncated).
  int lastFrame() const;
  void step();
  void draw() const;

  int frame = -1;
  int target = -1;

private:
  Container mContainer;
  const Model* mModel = nullptr;
};

class TalkScene {
public:
  // The area balloons are placed in while a margin exists: the band below
  // for charas right of the centre, the band above for the others.
  static constexpr float bandInner = 140.f;
  static constexpr float bandOuter = 300.f;

  TalkScene();
  ~TalkScene();
  TalkScene(const TalkScene&) = delete;
  TalkScene& operator=(const TalkScene&) = delete;

  // Every chara gone, the queue emptied, not active, no wallpaper. The
  // telops and the margin stay.
  void clear();
  // Appends the list's commands to the queue (shared, not copied).
  void enqueue(const TalkStuff::CommandList& list);
  // One frame: the margin steps; every chara and telop is updated; once all
  // are finished the queue runs (0), or with an empty queue 1. Active: 1.
  int update();
  void draw();
  void drawAndUpdate() {
    draw();
    update();
  }

  // --- What the talk commands do ---

  TalkChara& createChara(const GameLib::Math::Vector2& position, const FaceDefinition& face, int order, bool reverse);
  // The chara of a chara name, or null.
  TalkChara* findChara(std::string_view name) const;
  // The chara, its balloons and animations go; nothing for an absent name.
  void removeChara(std::string_view name);
  void removeAllCharas();
  void showFace(TalkChara& chara, const FaceDefinition& face);
  TalkStuff::Balloon& createBalloon(TalkChara& chara, const MyString& text, bool autoFinish, bool wait);
  // Replaces every telop by one text at (x, y) (its top-left corner).
  void createTelop(const MyString& text, float x, float y, bool autoFinish, bool wait);
  void releaseTelops() { mTelops.clear(); }
  // The margin plays in (made at the first call).
  void createMargin();
  // The margin, when there is one, plays out.
  void removeMargin();
  void setWallpaper(FoldingContainer* wallpaper) { mWallpaper = wallpaper; }
  void setActive(bool active) { mActive = active; }

  // --- State ---

  bool isActive() const { return mActive; }
  FoldingContainer* wallpaper() const { return mWallpaper; }
  int charaCount() const { return static_cast<int>(mCharas.size()); }
  // In order of creation.
  TalkChara& chara(int i) const { return *mCharas[static_cast<std::size_t>(i)]; }
  int telopCount() const { return static_cast<int>(mTelops.size()); }
  const TalkStuff::Text& telop(int i) const { return *mTelops[static_cast<std::size_t>(i)]; }
  int queuedCount() const { return static_cast<int>(mQueue.size()); }
  const TalkMargin* margin() const { return mMargin.get(); }
  // The charas by their order (equal orders in creation order).
  const std::multimap<int, TalkChara*>& drawOrder() const { return mDrawOrder; }

private:
  void runQueue();
  void rebuildDrawOrder();

  std::vector<std::unique_ptr<TalkChara>> mCharas;
  std::map<MyString, TalkChara*, std::less<>> mCharaNames;
  std::vector<std::unique_ptr<TalkStuff::Text>> mTelops;
  std::deque<SharedPtr<TalkStuff::Command>> mQueue;
  std::multimap<int, TalkChara*> mDrawOrder;
  std::unique_ptr<TalkMargin> mMargin;
  FoldingContainer* mWallpaper = nullptr;
  bool mActive = false;
};

#endif
