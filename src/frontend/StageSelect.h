#ifndef QM_FRONTEND_STAGESELECT_H
#define QM_FRONTEND_STAGESELECT_H

// The stage and difficulty choice of the intermission.
//
// The stage window lists the stages of "arc/data/stage/list.txt" up to the
// last open one: an open stage by its title with one clear mark per
// difficulty it offers ("ノーボムクリア", "クリア" or "未クリア" of
// "arc/picture/frontEnd/ステージクリア.txt"), a closed one as "？？？？",
// which cannot be chosen. Beside it (under it, where the screen leaves no
// room beside it) the records panel of the stage under the cursor.
// Deciding an open stage opens the difficulty window (the campaign's range;
// an extra stage takes difficulty 0 at once), deciding a difficulty fades
// to black, and the screen finishes on the 61st frame of that closing.
// Cancel in the difficulty window goes back to the stages; cancel in the
// stage window finishes without a stage. The cursor's stage is kept in the
// campaign's lastStage, where the next opening starts.

#include "render/container/Container.h"
#include "render/time/Tween.h"
#include "util/container/MyString.h"
#include "util/text/Cp932.h"
#include "widget/Window.h"

#include "GameLib/Math/Vector2.h"

#include <memory>
#include <vector>

class Campaign;
class Stage;

class StageSelect {
public:
  static constexpr const char* clearMarksPath = "arc/picture/frontEnd/ステージクリア.txt"_sj;
  static constexpr int closingFrames = 60;

  // The stage window; an empty stage list halts naming it. Each stage's
  // condition is evaluated once here.
  explicit StageSelect(Campaign& campaign);
  virtual ~StageSelect();
  StageSelect(const StageSelect&) = delete;
  StageSelect& operator=(const StageSelect&) = delete;

  // One frame: 1 when the screen is finished (with or without a stage).
  int update(Campaign& campaign);

  // The stage on the stage window's cursor when chosen, else null.
  virtual const Stage* selectedStage() const;
  // 0 for an extra stage, else the chosen difficulty 0 to 4.
  virtual int selectedDifficulty() const;

  // The best times of an open stage with a record, from (x, y) in font 1,
  // one line per difficulty of its range, framed; nothing otherwise.
  static void drawRecords(const Stage& stage, bool open, Campaign& campaign, float x, float y);
  // Where that panel's top-left corner goes: beside the stage window (its
  // right edge + the system frame's padding, its top), or, when the panel
  // would pass the screen's right edge there, under it (its left edge, its
  // bottom - the padding).
  static GameLib::Math::Vector2 recordsCorner(const Stage& stage, bool open, Campaign& campaign,
                                              const Window& stageWindow);

  const Window& stageWindow() const { return mStageWindow; }
  const Window* difficultyWindow() const { return mDifficultyWindow.get(); }
  bool isClosing() const { return mClosing != nullptr; }
  bool isChosen() const { return mChosen; }

protected:
  // For stand-ins of the screen: no window and nothing chosen.
  StageSelect();

private:
  struct Closing {
    int count = 0;
    int limit = closingFrames;
  };

  // The records panel's texts, line by line (one line per difficulty of
  // the stage's range), each line in the pieces it is drawn in; none for a
  // closed stage or one without a record.
  static std::vector<std::vector<MyString>> recordPieces(const Stage& stage, bool open, Campaign& campaign);
  // The stage under the stage window's cursor, or null.
  const Stage* stageUnderCursor() const;
  void openDifficultyWindow(Campaign& campaign, const Stage& stage);
  void startClosing();

  Container mClearMarks;
  Tween mFade;
  Window mStageWindow;
  std::vector<const Stage*> mStages;
  std::vector<bool> mOpen; // by line, evaluated once
  std::unique_ptr<Window> mDifficultyWindow;
  std::unique_ptr<Closing> mClosing;
  bool mChosen = false;
};

#endif
