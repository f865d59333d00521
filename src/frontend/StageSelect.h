#ifndef QM_FRONTEND_STAGESELECT_H
#define QM_FRONTEND_STAGESELECT_H

// The stage and difficulty choice of the intermission.

class Stage;

class StageSelect {
public:
  virtual ~StageSelect() = default;

  // The stage on the stage window's cursor when chosen, else null.
  virtual const Stage* selectedStage() const;
  // 0 for an extra stage, else the chosen difficulty 0 to 4.
  virtual int selectedDifficulty() const;
};

#endif
