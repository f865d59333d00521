/*
 * Lets the player pick a stage and then a difficulty, in three phases that update() tells apart by
 * which window or state object exists: the stage list, the difficulty window over it, and a
 * closing fade. It returns 1 both for a cancelled list and for a finished choice; mChosen
 * separates the two, and selectedStage() gives null after a cancel. Line ids of the stage window
 * index the parallel vectors mStages and mOpen. The records panel is measured and drawn from the
 * same text pieces.
 */
#include "frontend/StageSelect.h"

#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/Stage.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"
#include "widget/SystemPictures.h"

#include "GameLib/GameLib.h"

#include <algorithm>

namespace {

constexpr int difficultyCount = 5;
const char* const difficultyNames[difficultyCount] = {"EASY", "NORMAL", "HARD", "INFERNO", "PARAISO"};
// The same names padded to seven characters, for the records panel.
const char* const paddedDifficultyNames[difficultyCount] = {"EASY   ", "NORMAL ", "HARD   ", "INFERNO", "PARAISO"};

constexpr float markSize = 20.f;
constexpr float marksColumn = 320.f;
constexpr int recordsFont = 1;
// The logical screen's right edge.
constexpr float screenRight = 400.f;

// The difficulties a stage offers: one for an extra stage, else the
// campaign's range.
void difficultyRange(const Stage& stage, Campaign& campaign, int* first, int* last) {
  // An extra stage has the single difficulty 0, so it gets one mark and one records line.
  if (stage.isExtraMode()) {
    *first = *last = 0;
    return;
  }
  campaign.difficultyRange(first, last);
}

} // namespace

StageSelect::StageSelect() = default;

StageSelect::StageSelect(Campaign& campaign) {
  mClearMarks.load(clearMarksPath);
  mFade.init(32.f);

  Database<Stage>& list = Services::require<SystemData>().stage;
  const int count = list.count();
  // An empty list has to stop here: at least one line is built below, so stage 0 is read whatever
  // is open.
  if (count == 0) {
    const MyString message = list.path() + ": the stage list is empty";
    HALT(message.c_str());
  }
  std::vector<bool> open(static_cast<std::size_t>(count));
  int lines = 1;
  for (int i = 0; i < count; ++i) {
    open[static_cast<std::size_t>(i)] = list.at(i).isOpen(campaign);
    if (open[static_cast<std::size_t>(i)]) {
      // Ends up one past the last open stage. With open, closed, open, closed, closed it is 3: the
      // closed stage in between shows as "？？？？" and the last two are left out. With none open, one
      // "？？？？" line remains.
      lines = i + 1;
    }
  }

  const char* markNames[3] = {"未クリア"_sj, "クリア"_sj, "ノーボムクリア"_sj};
  for (int i = 0; i < lines; ++i) {
    const Stage& stage = list.at(i);
    const bool isOpen = open[static_cast<std::size_t>(i)];
    // Closed stages are stored as well, so a line's id indexes both vectors.
    mStages.push_back(&stage);
    mOpen.push_back(isOpen);
    if (!isOpen) {
      mStageWindow.addItem("？？？？"_sj, 1, Window::itemColor, i);
      continue;
    }
    Widget::Widget& title = mStageWindow.addItem(stage.title().c_str(), 1, Window::itemColor, i);
    // The marks follow on the title's line, from a column of their own.
    const float lineY = title.y;
    mStageWindow.layout().reset(marksColumn, lineY);
    int first = 0;
    int last = 0;
    difficultyRange(stage, campaign, &first, &last);
    const bool recorded = campaign.stageRecords().contains(stage);
    for (int d = first; d <= last; ++d) {
      // Stages without a record are not looked up and count as state 0. A state outside 0 to 2
      // also falls back to the first mark below.
      const int state = recorded ? campaign.stageRecords().get(stage, d) : 0;
      const Model* mark = mClearMarks.model(markNames[state >= 0 && state <= 2 ? state : 0]);
      mStageWindow.layout().continueLine();
      mStageWindow.addPicture(mark, DrawState(), markSize, markSize);
    }
    // Back to the left edge and one mark's height down (y grows upwards), so the next title starts
    // below the marks.
    mStageWindow.layout().reset(0.f, lineY - markSize);
  }

  mStageWindow.setTitle("StageSelect", 2);
  mStageWindow.setTopLeft(-320.f, 240.f);
  mStageWindow.selectById(campaign.lastStage());
  mChosen = false;
  mStageWindow.fitRows(23);
  // Full brightness now; a later target eases.
  mFade.setTarget(1.f);
}

StageSelect::~StageSelect() = default;

// Null without a cursor or with an id outside the list. A closed stage is returned like an open
// one, so callers that care must test mOpen.
const Stage* StageSelect::stageUnderCursor() const {
  if (!mStageWindow.hasCursor()) {
    return nullptr;
  }
  const int line = mStageWindow.selectedId();
  return line >= 0 && line < static_cast<int>(mStages.size()) ? mStages[static_cast<std::size_t>(line)] : nullptr;
}

const Stage* StageSelect::selectedStage() const { return mChosen ? stageUnderCursor() : nullptr; }

int StageSelect::selectedDifficulty() const {
  const Stage* stage = stageUnderCursor();
  // An extra stage gives 0 whatever the window holds. Otherwise the window must still exist, which
  // is why startClosing() leaves it in place after the decision.
  if (!stage || stage->isExtraMode() || !mDifficultyWindow) {
    return 0;
  }
  const int difficulty = mDifficultyWindow->selectedId();
  return difficulty >= 0 && difficulty < difficultyCount ? difficulty : 0;
}

void StageSelect::openDifficultyWindow(Campaign& campaign, const Stage& stage) {
  mDifficultyWindow = std::make_unique<Window>();
  Window& window = *mDifficultyWindow;
  window.setTitle("難易度選択"_sj, 0);
  int first = 0;
  int last = 0;
  difficultyRange(stage, campaign, &first, &last);
  for (int d = first; d <= last; ++d) {
    if (d >= 0 && d < difficultyCount) {
      // The id is the difficulty itself and not the line's position: a range of 1 to 3 gives ids
      // 1, 2, 3, which selectedDifficulty() returns unchanged.
      window.addItem(difficultyNames[d], 1, Window::itemColor, d);
    }
  }
  window.setCentre(0.f, 0.f);
  window.selectById(campaign.difficulty());
}

// The existence of mClosing switches update() to its closing phase. The stage window gets no more
// input from then on, so the cursor stays on the chosen stage.
void StageSelect::startClosing() {
  mChosen = true;
  mClosing = std::make_unique<Closing>();
  mFade.setTarget(0.f);
}

int StageSelect::update(Campaign& campaign) {
  Services::require<SceneRenderer>().fade(mFade);

  if (mClosing) {
    mStageWindow.draw();
    mClosing->count += 1;
    // Compared after counting, and equality still waits: a count of 3 against a limit of 3 gives
    // 0, and the next frame's 4 gives 1. Further calls keep giving 1.
    return mClosing->count > mClosing->limit ? 1 : 0;
  }

  if (mDifficultyWindow) {
    const Stage* stage = stageUnderCursor();
    // An extra stage has nothing to choose, so its difficulty window is never updated or drawn;
    // closing starts on the frame after the decision.
    if (stage && stage->isExtraMode()) {
      startClosing();
      return 0;
    }
    // Drawn but not updated, so the stage cursor cannot move behind the difficulty window.
    mStageWindow.draw();
    const int result = mDifficultyWindow->update(true, true);
    mDifficultyWindow->draw();
    if (result == 1) {
      startClosing();
    } else if (result == 2) {
      mDifficultyWindow.reset();
    }
    return 0;
  }

  const int result = mStageWindow.update(true, true);
  mStageWindow.draw();
  const Stage* stage = stageUnderCursor();
  if (stage) {
    // A stage that is not null proves the id is in range, so mOpen can be indexed without another
    // test.
    const bool open = mOpen[static_cast<std::size_t>(mStageWindow.selectedId())];
    const GameLib::Math::Vector2 corner = recordsCorner(*stage, open, campaign, mStageWindow);
    drawRecords(*stage, open, campaign, corner.x, corner.y);
  }
  // Stored every frame the list runs, also on a cancel, so the next stage select opens on the same
  // line.
  campaign.setLastStage(mStageWindow.selectedId());
  if (result == 2) {
    mChosen = false;
    return 1;
  }
  // Deciding a closed stage does nothing. The stage is tested first because it guards the index
  // into mOpen.
  if (result == 1 && stage && mOpen[static_cast<std::size_t>(mStageWindow.selectedId())]) {
    openDifficultyWindow(campaign, *stage);
  }
  return 0;
}

// One inner vector per difficulty, empty as a whole for a closed or unrecorded stage. A range of 0
// to 3 gives four lines of five pieces (the name and four times); a single difficulty leaves the
// name out and gives four pieces.
std::vector<std::vector<MyString>> StageSelect::recordPieces(const Stage& stage, bool open, Campaign& campaign) {
  std::vector<std::vector<MyString>> lines;
  const StageRecords& records = campaign.stageRecords();
  if (!open || !records.contains(stage)) {
    return lines;
  }
  int first = 0;
  int last = 0;
  difficultyRange(stage, campaign, &first, &last);
  const struct {
    const char* label;
    int players;
    bool noBomb;
  } columns[4] = {{"  1P   ", 1, false}, {"  1P★ "_sj, 1, true}, {"  2P   ", 2, false}, {"  2P★ "_sj, 2, true}};
  for (int d = first; d <= last; ++d) {
    std::vector<MyString>& line = lines.emplace_back();
    if (last > first) {
      line.emplace_back(paddedDifficultyNames[d]);
    }
    for (const auto& column : columns) {
      MyString time;
      records.bestTimeText(&time, stage, column.noBomb, column.players, d);
      line.push_back(MyString(column.label) + time);
    }
  }
  return lines;
}

void StageSelect::drawRecords(const Stage& stage, bool open, Campaign& campaign, float x, float y) {
  const std::vector<std::vector<MyString>> lines = recordPieces(stage, open, campaign);
  if (lines.empty()) {
    return;
  }
  TextWriter& text = Services::require<SceneRenderer>().textWriter();
  text.setCursor(x, y);
  text.setColor(Window::itemColor);
  text.setSize(recordsFont);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The break goes before every line but the first, so the first one stays at the given corner.
    if (i > 0) {
      text.newLine();
    }
    // Each piece continues the line; newLine starts the next one.
    for (const MyString& piece : lines[i]) {
      text.cursor().continueLine();
      text.drawString(piece);
    }
  }
  Services::require<SystemPictures>().frameParameter().drawViewBox();
}

GameLib::Math::Vector2 StageSelect::recordsCorner(const Stage& stage, bool open, Campaign& campaign,
                                                  const Window& stageWindow) {
  const GameLib::Math::Vector2& padding = framePadding();
  const GameLib::Math::Vector2 beside(stageWindow.left(1.f) + padding.x, stageWindow.top(0.f));
  TextWriter& text = Services::require<SceneRenderer>().textWriter();
  // The text writer is shared, so its size is put back after measuring. The measuring uses the
  // size drawRecords writes with; another one would give a wrong width.
  const int size = text.sizeIndex();
  text.setSize(recordsFont);
  float width = 0.f;
  for (const std::vector<MyString>& line : recordPieces(stage, open, campaign)) {
    float lineWidth = 0.f;
    for (const MyString& piece : line) {
      lineWidth += text.textSize(piece.c_str()).x;
    }
    width = std::max(width, lineWidth);
  }
  text.setSize(size);
  // A panel too wide for the room beside the window goes under it.
  if (beside.x + width > screenRight) {
    return GameLib::Math::Vector2(stageWindow.left(0.f), stageWindow.top(1.f) - padding.y);
  }
  return beside;
}
