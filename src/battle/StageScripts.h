#ifndef QM_BATTLE_STAGESCRIPTS_H
#define QM_BATTLE_STAGESCRIPTS_H

// The scripts of a stage file, as the battle runs them: the prologue and the
// epilogue (each a talk scene followed by a script), the start, main
// ("script"), end and fail blocks, and the talk scene the play-time scripts
// share.
//
// This build has no script interpreter: a block keeps only the number of
// its commands; the prologue and the epilogue end on their first update and
// the other blocks run nothing.

class Campaign;
class FlagTable;
class NmlElement;

class StageScripts {
public:
  enum Block : int { Prologue, Start, Main, End, Epilogue, Fail, blockCount };

  // Every block empty, the talk scenes cleared.
  void clear();
  void clearBlock(Block block);
  void build(Block block, const NmlElement& element);
  int commandCount(Block block) const { return mCommandCounts[block]; }

  // One frame of the prologue or epilogue runner: non-zero when it ended.
  int updateRunner(Block block, Campaign& campaign, FlagTable& variables);
  // The start, end or fail block run to its end with the shared talk scene.
  void runToEnd(Block block, Campaign* campaign, FlagTable& variables);
  // One frame of the main script with the shared talk scene.
  int updateMain(Campaign& campaign, FlagTable& variables);
  void drawMain();
  void clearTalk();
  void drawTalk();
  void drawAndUpdateTalk();

private:
  int mCommandCounts[blockCount] = {};
};

#endif
