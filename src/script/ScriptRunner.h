#ifndef QM_SCRIPT_SCRIPTRUNNER_H
#define QM_SCRIPT_SCRIPTRUNNER_H

// A talk scene followed by a script: the story scenes of a campaign.

#include <string>

class Campaign;

class ScriptRunner {
public:
  ScriptRunner();
  // As above, then load.
  explicit ScriptRunner(const char* path);
  virtual ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void load(const char* path);
  // One logic pass of the script with the campaign and its variables; true
  // when the script is over (the owner then deletes the runner).
  virtual bool update(Campaign& campaign);

  const std::string& path() const { return mPath; }

protected:
  std::string mPath;
};

#endif
