/*
 * Keeps a command count for each block and runs no script: updateRunner returns 1 at once, ending
 * its block, and updateMain returns 0.
 */
#include "battle/StageScripts.h"

#include "file/nml/NmlElement.h"

void StageScripts::clear() {
  for (int& count : mCommandCounts) {
    count = 0;
  }
}

void StageScripts::clearBlock(Block block) { mCommandCounts[block] = 0; }

// Replaces the old count; the element itself is not kept.
void StageScripts::build(Block block, const NmlElement& element) { mCommandCounts[block] = element.totalChildCount(); }

int StageScripts::updateRunner(Block, Campaign&, FlagTable&) { return 1; }

void StageScripts::runToEnd(Block, Campaign*, FlagTable&) {}

int StageScripts::updateMain(Campaign&, FlagTable&) { return 0; }

void StageScripts::drawMain() {}

void StageScripts::clearTalk() {}

void StageScripts::drawTalk() {}

void StageScripts::drawAndUpdateTalk() {}
