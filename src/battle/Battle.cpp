#include "battle/Battle.h"

#include "data/definition/Stage.h"

#include "GameLib/GameLib.h"

#include <string>

namespace {
[[noreturn]] void notBuilt(const Stage& stage) {
  const std::string message = "stage \"" + stage.name() + "\": stage play is not part of this build yet";
  HALT(message.c_str());
}
} // namespace

Battle::Battle(const Stage& stage, int* difficulty) : mStage(&stage), mDifficulty(difficulty) {}

Battle::~Battle() = default;

void Battle::start(Campaign&) { notBuilt(*mStage); }

int Battle::update(Campaign&) { notBuilt(*mStage); }

int Battle::frameCount() const { return 0; }

int Battle::bombCount() const { return 0; }
