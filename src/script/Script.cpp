/*
 * Turns nml elements into lists of command objects and steps them across frames. Script::update
 * lends its commands a context, advances scene, talk and windows, and steps the root block once
 * when nothing is pending. ScriptBlock::step runs commands until one waits, yields or ends the
 * block; stepNested turns that result back into a command state, so an end climbs through
 * enclosing blocks while a break stops at one. Commands reach the context through the require
 * functions, which halt when a part is absent.
 */
#include "script/Script.h"

#include "file/nml/NmlElement.h"
#include "render/SceneRenderer.h"
#include "script/ScriptCommands.h"
#include "script/talk/TalkScene.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <string>

namespace ScriptStuff {

// Declared [[noreturn]], so HALT must not return here: the require functions dereference their
// pointer right after this call.
void haltCommand(const MyString& where, std::string_view command, std::string_view what) {
  const MyString message = where + ": command \"" + MyString(command) + "\": " + MyString(what);
  HALT(message.c_str());
}

} // namespace ScriptStuff

// --- ScriptBlock ---

void ScriptBlock::build(const NmlElement& element, const ScriptStuff::BuildContext& context) {
  // This destroys the old commands, so a command must not rebuild or clear the block that is
  // executing it.
  clear();
  mPath = context.path;
  // A root block has depth 0, so depth 32 still builds and 33 halts. The 32 in the message is
  // plain text and has to change together with maxNesting.
  if (context.depth > ScriptStuff::maxNesting) {
    const MyString message =
        "script \"" + mPath + "\": if branches and run files nest deeper than 32" + " (does a run file run itself?)";
    HALT(message.c_str());
  }
  mCommands.reserve(static_cast<std::size_t>(element.totalChildCount()));
  for (const NmlElement* child = element.firstChild(); child; child = child->nextInDocument()) {
    ScriptStuff::Command* command = ScriptStuff::createCommand(*child, context);
    if (!command) {
      if (ScriptStuff::isCommandName(child->name())) {
        // A command whose layer never registered it is the program's fault.
        const MyString message = "script \"" + mPath + "\": \"" + child->name() +
                                 "\" is a command of a layer that has not registered it (" + child->describe() + ")";
        HALT(message.c_str());
      }
      // An element that is no command leaves an empty entry: the block ends
      // there, and the commands after it never run.
      GameLib::cout << "script \"" << mPath.c_str() << "\": \"" << child->name().c_str()
                    << "\" is no script command; the block ends there (" << child->describe().c_str() << ")"
                    << GameLib::endl;
    }
    // Storing the null too keeps indices equal to child positions: the third child is command 2 in
    // step's message.
    mCommands.emplace_back(command);
  }
}

// The document is destroyed on return, so commands must copy what they need from their elements. A
// caller that passes its own depth keeps the nesting count running across files.
void ScriptBlock::load(const char* path, int depth) {
  NmlElement document;
  document.load(path);
  build(document, ScriptStuff::BuildContext{MyString(path), depth});
}

void ScriptBlock::clear() {
  mCommands.clear();
  mIndex = -1;
}

// If commands 0 and 1 return SCRIPT_NEXT and 2 returns SCRIPT_WAIT, one call runs all three and
// returns 0 with the index at 2; the next call executes command 2 again.
int ScriptBlock::step(Script& script) {
  if (mIndex < 0) {
    mIndex = 0;
  }
  for (;;) {
    // The range test must come first, as the null test indexes the vector. An empty block finishes
    // at once, and a caller that steps a finished block again restarts it.
    if (mIndex >= commandCount() || !mCommands[static_cast<std::size_t>(mIndex)]) {
      mIndex = -1;
      return 1;
    }
    const int result = mCommands[static_cast<std::size_t>(mIndex)]->execute(script);
    switch (result) {
    case SCRIPT_WAIT:
      return 0;
    case SCRIPT_NEXT:
      ++mIndex;
      break;
    case SCRIPT_END:
      mIndex = -1;
      return 2;
    case SCRIPT_YIELD:
      // Advancing before the return keeps the command from running twice. When the last command
      // yields, the index equals the count and the block reports its finish only at the next step.
      ++mIndex;
      return 0;
    case SCRIPT_BREAK:
      mIndex = -1;
      return 1;
    default: {
      // A command that returned another value would run again for ever.
      const MyString message = "script \"" + mPath + "\": command " + std::to_string(mIndex) + " returned " +
                               std::to_string(result) + ", no script state";
      HALT(message.c_str());
    }
    }
  }
}

// Results 0 and 2 pass through because they equal SCRIPT_WAIT and SCRIPT_END. A yield inside the
// nested block also arrives as 0: the outer block stays on this command while the inner index has
// already moved on.
int ScriptBlock::stepNested(Script& script) {
  const int result = step(script);
  switch (result) {
  case 0:
  case 2:
    return result;
  case 1:
    return SCRIPT_NEXT;
  default:
    GameLib::halt("src\\script\\script", 218, "\"WRONG SCRIPTSTATE\"");
  }
}

// --- Script ---

Script::Script() {
  mFade.init(fadeFrames);
  mFade.setTarget(1.f);
}

void Script::clear() {
  mBlock.clear();
  mScene.clear();
  mDialogs.clear();
  mFade.init(fadeFrames);
  // The target 0 straight after init sets the starting value, and the target 1 then starts the
  // rise. With the second call alone the screen would be visible at once, as in the constructor.
  mFade.setTarget(0.f);
  mFade.setTarget(1.f);
  setContext(nullptr, nullptr, nullptr);
}

void Script::build(const NmlElement& element) {
  mBlock.build(element, ScriptStuff::BuildContext{element.sourceName(), 0});
}

void Script::setContext(Campaign* campaign, FlagTable* variables, TalkScene* talk) {
  mCampaign = campaign;
  mVariables = variables;
  mTalk = talk;
}

int Script::update(Campaign* campaign, FlagTable* variables, TalkScene* talk) {
  setContext(campaign, variables, talk);
  mScene.draw();
  mScene.update();
  if (talk) {
    talk->draw();
  }
  // Stays 0 while a window or the talk is pending, just as for a waiting command. The && below
  // keeps the talk from advancing until the windows are done.
  int result = 0;
  // The talk waits for the message windows, the block for both.
  if (mDialogs.updateMessages() == 1 && (!talk || talk->update() != 0)) {
    result = mBlock.step(*this);
  }
  // Coming after the step, this lets a fade command take effect in the same frame; it also runs
  // while the block is held back.
  Services::require<SceneRenderer>().fade(mFade);
  setContext(nullptr, nullptr, nullptr);
  return result;
}

void Script::draw() const {
  mScene.draw();
  const float value = mFade.value();
  if (value < 1.f) {
    SceneRenderer& renderer = Services::require<SceneRenderer>();
    // Multiplying keeps a brightness already set: 0.8 with the fade at 0.5 gives 0.4.
    renderer.setBrightness(renderer.brightness() * value);
  }
}

void Script::runToEnd(Campaign* campaign, FlagTable* variables, TalkScene* talk) {
  setContext(campaign, variables, talk);
  for (int steps = 0;; ++steps) {
    // Checked before stepping, so exactly maxStepsToEnd steps are allowed. Waits and yields both
    // use them up, and since windows, talk and fade are not advanced here, a command waiting on
    // one of those ends in this halt.
    if (steps >= maxStepsToEnd) {
      const MyString message = "script \"" + mBlock.path() +
                               "\" still waits after 100000 steps: a script run to its end cannot wait for input"
                               " or a window";
      HALT(message.c_str());
    }
    if (mBlock.step(*this) != 0) {
      break;
    }
  }
  setContext(nullptr, nullptr, nullptr);
}

Campaign& Script::requireCampaign(const MyString& path, std::string_view command) const {
  if (!mCampaign) {
    ScriptStuff::haltCommand(path, command, "needs a campaign");
  }
  return *mCampaign;
}

FlagTable& Script::requireVariables(const MyString& path, std::string_view command) const {
  if (!mVariables) {
    ScriptStuff::haltCommand(path, command, "needs a variable scope");
  }
  return *mVariables;
}

TalkScene& Script::requireTalk(const MyString& path, std::string_view command) const {
  if (!mTalk) {
    ScriptStuff::haltCommand(path, command, "needs a talk scene");
  }
  return *mTalk;
}
