/*
 * Implements script commands as objects whose execute may be called many times. The return code
 * tells the script whether to go on, wait on this command or yield. If, Run and Sleep keep their
 * progress in members between calls, and If and Sleep clear it when they finish, so the same
 * object can run again in a loop. Commands that need a campaign, variables or a talk scene fetch
 * them through the script at each execution, passing mWhere for the message.
 */
#include "script/ControlCommands.h"

#include "data/campaign/Campaign.h"
#include "data/variable/FlagTable.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "input/InputState.h"
#include "script/talk/TalkScene.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <string>

namespace ScriptStuff {

// For log{battle won;} the attribute's name is "battle", so only that word is returned.
MyString firstStatementText(const NmlElement& element) {
  const NmlAttribute* first = element.firstAttribute();
  return first ? first->name() : MyString();
}

// --- if ---

If::If(const NmlElement& element, const BuildContext& context) {
  // The attribute count picks the form: if{hp; sleep{value 3;}} has one attribute, "hp", and its
  // child is a command, while if{hp{...} else{...}} has none and its children are branches.
  const int attributes = element.totalAttributeCount();
  if (attributes == 1) {
    // One branch: the condition is "expression" or the bare statement, the
    // commands are the element's children.
    MyString condition;
    // Kept beside the condition so that the expression's origin points at the statement it was
    // really taken from.
    const NmlAttribute* source = element.firstAttribute();
    if (element.attributeCount("expression") > 0) {
      condition = RecordReading::requiredText(element, "expression");
      source = element.attribute("expression");
    } else {
      condition = source->name();
    }
    mConditions.emplace_back();
    mConditions.back().setOrigin(source->location());
    mConditions.back().parse(condition);
    mBlocks.push_back(std::make_unique<ScriptBlock>());
    mBlocks.back()->build(element, context.nested());
  } else if (attributes == 0) {
    // One branch per child, named by its condition; "else" is always true.
    for (const NmlElement* child = element.firstChild(); child; child = child->nextInDocument()) {
      // A condition and a block are added together, so index i names the same branch in both
      // vectors.
      mConditions.emplace_back();
      // Since execute takes the first true condition, a branch written after "else" is never
      // reached.
      if (child->name() == "else") {
        mConditions.back().setTrue();
      } else {
        mConditions.back().setOrigin(child->location());
        mConditions.back().parse(child->name());
      }
      mBlocks.push_back(std::make_unique<ScriptBlock>());
      mBlocks.back()->build(*child, context.nested());
    }
  } else {
    GameLib::cout << element.describe() << ": an if with " << attributes << " attributes has no branch and does nothing"
                  << GameLib::endl;
  }
}

int If::execute(Script& script) {
  // Conditions are only evaluated while no branch is running. A block that takes several frames
  // therefore finishes even if it changes the variables that chose it.
  if (!mRunning) {
    for (std::size_t i = 0; i < mConditions.size(); ++i) {
      if (mConditions[i].evaluate(script.campaign(), script.variables()) != 0) {
        mRunning = mBlocks[i].get();
        break;
      }
    }
    if (!mRunning) {
      return SCRIPT_NEXT;
    }
  }
  // The block's own result is passed up, so a wait, break or end inside the branch reaches the
  // enclosing script.
  const int result = mRunning->stepNested(script);
  // An idle block has finished; clearing the pointer makes the next execution choose a branch
  // afresh. mRunning only borrows from mBlocks.
  if (mRunning->isIdle()) {
    mRunning = nullptr;
  }
  return result;
}

// --- run ---

Run::Run(const NmlElement& element, const BuildContext& context)
  : mPath(RecordReading::requiredText(element, "path")), mDepth(context.depth + 1) {}

// The file is loaded at the first execution, not when the command is built, so a run that is never
// reached loads nothing. The block is then kept for later executions. It gets a depth one greater
// than that of the block holding this command.
int Run::execute(Script& script) {
  if (!mBlock) {
    mBlock = std::make_unique<ScriptBlock>();
    mBlock->load(mPath.c_str(), mDepth);
  }
  return mBlock->stepNested(script);
}

// --- let, increase ---

Let::Let(const NmlElement& element, const BuildContext& context) : Let(element, context, true) {}

// Shared by let and increase, which differ in whether "value" may be left out: increase{name v;}
// uses the true expression and so adds 1.
Let::Let(const NmlElement& element, const BuildContext& context, bool valueRequired)
  : mName(RecordReading::requiredText(element, "name")), mWhere(context.where(element)),
    mCommand(valueRequired ? "let" : "increase") {
  if (valueRequired || element.attributeCount("value") > 0) {
    mValue.setOrigin(element.attribute("value")->location());
    mValue.parse(RecordReading::requiredText(element, "value"));
  } else {
    mValue.setTrue();
  }
}

// Looks the variable up by name each time and returns a reference into the script's table, so an
// assignment to the result changes the variable itself.
int& Let::variable(Script& script) const {
  int* value = script.requireVariables(mWhere, mCommand).findIntegerOrNull(mName);
  if (!value) {
    haltCommand(mWhere, mCommand, "no integer variable \"" + mName + "\" is declared");
  }
  return *value;
}

int Let::execute(Script& script) {
  // The expression is evaluated before the variable is looked up, so no reference into the table
  // is held during evaluation.
  const int value = mValue.evaluate(script.campaign(), script.variables());
  variable(script) = value;
  return SCRIPT_NEXT;
}

Increase::Increase(const NmlElement& element, const BuildContext& context) : Let(element, context, false) {}

// The sum is formed in unsigned arithmetic because signed overflow is undefined: 2147483647 plus 1
// becomes -2147483648. Negative values still subtract, 5 plus -2 giving 3.
int Increase::execute(Script& script) {
  const int value = mValue.evaluate(script.campaign(), script.variables());
  int& target = variable(script);
  // Wraps to 32 bits like the expressions' arithmetic.
  target = static_cast<int>(static_cast<unsigned>(target) + static_cast<unsigned>(value));
  return SCRIPT_NEXT;
}

// --- talk ---

Talk::Talk(const NmlElement& element, const BuildContext& context)
  : mCommands(element), mWhere(context.where(element)) {}

// Only queues the commands; the script yields here instead of going straight on to its next
// command.
int Talk::execute(Script& script) {
  script.requireTalk(mWhere, "talk").enqueue(mCommands);
  return SCRIPT_YIELD;
}

InitializeTalk::InitializeTalk(const NmlElement& element, const BuildContext& context)
  : mWhere(context.where(element)) {}

// Goes straight on, so a talk command that follows queues onto the emptied scene.
int InitializeTalk::execute(Script& script) {
  script.requireTalk(mWhere, "initializeTalk").clear();
  return SCRIPT_NEXT;
}

// --- music, waiting, log, messages, fades ---

ChangeBGM::ChangeBGM(const NmlElement& element, const BuildContext& context)
  : mName(RecordReading::requiredText(element, "name")), mWhere(context.where(element)) {}

int ChangeBGM::execute(Script& script) {
  script.requireCampaign(mWhere, "changeBGM").changeBGM(mName);
  return SCRIPT_NEXT;
}

Sleep::Sleep(const NmlElement& element, const BuildContext&) : mValue(element.attribute("value")->getInt(0)) {}

// Counts its own executions: with value 3 the first two wait and the third goes on. A value of 1
// or less does not wait at all.
int Sleep::execute(Script&) {
  mCounter += 1;
  if (mCounter < mValue) {
    return SCRIPT_WAIT;
  }
  // Reset so that a sleep inside a loop waits its full time on each pass.
  mCounter = 0;
  return SCRIPT_NEXT;
}

// "key" may be repeated; each number is checked here so that execute can pass it to isTriggered
// without a test.
WaitKey::WaitKey(const NmlElement& element, const BuildContext&) {
  for (auto key = element.attributes("key"); key; ++key) {
    const int button = key->getInt(0);
    if (button < 0 || button >= InputButton::count) {
      const MyString message = key->describe() + ": key " + std::to_string(button) + " is no button (0 to 17)";
      HALT(message.c_str());
    }
    mButtons.push_back(button);
  }
}

// Any one of the listed buttons is enough.
int WaitKey::execute(Script&) {
  const PlayerInput& input = Services::require<InputState>().player(-1);
  for (const int button : mButtons) {
    if (input.isTriggered(button)) {
      return SCRIPT_NEXT;
    }
  }
  return SCRIPT_WAIT;
}

Log::Log(const NmlElement& element, const BuildContext& context)
  : mText(firstStatementText(element)), mWhere(context.where(element)) {}

int Log::execute(Script& script) {
  script.requireCampaign(mWhere, "log").appendLog(mText);
  return SCRIPT_NEXT;
}

Message::Message(const NmlElement& element, const BuildContext&) : mText(firstStatementText(element)) {}

// The text is handed to the script's dialogs, so this command keeps no window or progress of its
// own.
int Message::execute(Script& script) {
  script.dialogs().addMessage(mText.c_str());
  return SCRIPT_YIELD;
}

// Only sets the target, 1 for in and 0 for out, and goes on at once. A script that should pause
// during the fade needs a sleep after it.
int FadeIn::execute(Script& script) {
  script.fade().setTarget(1.f);
  return SCRIPT_NEXT;
}

int FadeOut::execute(Script& script) {
  script.fade().setTarget(0.f);
  return SCRIPT_NEXT;
}

} // namespace ScriptStuff
