#ifndef QM_SCRIPT_CONTROLCOMMANDS_H
#define QM_SCRIPT_CONTROLCOMMANDS_H

// The commands that steer a script and reach the campaign: flow (end,
// break, if, run), variables (let, increase), talk, music, waiting (sleep,
// waitKey), the log, message windows and fades. Attributes are read when the
// command is built; expressions are parsed then and evaluated at each
// execution.
//
//   end;  break;
//   if{expression e; ...}  or  if{e; ...}           one branch: the children
//   if{cond1{...} cond2{...} else{...}}            the first true branch
//   run{path p;}                                   a script file as a block
//   let{name v; value e;}  increase{name v; value e;}   (value: 1)
//   talk{createChara{...} ...}                     talk commands, queued
//   initializeTalk;  changeBGM{name n;}  sleep{value frames;}
//   waitKey{key button; ...}                       InputButton numbers 0-17
//   log{text;}  message{text;}                     the first statement's name
//   fadeIn;  fadeOut;

#include "data/variable/Expression.h"
#include "script/Script.h"
#include "script/talk/TalkCommands.h"

#include <memory>
#include <vector>

namespace ScriptStuff {

class End : public Command {
public:
  End(const NmlElement&, const BuildContext&) {}
  int execute(Script&) override { return SCRIPT_END; }
};

class Break : public Command {
public:
  Break(const NmlElement&, const BuildContext&) {}
  int execute(Script&) override { return SCRIPT_BREAK; }
};

class If : public Command {
public:
  If(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

  int branchCount() const { return static_cast<int>(mBlocks.size()); }

private:
  std::vector<Expression> mConditions;
  std::vector<std::unique_ptr<ScriptBlock>> mBlocks;
  ScriptBlock* mRunning = nullptr;
};

class Run : public Command {
public:
  Run(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mPath;
  int mDepth;
  std::unique_ptr<ScriptBlock> mBlock;
};

// let (assign) and increase (add).
class Let : public Command {
public:
  Let(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

protected:
  Let(const NmlElement& element, const BuildContext& context, bool valueRequired);
  int& variable(Script& script) const;

  MyString mName;
  Expression mValue;
  MyString mWhere; // where the command stands, for messages
  const char* mCommand;
};

class Increase : public Let {
public:
  Increase(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;
};

class Talk : public Command {
public:
  Talk(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

  const TalkStuff::CommandList& commands() const { return mCommands; }

private:
  TalkStuff::CommandList mCommands;
  MyString mWhere; // where the command stands, for messages
};

class InitializeTalk : public Command {
public:
  InitializeTalk(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mWhere; // where the command stands, for messages
};

class ChangeBGM : public Command {
public:
  ChangeBGM(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mName;
  MyString mWhere; // where the command stands, for messages
};

class Sleep : public Command {
public:
  Sleep(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  int mValue;
  int mCounter = 0;
};

class WaitKey : public Command {
public:
  WaitKey(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  std::vector<int> mButtons;
};

class Log : public Command {
public:
  Log(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mText;
  MyString mWhere; // where the command stands, for messages
};

class Message : public Command {
public:
  Message(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mText;
};

class FadeIn : public Command {
public:
  FadeIn(const NmlElement&, const BuildContext&) {}
  int execute(Script& script) override;
};

class FadeOut : public Command {
public:
  FadeOut(const NmlElement&, const BuildContext&) {}
  int execute(Script& script) override;
};

// The text of log and message: the name of the element's first attribute
// (the first statement up to its first blank), empty without one.
MyString firstStatementText(const NmlElement& element);

} // namespace ScriptStuff

#endif
