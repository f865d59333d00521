#ifndef QM_BATTLE_SCRIPT_BATTLECOMMANDS_H
#define QM_BATTLE_SCRIPT_BATTLECOMMANDS_H

// The script commands that act on the campaign's current battle (the one
// its flow holds, Campaign::battle). Each halts naming itself and the
// script when the campaign has no battle. "position" is a map point number;
// a point the map lacks halts naming the command's line.
//
//   createParty{shell s; position p; number n; name; nonActiveLimit;
//               alarmAbility; HP; drawHP; angle;}          side 0
//   createEnemy{...}                                       side 1
//   createGenerator{position p; name; parameter{...}...}   a side-1 generator
//   createPlayer{position p;}
//   createEggUnit{shell s; position p; number n; angle;}
//   missionComplete;  missionFailed;
//   getArticle{article a;}                                 one piece to the spoils
//
// A Shell the list lacks creates nothing (one debug line when the command is
// built); an article the list lacks halts when the command is built.

#include "data/definition/Article.h"
#include "script/Script.h"

#include <vector>

class Shell;

namespace ScriptStuff {

// Gives the script commands' factory these commands (at start-up; again
// changes nothing).
void registerBattleCommands();

// createParty (side 0) and createEnemy (side 1).
class CreateUnit : public Command {
public:
  CreateUnit(const NmlElement& element, const BuildContext& context, int side);
  int execute(Script& script) override;

private:
  const Shell* mShell;
  int mSide;
  int mPoint;
  int mNumber;
  MyString mName;
  int mNonActiveLimit;
  bool mAlarmAbility;
  int mHP;
  bool mDrawHP;
  bool mHasAngle;
  float mAngle;
  MyString mWhere; // where the command stands, for messages
};

class CreateGenerator : public Command {
public:
  CreateGenerator(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  int mPoint;
  MyString mName;
  std::vector<GeneratorParameter> mParameters;
  MyString mWhere; // where the command stands, for messages
};

class CreatePlayer : public Command {
public:
  CreatePlayer(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  int mPoint;
  MyString mWhere; // where the command stands, for messages
};

class CreateEggUnit : public Command {
public:
  CreateEggUnit(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  const Shell* mShell;
  int mPoint;
  int mNumber;
  bool mHasAngle;
  float mAngle;
  MyString mWhere; // where the command stands, for messages
};

class MissionComplete : public Command {
public:
  MissionComplete(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mWhere; // where the command stands, for messages
};

class MissionFailed : public Command {
public:
  MissionFailed(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mWhere; // where the command stands, for messages
};

class GetArticle : public Command {
public:
  GetArticle(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  const Article* mArticle;
  MyString mWhere; // where the command stands, for messages
};

} // namespace ScriptStuff

#endif
