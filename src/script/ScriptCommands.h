#ifndef QM_SCRIPT_SCRIPTCOMMANDS_H
#define QM_SCRIPT_SCRIPTCOMMANDS_H

// The script commands' factory. An element's name is compared with this
// list, in this order, and the first match builds the command:
//
//   end break if run let increase           control (ControlCommands.h)
//   reset                                   the app layer's (back to the title)
//   talk initializeTalk                     control
//   confirm dialog numberDialog             windows (ScreenCommands.h)
//   changeBGM sleep waitKey log message
//   fadeIn fadeOut                          control
//   sceneAddContainer sceneAddObject
//   sceneDestroyObject saveDialog           windows and scene
//   createParty createEnemy createGenerator
//   createPlayer createEggUnit              the battle's (battle/script/)
//   shop develop                            the front end's (its screens)
//   missionComplete missionFailed
//   getArticle                              the battle's
//
// The script layer builds the rest. The higher layers register theirs at
// start-up (registerCommand): "reset" the app layer, the battle commands
// the battle layer, "shop" and "develop" the front end.

#include "script/Script.h"

#include <memory>
#include <string_view>

class NmlElement;

namespace ScriptStuff {

using CommandFactory = Command* (*)(const NmlElement& element, const BuildContext& context);

// The command for the element, or null when its name is none of the list or
// its layer has not registered it.
Command* createCommand(const NmlElement& element, const BuildContext& context);
// Gives a name of the list that a higher layer provides its factory. The
// same factory again changes nothing; another name, or another factory for
// a name that has one, halts (a program error).
void registerCommand(std::string_view name, CommandFactory factory);
// True when the list holds the name (isRegistered: and has its factory).
bool isCommandName(std::string_view name);
bool isRegistered(std::string_view name);

// A screen a command opens and runs until the player leaves it (the shop,
// the development screen).
class CommandScreen {
public:
  virtual ~CommandScreen() = default;
  // One frame of input and drawing; true once the player has left.
  virtual bool update(Script& script) = 0;
};

// A command that opens its screen at its first execution, updates it every
// frame and deletes it when it is left: 0 while it is open, then 1. Run
// again, it opens a new screen.
class ScreenCommand : public Command {
public:
  int execute(Script& script) final;

protected:
  virtual CommandScreen* openScreen(Script& script) = 0;

private:
  std::unique_ptr<CommandScreen> mScreen;
};

} // namespace ScriptStuff

#endif
