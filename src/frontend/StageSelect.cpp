#include "frontend/StageSelect.h"

const Stage* StageSelect::selectedStage() const { return nullptr; }

int StageSelect::selectedDifficulty() const { return 0; }
