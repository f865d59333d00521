#ifndef QM_APP_ROOTSEQUENCE_H
#define QM_APP_ROOTSEQUENCE_H

// The top of the game flow: the title until the player starts a game, then
// the campaign; the reset button or the script command "reset" goes back to
// the title.

#include <memory>

class Campaign;
class Title;

class RootSequence {
public:
  static constexpr const char* serviceName = "RootSequence";

  RootSequence();
  ~RootSequence();
  RootSequence(const RootSequence&) = delete;
  RootSequence& operator=(const RootSequence&) = delete;

  // One logic pass of the flow; 1 means quit the game, 0 go on.
  int update();
  // Back to the title at the next update.
  void requestReset() { mResetRequested = true; }

  int count() const { return mCount; }
  Campaign* campaign() const { return mCampaign.get(); }
  Title* title() const { return mTitle.get(); }

private:
  int mCount = 0;
  std::unique_ptr<Campaign> mCampaign;
  std::unique_ptr<Title> mTitle;
  bool mResetRequested = false;
};

#endif
