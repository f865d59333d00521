// Reading the stage file "arc/data/stage/" + file + ".txt":
//
//   field NAME;              required: a battlefield of the battlefield list
//                            (read only while the map is empty: a retry keeps it)
//   level 1..5;              required: scales unit HP, indexes the spoils roll
//   drop NAME;               required: a table of the drop list (a name the
//                            list lacks: no stage drop table, one debug line)
//   skipEpilogue false;      optional (true): the epilogue may be skipped
//   upgrade EXPRESSION;      optional: upgrade mode from its first nonzero frame
//   define{...}              required: the battle's variables (as flag.txt)
//   prologue{...}            required: talk before the fight
//   start{...}               required: run to its end when play begins
//   script{...}              required: run every play frame
//   epilogue{...}            required: talk after a won fight
//   end{...}, fail{...}      optional: run to their end on complete or failure
//   sceneUnit{shell NAME,weight;...}   optional: what callSceneUnit units spawn
//                            (a Shell the list lacks: an entry that spawns
//                            nothing, one debug line)

#include "battle/Battle.h"

#include "data/SystemData.h"
#include "data/definition/Battlefield.h"
#include "data/definition/Stage.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <string>

namespace {

[[noreturn]] void haltAt(const NmlAttribute& attribute, const std::string& what) {
  const std::string message = attribute.describe() + ": " + what;
  HALT(message.c_str());
}

// The first value of a required attribute (a missing value halts).
const MyString& firstText(const NmlAttribute& attribute) {
  if (attribute.valueCount() < 1) {
    const MyString message = attribute.describe() + ": a value is required";
    HALT(message.c_str());
  }
  return attribute.value(0)->text;
}

} // namespace

void Battle::loadStage() {
  reset();
  const std::string& path = mStage->file();
  NmlElement root;
  root.load(path.c_str());
  SystemData& systemData = Services::require<SystemData>();
  if (mMap->width() * mMap->height() == 0) {
    const NmlAttribute& field = *root.attribute("field");
    const MyString& name = firstText(field);
    const Battlefield* battlefield = systemData.battlefield.get(name.c_str());
    if (!battlefield) {
      haltAt(field, "the field \"" + name + "\" is not in " + systemData.battlefield.path());
    }
    mMap->load(*battlefield);
    if (battlefield->hasBackground()) {
      mMap->scene().loadFile(battlefield->background().c_str());
    }
  }
  const Math::Rectangle bounds = mMap->bounds();
  mWorld->setGrid(bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y, 25.f, 25.f);

  const NmlAttribute& level = *root.attribute("level");
  mLevel = level.getInt(0);
  if (mLevel < 1 || mLevel > 5) {
    haltAt(level, "level " + std::to_string(mLevel) + " is outside 1 to 5");
  }
  const MyString& drop = firstText(*root.attribute("drop"));
  mDropTable = systemData.drop.get(drop.c_str());
  if (!mDropTable) {
    GameLib::cout << path << ": the drop table \"" << drop.c_str() << "\" is not in " << systemData.drop.path()
                  << "; the battle has no stage drop table" << GameLib::endl;
  }
  mFlags.redeclare(*root.child("define"));
  mPrologueRunner.script().clear();
  mPrologueRunner.talk().clear();
  mPrologueRunner.script().build(*root.child("prologue"));
  mStartScript.build(*root.child("start"));
  if (root.childCount("end") > 0) {
    mEndScript.build(*root.child("end"));
  }
  mMainScript.build(*root.child("script"));
  mEpilogueRunner.script().clear();
  mEpilogueRunner.talk().clear();
  mEpilogueRunner.script().build(*root.child("epilogue"));
  if (root.childCount("sceneUnit") > 0) {
    readSceneUnits(*root.child("sceneUnit"));
  }
  if (root.childCount("fail") > 0) {
    mFailScript.build(*root.child("fail"));
  }
  if (root.attributeCount("skipEpilogue") > 0) {
    mSkipEpilogue = root.attribute("skipEpilogue")->getBool(0);
  }
  if (root.attributeCount("upgrade") > 0) {
    mUpgrade.setOrigin(root.attribute("upgrade")->location());
    mUpgrade.parse(firstText(*root.attribute("upgrade")));
  }
}

void Battle::readSceneUnits(const NmlElement& element) {
  mSceneUnits.clear();
  const int count = element.attributeCount("shell");
  mSceneUnits.shells.reserve(static_cast<std::size_t>(count));
  mSceneUnits.weights.reset(count);
  Database<Shell>& shells = Services::require<SystemData>().shell;
  for (auto a = element.attributes("shell"); a; ++a) {
    if (a->valueCount() < 2) {
      const MyString message = a->describe() + ": a Shell name and its weight are required";
      HALT(message.c_str());
    }
    const Shell* shell = shells.get(a->value(0)->text.c_str());
    if (!shell) {
      GameLib::cout << a->describe().c_str() << ": the Shell \"" << a->value(0)->text.c_str() << "\" is not in "
                    << shells.path() << "; that entry spawns nothing" << GameLib::endl;
    }
    mSceneUnits.shells.push_back(shell);
    mSceneUnits.weights.add(Nml::toFloat(a->value(1)->text));
  }
}
