/*
 * Owns the title and the campaign and steps one of them per pass. A started game replaces the
 * title; when neither is left, the next title is made.
 */
#include "app/RootSequence.h"
#include "util/service/Services.h"

#include "app/GameFlow.h"
#include "app/ScreenFactory.h"
#include "data/campaign/Campaign.h"
#include "frontend/Title.h"
#include "input/InputState.h"

RootSequence::RootSequence() { mTitle.reset(ScreenFactory::current().createTitle()); }

RootSequence::~RootSequence() {
  // Explicit, because the members' own destruction would take the title first.
  mCampaign.reset();
  mTitle.reset();
}

int RootSequence::update() {
  mCount += 1;
  if (InputState* input = Services::find<InputState>()) {
    if (input->player(-1).isTriggered(InputButton::reset)) {
      mResetRequested = true;
    }
  }
  if (mResetRequested) {
    // Back to the title; the game in progress is not saved.
    mResetRequested = false;
    // With both gone, control falls through to the end of this pass, which makes the new title at
    // once.
    mCampaign.reset();
    mTitle.reset();
  }

  if (mTitle) {
    if (mTitle->update() != 1) {
      return 0;
    }
    switch (mTitle->choice()) {
    case Title::Play: {
      auto campaign = std::make_unique<Campaign>();
      campaign->setFlow(std::make_unique<GameFlow>());
      if (mTitle->startGame(*campaign) != Title::Start::ready) {
        // The chosen slot did not load: that campaign goes, the title stays.
        return 0;
      }
      mCampaign = std::move(campaign);
      mTitle.reset();
      return 0;
    }
    case Title::Quit:
      return 1;
    default:
      // Neither title nor campaign is left, so the next pass makes a new title.
      mTitle.reset();
      return 0;
    }
  }
  if (mCampaign) {
    mCampaign->update();
    return 0;
  }
  mTitle.reset(ScreenFactory::current().createTitle());
  return 0;
}
