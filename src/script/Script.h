#ifndef QM_SCRIPT_SCRIPT_H
#define QM_SCRIPT_SCRIPT_H

// The script interpreter. A script is an nml file (or element) whose child
// elements are commands (ScriptCommands.h), run one after another across
// frames. Each command's execute returns a ScriptState:
//
//   0 SCRIPT_WAIT   not finished: stay on it, stop for this frame
//   1 SCRIPT_NEXT   finished: run the next command in the same frame
//   2 SCRIPT_END    the whole script ends now (through every enclosing block)
//   3 SCRIPT_YIELD  finished: advance, but stop for this frame
//   4 SCRIPT_BREAK  leave the block being stepped (an if branch, a run file)
//
// A block step returns 0 (waiting), 1 (the block finished: it ran past its
// last command, reached the empty entry of an element that is no command,
// or met SCRIPT_BREAK) or 2 (SCRIPT_END met). A Script carries
// what its commands show: a scene set, pending message windows and a fade;
// while it is updated or run to its end it also holds its context (the
// campaign, the variable scope and the talk scene), null otherwise.

#include "render/container/SceneSet.h"
#include "render/time/Tween.h"
#include "util/container/MyString.h"
#include "widget/Dialogs.h"

#include <memory>
#include <string_view>
#include <vector>

class Campaign;
class FlagTable;
class NmlElement;
class Script;
class TalkScene;

enum ScriptState : int {
  SCRIPT_WAIT = 0,
  SCRIPT_NEXT = 1,
  SCRIPT_END = 2,
  SCRIPT_YIELD = 3,
  SCRIPT_BREAK = 4,
};

namespace ScriptStuff {

// The deepest nesting of if branches and run files; deeper halts (a run
// file that runs itself).
constexpr int maxNesting = 32;

// Where a block is built: the file its commands come from (for messages)
// and how many if branches and run files enclose it.
struct BuildContext {
  MyString path;
  int depth = 0;

  BuildContext nested() const { return BuildContext{path, depth + 1}; }
  // Where a command's element stands ("FILE, line L, column C"), which the
  // command keeps for its messages; the file alone when that is unknown.
  MyString where(const NmlElement& element) const;
};

class Command {
public:
  virtual ~Command() = default;
  virtual int execute(Script& script) = 0;
};

// Halts with "WHERE: command "name": what" (WHERE as BuildContext::where).
[[noreturn]] void haltCommand(const MyString& where, std::string_view command, std::string_view what);

} // namespace ScriptStuff

class ScriptBlock {
public:
  ScriptBlock() = default;
  ~ScriptBlock() { clear(); }
  ScriptBlock(const ScriptBlock&) = delete;
  ScriptBlock& operator=(const ScriptBlock&) = delete;

  // Clears the block and builds one command per child element of element.
  // A child that is no command becomes an empty entry, which ends the block
  // when it is reached (one debug line names the script and the element);
  // nesting deeper than maxNesting halts naming the script.
  void build(const NmlElement& element, const ScriptStuff::BuildContext& context);
  // Reads the file (strictly) and builds the block from its root.
  void load(const char* path, int depth = 0);
  // Every command deleted, index -1.
  void clear();

  // Runs commands from the index: 0 (a command waits or yielded), 1 (the
  // block finished or broke) or 2 (the script ends). An idle block starts
  // again from its first command.
  int step(Script& script);
  // A nested block's step as a command result: 0, 1 (SCRIPT_NEXT) or 2.
  int stepNested(Script& script);

  // The command to run next; -1 while idle.
  int index() const { return mIndex; }
  bool isIdle() const { return mIndex < 0; }
  int commandCount() const { return static_cast<int>(mCommands.size()); }
  const MyString& path() const { return mPath; }

private:
  std::vector<std::unique_ptr<ScriptStuff::Command>> mCommands;
  int mIndex = -1;
  MyString mPath;
};

class Script {
public:
  static constexpr float fadeFrames = 32.f;
  // The most block steps runToEnd takes; a script still waiting then halts.
  static constexpr int maxStepsToEnd = 100000;

  // Empty block, empty scene and dialogs, fully visible, no context.
  Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Block, scene and dialogs emptied; the fade at 0 rising to 1 over 32
  // frames; no context.
  void clear();
  void load(const char* path) { mBlock.load(path); }
  void build(const NmlElement& element);

  // One frame: the scene drawn and updated, the talk drawn; when no message
  // window is pending and the talk has played out, one block step (its
  // result is returned; 0 otherwise); then the fade is applied and advanced.
  int update(Campaign* campaign, FlagTable* variables, TalkScene* talk);
  // The scene, and the screen darkened by the fade while it is below 1 (the
  // fade does not advance).
  void draw() const;
  // Steps the block until it stops waiting, with nothing drawn or updated
  // between steps. Halts naming the script after maxStepsToEnd steps.
  void runToEnd(Campaign* campaign, FlagTable* variables, TalkScene* talk);

  ScriptBlock& block() { return mBlock; }
  const ScriptBlock& block() const { return mBlock; }
  SceneSet& scene() { return mScene; }
  const SceneSet& scene() const { return mScene; }
  WindowList& dialogs() { return mDialogs; }
  Tween& fade() { return mFade; }
  const Tween& fade() const { return mFade; }

  // The context (null outside update and runToEnd).
  Campaign* campaign() const { return mCampaign; }
  FlagTable* variables() const { return mVariables; }
  TalkScene* talk() const { return mTalk; }
  // The context's part a command needs; halts naming the command and the
  // script when it is missing.
  Campaign& requireCampaign(const MyString& path, std::string_view command) const;
  FlagTable& requireVariables(const MyString& path, std::string_view command) const;
  TalkScene& requireTalk(const MyString& path, std::string_view command) const;

private:
  void setContext(Campaign* campaign, FlagTable* variables, TalkScene* talk);

  ScriptBlock mBlock;
  SceneSet mScene;
  WindowList mDialogs;
  Tween mFade;
  Campaign* mCampaign = nullptr;
  FlagTable* mVariables = nullptr;
  TalkScene* mTalk = nullptr;
};

#endif
