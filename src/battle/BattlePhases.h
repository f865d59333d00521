#ifndef QM_BATTLE_BATTLEPHASES_H
#define QM_BATTLE_BATTLEPHASES_H

// The battle's phases:
//   Pause     the pause menu ("再開", "再出撃", "ギブアップ", "設定") over a
//             dimmed battle; closes 33 frames after "再開" or cancel; a
//             confirmed give-up or retry hands over to Escape or Retry
//   Complete  the "complete" picture; fades out at 240, ends play (won) after 300
//   Failed    the "failed" picture; from frame 241 a menu of retry or give
//             up; 60 frames of fading, then a retry or the end (lost)
//   Escape    fades out, ends play (given up) after 32 frames
//   Retry     fades out, asks for a retry after 32 frames
// Pause, Escape and Retry freeze the world; Complete and Failed let it run.

#include "battle/BattlePhase.h"
#include "render/container/Container.h"
#include "render/time/Tween.h"
#include "widget/ConfigScreen.h"
#include "widget/Window.h"

#include <memory>

class Model;

namespace BattleStuff {

class Pause : public Phase {
public:
  static constexpr int closeFrames = 32;

  explicit Pause(Battle& battle);
  int update(Battle& battle) override;
  bool freezesWorld() const override { return true; }

  const Window& menu() const { return mMenu; }
  const Window* confirm() const { return mConfirm.get(); }
  // The options screen "設定" opened, or null.
  const ConfigScreen* options() const { return mOptions.get(); }
  bool isClosing() const { return mClosing; }

private:
  std::unique_ptr<Window> mConfirm;
  Window mMenu;
  std::unique_ptr<ConfigScreen> mOptions;
  Tween mDim;
  bool mClosing = false;
  int mCloseTime = 0;
};

// The pictures of "arc/picture/frontEnd/result.txt".
class ResultPictures {
public:
  static constexpr const char* path = "arc/picture/frontEnd/result.txt";
  // A missing model halts naming the file and the name.
  const Model& model(const char* name);

private:
  Container mContainer;
};

class Complete : public Phase {
public:
  static constexpr int fadeOutTime = 240;
  static constexpr int endTime = 300;

  Complete();
  int update(Battle& battle) override;
  bool freezesWorld() const override { return false; }
  int time() const { return mTime; }

private:
  ResultPictures mPictures;
  const Model* mPicture = nullptr;
  int mTime = 0;
};

class Failed : public Phase {
public:
  static constexpr int menuTime = 240;
  static constexpr int fadeFrames = 60;

  Failed();
  int update(Battle& battle) override;
  bool freezesWorld() const override { return false; }
  int time() const { return mTime; }
  const Window& menu() const { return mMenu; }

private:
  ResultPictures mPictures;
  const Model* mPicture = nullptr;
  Window mMenu;
  bool mRetryChosen = false;
  bool mGiveUpChosen = false;
  int mCountdown = 0;
  int mTime = 0;
};

class Escape : public Phase {
public:
  int update(Battle& battle) override;
  bool freezesWorld() const override { return true; }

private:
  int mTime = 0;
};

class Retry : public Phase {
public:
  int update(Battle& battle) override;
  bool freezesWorld() const override { return true; }

private:
  int mTime = 0;
};

} // namespace BattleStuff

#endif
