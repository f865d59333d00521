#ifndef QM_SCRIPT_TALK_TALKCOMMANDS_H
#define QM_SCRIPT_TALK_TALKCOMMANDS_H

// The commands of a talk, built from the children of a script's talk{}
// element or of a talk guide's block, and run once each by a talk scene's
// queue. execute returns 1 to go on with the next queued command in the
// same frame, 0 to stop this frame's run (the next command runs once every
// chara and telop has finished again). A command keeps only what it read,
// so one command may sit in several queues at once.
//
//   waitUpdate;                    setActive{value bool;}
//   createChara{face f; position p; reverse bool;}   reverse: x < 0
//   removeChara{chara c;}          (without chara: every chara)
//   setCharaPosition{chara c; position p;}   addCharaPosition{chara c; x n;}
//   setCharaReverse{chara c; reverse bool;}
//   createMessage{chara face; message text; hold; releaseOldMessage; auto;
//                 wait;}           (true, true, false, true)
//   releaseMessage{chara c;}       setFace{face f; chara c;}
//   addAnimation{chara c; animation a;}      releaseAnimation{chara c;}
//   createMargin;  removeMargin;
//   createTelop{message text; hold; auto; wait; position bottom|center;}
//   releaseTelop;                  setWallpaper{name n;}
//
// A position is three values: right|left|bottomRight|bottomLeft and a slot
// n (x = 273 - 56n or 56n - 273, y = -127 or -300), or x and y; then the
// draw order. Charas are named by the "chara" of their face definition
// (createMessage's "chara" names a face definition). A command on a chara
// that is not on stage does nothing; a face or animation the face files
// lack, and another telop position, halt naming the file and the name when
// the command is built. A child that is no talk command is left out (one
// debug line).

#include "util/container/MyString.h"
#include "util/container/SharedPtr.h"

#include "GameLib/Math/Vector2.h"

#include <vector>

class NmlElement;
class TalkScene;

namespace TalkStuff {

class Command {
public:
  virtual ~Command() = default;
  virtual int execute(TalkScene& scene) = 0;
};

// The command of an element, or null when its name is no talk command.
Command* createCommand(const NmlElement& element);

class CommandList {
public:
  CommandList() = default;
  // The commands of the element's children, in order.
  explicit CommandList(const NmlElement& element);

  int count() const { return static_cast<int>(mCommands.size()); }
  bool isEmpty() const { return mCommands.empty(); }
  const SharedPtr<Command>& at(int i) const { return mCommands[static_cast<std::size_t>(i)]; }

private:
  std::vector<SharedPtr<Command>> mCommands;
};

// A face position: the bottom centre of the face and the draw order.
struct FacePosition {
  GameLib::Math::Vector2 point;
  int order = 0;
};
// Reads the attribute "position" of the element (fewer than three values
// halt naming the file).
FacePosition readFacePosition(const NmlElement& element);

} // namespace TalkStuff

#endif
