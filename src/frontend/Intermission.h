#ifndef QM_FRONTEND_INTERMISSION_H
#define QM_FRONTEND_INTERMISSION_H

// The screen between battles: over the "default" wallpaper, the status panel
// (money and both characters) at the upper left and under it the menu, which
// is this window:
//   0 "ステージ選択"  the stage select; the intermission ends when it
//                     chooses a stage
//   1 "持ち物"        the bag            2 "武器選択"  weapon selection
//   3 "ペルク編成"    the party
//   4 "雇用"          the script "arc/data/script/shop.txt", once stage
//                     "1-2-4" has a record
//   5 "武器開発"      the script "arc/data/script/make.txt", once stage
//                     "1-1-4" has a record
//   6 "実績"          the achievements   7 "セーブ"    the save window
//   8 "設定"          the options screen
// Ids stay fixed when entries 4 and 5 are absent. One entry's screen runs at
// a time and the menu waits (neither it nor the panel is drawn) until the
// screen ends; the menu keeps its cursor. An achievement notice is shown
// before anything else and holds everything until it is dismissed. The menu
// makes no sound and ignores cancel. The screen fades in over 32 frames and
// plays the music "インターミッション".

#include "frontend/StageSelect.h"
#include "frontend/StatusPanel.h"
#include "frontend/intermission/IntermissionPhase.h"
#include "render/time/Tween.h"
#include "util/text/Cp932.h"
#include "widget/AchievementNoticeWindow.h"
#include "widget/SaveWindows.h"
#include "widget/Window.h"

#include <memory>

class Campaign;
class FoldingContainer;
class ScriptRunner;

class Intermission : public Window {
public:
  static constexpr const char* shopScriptPath = "arc/data/script/shop.txt";
  static constexpr const char* developScriptPath = "arc/data/script/make.txt";
  static constexpr const char* hireStage = "1-2-4";
  static constexpr const char* developStage = "1-1-4";

  enum Entry : int {
    StageSelectEntry = 0,
    BagEntry = 1,
    WeaponEntry = 2,
    PartyEntry = 3,
    HireEntry = 4,
    DevelopEntry = 5,
    AchievementEntry = 6,
    SaveEntry = 7,
    ConfigEntry = 8,
  };

  // A screen an entry opens that runs by itself: one update per frame, 1
  // when it is left.
  class Screen {
  public:
    virtual ~Screen() = default;
    virtual int update() = 0;
  };

  explicit Intermission(Campaign& campaign);
  ~Intermission() override;

  // One frame: 1 when a stage has been chosen (the stage select stays for
  // the campaign to read), else 0.
  virtual int update();
  // Read by the campaign after a 1.
  virtual StageSelect* stageSelect();

  const StatusPanel& statusPanel() const { return mStatusPanel; }
  IntermissionStuff::Phase* phase() const { return mPhase.get(); }
  Window* saveWindow() const { return mSaveWindow.get(); }
  ScriptRunner* scriptRunner() const { return mScriptRunner.get(); }
  Screen* configScreen() const { return mConfigScreen.get(); }

protected:
  // For stand-ins of the screen: the campaign only, no menu, panel or music.
  struct StandIn {};
  Intermission(Campaign& campaign, StandIn);

  // The runner of the scripts of "雇用" and "武器開発".
  virtual std::unique_ptr<ScriptRunner> createScriptRunner(const char* path);
  // The options screen of "設定".
  virtual std::unique_ptr<Screen> createConfigScreen();

  Campaign* mCampaign;

private:
  void open(int entry);
  // The campaign's stage records hold the stage of that name (an unknown
  // name holds none).
  bool hasRecord(const char* stageName) const;

  std::unique_ptr<Window> mSaveWindow;
  std::unique_ptr<Screen> mConfigScreen;
  std::unique_ptr<IntermissionStuff::Phase> mPhase;
  std::unique_ptr<StageSelect> mStageSelect;
  std::unique_ptr<ScriptRunner> mScriptRunner;
  StatusPanel mStatusPanel;
  Tween mFade;
  FoldingContainer* mWallpaper = nullptr;
  AchievementNoticeWindow mNotice;
};

#endif
