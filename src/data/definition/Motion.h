#ifndef QM_DATA_DEFINITION_MOTION_H
#define QM_DATA_DEFINITION_MOTION_H

// A motion: a short timed behaviour played on a unit (a knock-back, a
// stun, a recoil): a displacement and a rotation along curves, and periods
// of faint and invincibility. Arts records, weapon recoils and the player
// record hold motions; named ones are the members of "arc/data/motion.txt".
//
//   motion{ time 30[,20];          frames: one value for every difficulty,
//                                  or EASY and NORMAL, then HARD and above
//           faint{true 10; false 20;}   boolean tracks (see BoolTrack);
//           invincible{true;}           absent: constant false
//           position{...} randomAngle 30;   a Curve2 in the frame of the
//                                           motion's angle, and its spread
//           rotate{...} }          a Curve of degrees
//   motion{ name knockBack; }      only a name: a copy of that member of the
//                                  motion list (empty when it has none)
//
// Curves and tracks are authored for the NORMAL length; a runner plays them
// faster or slower at the other difficulties.

#include "render/animation/BoolTrack.h"
#include "render/time/Curve.h"

class NmlElement;

class Motion {
public:
  Motion();

  void read(const NmlElement& element);
  // A member of the motion list: only a name is its own name there, and so
  // an empty motion rather than a copy of itself.
  static void readListMember(Motion& motion, const NmlElement& member);

  int time[5] = {0, 0, 0, 0, 0}; // frames by difficulty (0 EASY .. 4 PARAISO)
  BoolTrack faint;
  BoolTrack invincible;
  Curve2 position;
  Curve rotate;
  float randomAngle = 0.f;
  // No track with segments and no curve: only the constant faint and
  // invincible values act, through a runner's timers.
  bool plain = true;

private:
  void readContent(const NmlElement& element);
};

#endif
