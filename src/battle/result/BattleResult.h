#ifndef QM_BATTLE_RESULT_BATTLERESULT_H
#define QM_BATTLE_RESULT_BATTLERESULT_H

// The window after a won battle, over the "default" wallpaper:
//
//   結果
//   クリアタイム　
//   [new!!]MM:SS.cc          "new!!" for a new best time
//   獲得資金　
//   money
//   シールド　
//   ネロ　HP → HP            maximum HP before and after the shields
//   マベ　HP → HP            collected (level + levelPoints of the kind)
//   戦利品
//   [new!!]article ...       once per article, in article-list order;
//                            "new!!" when the bag has never held it
//
// It reads the campaign and the spoils only while it is built, so the
// campaign must add the spoils after making it (GameFlow does); the window
// itself changes nothing. It takes no choice and closes on a decide press
// after its first 60 frames.

#include "widget/Window.h"

struct BattleSpoils;
class Campaign;
class FoldingContainer;

class BattleResult : public Window {
public:
  static constexpr unsigned headingColor = 0xffffff80u;
  static constexpr unsigned valueColor = 0xffc0c0c0u;
  // A decide press closes the window only after this many frames.
  static constexpr int pauseFrames = 60;

  // clearTime in frames; newRecord: the time is the stage's new best.
  BattleResult(Campaign& campaign, const BattleSpoils& spoils, unsigned clearTime, bool newRecord);
  ~BattleResult() override;

  // One frame: the wallpaper, then the window (input on, no cancel). 1 when
  // the window is done.
  virtual int update();

  int frames() const { return mFrames; }
  // The wallpaper drawn behind the window (null: the list has no "default").
  const FoldingContainer* wallpaper() const { return mWallpaper; }

private:
  void addLine(const char* text, unsigned color);
  // "new!!", with the next item on the same line.
  void addNewMark();
  void addHitPoints(const Campaign& campaign, const BattleSpoils& spoils, int kind, const char* name);

  FoldingContainer* mWallpaper = nullptr;
  int mFrames = 0;
};

#endif
