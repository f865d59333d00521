#ifndef QM_SCRIPT_SCRIPTRUNNER_H
#define QM_SCRIPT_SCRIPTRUNNER_H

// A talk scene followed by a script: the story scenes of a campaign (its
// prologue, the intermission's story scripts). The script's talk commands
// play on the runner's own talk scene.

#include "script/Script.h"
#include "script/talk/TalkScene.h"

#include <string>

class Campaign;
class NmlElement;

class ScriptRunner {
public:
  ScriptRunner();
  // As above, then load.
  explicit ScriptRunner(const char* path);
  // The script first, then the talk scene.
  virtual ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Script and talk scene cleared, then the script read from the file.
  void load(const char* path);
  // The same from an element already in memory.
  void loadElement(const NmlElement& element);
  // One logic pass of the script with the campaign and its variables; true
  // when the script finished or ended (the owner then deletes the runner).
  virtual bool update(Campaign& campaign);

  const std::string& path() const { return mPath; }
  TalkScene& talk() { return mTalk; }
  Script& script() { return mScript; }

protected:
  std::string mPath;

private:
  // Declared first: the script goes before the talk scene it plays on.
  TalkScene mTalk;
  Script mScript;
};

#endif
