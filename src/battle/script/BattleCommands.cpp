/*
 * Turns script elements into commands that act on the campaign's current battle. A constructor
 * reads its element once and keeps the values; execute applies them to whichever battle it finds
 * at that moment and returns SCRIPT_NEXT. What depends on the battle, such as map points, is
 * therefore checked in execute and not at build. registerBattleCommands ties the script names to
 * the factories that build the commands.
 */
#include "battle/script/BattleCommands.h"

#include "battle/Battle.h"
#include "battle/unit/Chara.h"
#include "battle/unit/Generator.h"
#include "data/SystemData.h"
#include "data/campaign/Campaign.h"
#include "data/definition/DefinitionReading.h"
#include "data/record/BattleSpoils.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "script/ScriptCommands.h"
#include "util/service/Services.h"

#include <string>

namespace ScriptStuff {

namespace {

const Shell* shellOf(const NmlElement& element) {
  return DefinitionReading::optionalShell(*element.attribute("shell"), RecordReading::requiredText(element, "shell"));
}

int requiredInt(const NmlElement& element, const char* key) { return element.attribute(key)->getInt(0); }

// The campaign's current battle; without one the command halts naming
// itself and where it stands.
Battle& requireBattle(Script& script, const MyString& where, const char* command) {
  // A null campaign and a campaign without a battle end in the same halt, so a caller that gets
  // past this call may dereference script.campaign() as well.
  Battle* battle = script.campaign() ? script.campaign()->battle() : nullptr;
  if (!battle) {
    haltCommand(where, command, "needs a battle, and the campaign has none");
  }
  return *battle;
}

// Before a command places something at a point: a point the map lacks
// halts naming the command's line.
void requirePoint(const Battle& battle, int point, const MyString& where, const char* command) {
  if (!battle.map().hasPoint(point)) {
    haltCommand(where, command, "the map has no point " + std::to_string(point));
  }
}

// Serves the classes whose constructor takes just the element and the context. CreateUnit also
// needs a side, which is why it has two factories of its own. The new command is handed to the
// caller; nothing here keeps or deletes it.
template <class T>
Command* make(const NmlElement& element, const BuildContext& context) {
  return new T(element, context);
}

Command* makeParty(const NmlElement& element, const BuildContext& context) {
  return new CreateUnit(element, context, 0);
}

Command* makeEnemy(const NmlElement& element, const BuildContext& context) {
  return new CreateUnit(element, context, 1);
}

} // namespace

void registerBattleCommands() {
  registerCommand("createParty", &makeParty);
  registerCommand("createEnemy", &makeEnemy);
  registerCommand("createGenerator", &make<CreateGenerator>);
  registerCommand("createPlayer", &make<CreatePlayer>);
  registerCommand("createEggUnit", &make<CreateEggUnit>);
  registerCommand("missionComplete", &make<MissionComplete>);
  registerCommand("missionFailed", &make<MissionFailed>);
  registerCommand("getArticle", &make<GetArticle>);
}

// --- createParty, createEnemy ---

CreateUnit::CreateUnit(const NmlElement& element, const BuildContext& context, int side)
  : mShell(shellOf(element)), mSide(side), mPoint(requiredInt(element, "position")),
    mNumber(requiredInt(element, "number")), mName(RecordReading::optionalText(element, "name")),
    mNonActiveLimit(RecordReading::optionalInt(element, "nonActiveLimit", 0)),
    mAlarmAbility(RecordReading::optionalBool(element, "alarmAbility", false)),
    mHP(RecordReading::optionalInt(element, "HP", 0)), mDrawHP(RecordReading::optionalBool(element, "drawHP", false)),
    mHasAngle(element.attributeCount("angle") > 0), mAngle(DefinitionReading::optionalFloat(element, "angle", 0.f)),
    mWhere(context.where(element)) {}

// The battle is required before the Shell is looked at, so a missing battle halts even a command
// that would create nothing.
int CreateUnit::execute(Script& script) {
  const char* command = mSide == 0 ? "createParty" : "createEnemy";
  Battle& battle = requireBattle(script, mWhere, command);
  if (!mShell) {
    return SCRIPT_NEXT;
  }
  // With a number of 0 or less the loop makes no unit, so the point need not exist.
  if (mNumber > 0) {
    requirePoint(battle, mPoint, mWhere, command);
  }
  for (int i = 0; i < mNumber; ++i) {
    // mHasAngle keeps a written angle of 0 apart from a missing one: the first is used as it is,
    // the second turns the unit to the centre.
    Unit* unit = mHasAngle ? battle.createUnitAtPoint(*mShell, mSide, mHP, mPoint, mAngle)
                           : battle.createUnitAtPointFacingCentre(*mShell, mSide, mHP, mPoint);
    // One failed creation does not stop the others: with number 3 and a null second unit, the
    // first and third are still set up.
    if (!unit) {
      continue;
    }
    // Units of one command share its name, so the name may stand for a group.
    if (!mName.empty()) {
      unit->registerName(battle, mName);
    }
    if (mDrawHP) {
      battle.addBoss(*unit);
    }
    // The kind check is what makes the cast valid. Both values must be set after creation, because
    // Chara::init resets them. A left-out nonActiveLimit is 0, and as Chara::update wakes a
    // character once its age exceeds the limit, such a character wakes at age 1.
    if (unit->kind() == Unit::CharaKind) {
      auto& chara = static_cast<UnitStuff::Chara&>(*unit);
      chara.setNonActiveLimit(mNonActiveLimit);
      chara.setAlarmAbility(mAlarmAbility);
    }
  }
  return SCRIPT_NEXT;
}

// --- createGenerator ---

CreateGenerator::CreateGenerator(const NmlElement& element, const BuildContext& context)
  : mPoint(requiredInt(element, "position")), mName(RecordReading::optionalText(element, "name")),
    mWhere(context.where(element)) {
  // The parameters keep their order in the element, and execute adds the members in that same
  // order.
  for (auto parameter = element.children("parameter"); parameter; ++parameter) {
    mParameters.emplace_back();
    mParameters.back().read(*parameter);
  }
}

int CreateGenerator::execute(Script& script) {
  Battle& battle = requireBattle(script, mWhere, "createGenerator");
  requirePoint(battle, mPoint, mWhere, "createGenerator");
  UnitStuff::Generator* generator = battle.createGeneratorAtPoint(mPoint);
  // The stored parameters are only read, so running the command again gives the next generator the
  // same members.
  for (const GeneratorParameter& parameter : mParameters) {
    generator->addMember(parameter);
  }
  if (!mName.empty()) {
    generator->registerName(battle, mName);
  }
  return SCRIPT_NEXT;
}

// --- createPlayer, createEggUnit ---

CreatePlayer::CreatePlayer(const NmlElement& element, const BuildContext& context)
  : mPoint(requiredInt(element, "position")), mWhere(context.where(element)) {}

int CreatePlayer::execute(Script& script) {
  Battle& battle = requireBattle(script, mWhere, "createPlayer");
  requirePoint(battle, mPoint, mWhere, "createPlayer");
  // requireBattle reached the battle through the campaign, so the campaign is not null here.
  battle.createPlayers(*script.campaign(), mPoint);
  return SCRIPT_NEXT;
}

CreateEggUnit::CreateEggUnit(const NmlElement& element, const BuildContext& context)
  : mShell(shellOf(element)), mPoint(requiredInt(element, "position")), mNumber(requiredInt(element, "number")),
    mHasAngle(element.attributeCount("angle") > 0), mAngle(DefinitionReading::optionalFloat(element, "angle", 0.f)),
    mWhere(context.where(element)) {}

int CreateEggUnit::execute(Script& script) {
  Battle& battle = requireBattle(script, mWhere, "createEggUnit");
  if (!mShell) {
    return SCRIPT_NEXT;
  }
  // Unlike in CreateUnit, the point is checked whatever the number is, and the number goes to the
  // battle in one call instead of driving a loop here.
  requirePoint(battle, mPoint, mWhere, "createEggUnit");
  if (mHasAngle) {
    battle.createEggUnit(*mShell, mPoint, mNumber, mAngle);
  } else {
    battle.createEggUnitFacingCentre(*mShell, mPoint, mNumber);
  }
  return SCRIPT_NEXT;
}

// --- missionComplete, missionFailed, getArticle ---

MissionComplete::MissionComplete(const NmlElement& element, const BuildContext& context)
  : mWhere(context.where(element)) {}

int MissionComplete::execute(Script& script) {
  requireBattle(script, mWhere, "missionComplete").missionComplete(*script.campaign());
  return SCRIPT_NEXT;
}

MissionFailed::MissionFailed(const NmlElement& element, const BuildContext& context) : mWhere(context.where(element)) {}

int MissionFailed::execute(Script& script) {
  requireBattle(script, mWhere, "missionFailed").missionFailed(*script.campaign());
  return SCRIPT_NEXT;
}

GetArticle::GetArticle(const NmlElement& element, const BuildContext& context) : mWhere(context.where(element)) {
  const MyString& name = RecordReading::requiredText(element, "article");
  const Database<Article>& articles = Services::require<SystemData>().article;
  // Looked up once at build, so an unknown name halts even if the script never reaches the
  // command, and execute can use mArticle without a test.
  mArticle = articles.get(name.c_str());
  if (!mArticle) {
    haltCommand(mWhere, "getArticle", "no article \"" + name + "\" in " + articles.path());
  }
}

int GetArticle::execute(Script& script) {
  // Goes into the battle's spoils and not into the campaign's bag, which lets BattleResult still
  // tell whether the article is new.
  requireBattle(script, mWhere, "getArticle").spoils().addArticle(*mArticle);
  return SCRIPT_NEXT;
}

} // namespace ScriptStuff
