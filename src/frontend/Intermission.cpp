#include "frontend/Intermission.h"

#include "GameLib/GameLib.h"

Intermission::Intermission(Campaign& campaign) : mCampaign(&campaign) {}

Intermission::~Intermission() = default;

int Intermission::update() { HALT("the intermission is not part of this build yet"); }

StageSelect* Intermission::stageSelect() { return nullptr; }
