#include "app/ScriptRegistration.h"

#include "app/RootSequence.h"
#include "battle/script/BattleCommands.h"
#include "battle/script/BattleFunctions.h"
#include "frontend/ScriptScreens.h"
#include "script/ScriptCommands.h"
#include "util/service/Services.h"

namespace ScriptStuff {

// Asks the root sequence to go back to the title at its next update, and
// waits there: the campaign and this script are deleted then.
class Reset : public Command {
public:
  Reset(const NmlElement&, const BuildContext&) {}
  int execute(Script&) override {
    Services::require<RootSequence>().requestReset();
    return SCRIPT_WAIT;
  }
};

} // namespace ScriptStuff

void registerScriptExtensions() {
  ScriptStuff::registerCommand(
      "reset", [](const NmlElement& element, const ScriptStuff::BuildContext& context) -> ScriptStuff::Command* {
        return new ScriptStuff::Reset(element, context);
      });
  ScriptStuff::registerBattleCommands();
  ExpressionStuff::registerBattleFunctions();
  registerFrontEndScriptCommands();
}
