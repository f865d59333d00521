#ifndef QM_FRONTEND_INTERMISSION_H
#define QM_FRONTEND_INTERMISSION_H

// The screen between battles; it ends when a stage has been chosen.

class Campaign;
class StageSelect;

class Intermission {
public:
  explicit Intermission(Campaign& campaign);
  virtual ~Intermission();
  Intermission(const Intermission&) = delete;
  Intermission& operator=(const Intermission&) = delete;

  // 1 when a stage has been chosen in the stage select.
  virtual int update();
  // Read by the campaign after a 1.
  virtual StageSelect* stageSelect();

protected:
  Campaign* mCampaign;
};

#endif
