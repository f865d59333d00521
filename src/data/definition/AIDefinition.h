#ifndef QM_DATA_DEFINITION_AIDEFINITION_H
#define QM_DATA_DEFINITION_AIDEFINITION_H

// The AI of a computer-controlled character: the "ghost" element of its
// Shell. Each frame the character takes the first thread whose distance,
// angle and line-of-sight conditions hold, and follows the command of that
// thread's own time.
//
//   ghost{ speed 2[,const|notConst];                    x 1.5 map units/frame
//          action{ thread{ range min,max;               from the target's edge
//                          angle x | min,max;           degrees, default ±180
//                          checkAttackLine;             needs a clear line
//                          command{...}... }... } }     at most eight threads
//   command{ time frames; arts{...}
//            move degrees;          turns the move from the target direction;
//                                   only with it: moveVector{...} (a Curve2 of
//                                   {forward, sideways} speed factors by age,
//                                   default 1,0) and keepAttackLine or
//                                   keepAngle (default: along the route)
//            bindCommand{ time frames; command{...}... } }

#include "data/definition/Arts.h"
#include "render/time/Curve.h"

#include <vector>

class NmlElement;
struct AICommand;

// Commands in order; their times are stored as running end times (each
// command's time plus those before it), so the last is the list's length.
class AICommandList {
public:
  // One command per "command" child, in order.
  void read(const NmlElement& element);

  // The command at time t of the list's cycle: the only one; else the first
  // whose end time is above t modulo the length (the first when none is,
  // or when the length is 0). A list without commands gives none.
  const AICommand* at(int t) const;

  int count() const;
  const AICommand& command(int i) const;
  int length() const;

private:
  std::vector<AICommand> mCommands;
};

struct AICommand {
  enum MoveMode : int {
    KeepAttackLine = 0, // straight at the target
    AlongRoute = 1,
    KeepAngle = 2, // along the current facing
  };

  AICommand();
  void read(const NmlElement& element);

  int time = 0; // running end time once in a list
  bool move = false;
  float moveAngle = 0.f; // degrees the move is turned from the target direction
  Curve2 moveVector;     // {forward, sideways} speed factors by the character's age
  int mode = AlongRoute;
  Arts arts;
  // With "bindCommand": the list followed instead of the threads for
  // boundTime frames (a list without commands moves along the route and
  // fires nothing).
  bool bindsCommands = false;
  AICommandList boundList;
  int boundTime = 0;
};

// Defined here, once AICommand is complete: a vector's members need it.
inline int AICommandList::count() const { return static_cast<int>(mCommands.size()); }
inline const AICommand& AICommandList::command(int i) const {
  return mCommands[static_cast<std::size_t>(i)];
}

struct AIThread {
  void read(const NmlElement& element);

  float rangeMin = 0.f;
  float rangeMax = 0.f;
  float angleMin = -180.f;
  float angleMax = 180.f;
  bool checkAttackLine = false;
  AICommandList commands;
};

class AIDefinition {
public:
  // A character counts the frames of each thread in eight counters.
  static constexpr int threadCountMax = 8;

  void read(const NmlElement& element);
  // The speed at a difficulty: above NORMAL a speed that is not const gains
  // 0.1 per difficulty step.
  float speedAt(int difficulty) const;

  std::vector<AIThread> threads;
  float speed = 0.f; // the file value x 1.5
  bool speedConst = false;
};

#endif
