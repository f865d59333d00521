/*
 * Reads a Shell record with its optional parts, scales its numbers by difficulty and level, and
 * hands out the masks of a side. Shell::read first takes what the different sorts of Shell share,
 * then the one part that says which sort it is, then combat values, some of which need a weak
 * child or a flag. It ends with the check that appearing cannot create the same Shell without end.
 * Later steps rest on earlier ones: the attack is read only if the flag masks are already filled,
 * and the check follows the appear effect just read.
 */
#include "data/definition/Shell.h"

#include "data/SystemData.h"
#include "data/definition/DefinitionReading.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "render/container/FoldingContainer.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using DefinitionReading::optionalFloat;
using DefinitionReading::optionalWord;

namespace {

// A flag word and its bit for each of two sides. Party and enemy words swap their bits between the
// sides, so one record serves a unit on either; the other words have the same bit twice.
struct FlagBit {
  const char* name;
  int side0;
  int side1;
};

constexpr FlagBit flagBits[] = {
    {"partyUnit", 0x1, 0x2},
    {"enemyUnit", 0x2, 0x1},
    {"partyShot", 0x4, 0x8},
    {"enemyShot", 0x8, 0x4},
    {"commonKillExplode", 0x10, 0x10},
    {"player", 0x20, 0x20},
    {"wall", 0x40, 0x40},
    {"article", 0x80, 0x80},
    {"breakObject", 0x100, 0x100},
    {"partyBreakShot", 0x200, 0x400},
    {"enemyBreakShot", 0x400, 0x200},
    {"chip", 0x800, 0x800},
};

// Percentages by difficulty (EASY, NORMAL, HARD; INFERNO and PARAISO repeat
// HARD) and level 1 to 5.
constexpr int hpTable[5][5] = {
    {50, 75, 100, 125, 150},   {100, 150, 200, 250, 300}, {300, 400, 500, 600, 700},
    {300, 400, 500, 600, 700}, {300, 400, 500, 600, 700},
};
constexpr int childAttackTable[5][5] = {
    {50, 75, 100, 125, 150},   {100, 150, 200, 250, 300}, {300, 350, 400, 450, 500},
    {300, 350, 400, 450, 500}, {300, 350, 400, 450, 500},
};

// Arguments out of range take the nearest entry: level 0 counts as level 1, difficulty 7 as 4.
int percentOf(const int (&table)[5][5], int difficulty, int level) {
  return table[std::clamp(difficulty, 0, 4)][std::clamp(level, 1, 5) - 1];
}

// An absent child leaves out untouched, here and in the two other optional child readers of this
// namespace.
void readFlagSetChild(const NmlElement& element, const char* key, FlagSetPair& out) {
  if (element.childCount(key) > 0) {
    out.read(*element.child(key));
  }
}

void readArtsChild(const NmlElement& element, const char* key, Arts& out) {
  if (element.childCount(key) > 0) {
    out.read(*element.child(key));
  }
}

// "value[,const|notConst]": the value, and the second word sets the flag.
void readValueWithConst(const NmlElement& element, const char* key, int& value, bool& isConst) {
  // Without the key both the value and the flag stay as they are; with a value alone, or with
  // another second word, only the value changes.
  if (element.attributeCount(key) == 0) {
    return;
  }
  const NmlAttribute* attribute = element.attribute(key);
  value = attribute->getInt(0);
  if (attribute->valueCount() == 2) {
    const MyString& word = attribute->value(1)->text;
    if (word == "const") {
      isConst = true;
    } else if (word == "notConst") {
      isConst = false;
    }
  }
}

// A required Curve child.
void readCurve(const NmlElement& element, const char* key, Curve& out) { out.read(*element.child(key)); }

void readOptionalCurve(const NmlElement& element, const char* key, Curve& out) {
  if (element.childCount(key) > 0) {
    out.read(*element.child(key));
  }
}

} // namespace

// Builds both masks afresh from the words present. With partyUnit and enemyShot, mask[0] is 0x1 |
// 0x8 = 0x9 and mask[1] is 0x2 | 0x4 = 0x6, the same pair seen from the other side.
void FlagSetPair::read(const NmlElement& element) {
  mask[0] = mask[1] = 0;
  for (const FlagBit& bit : flagBits) {
    if (element.attributeCount(bit.name) > 0) {
      mask[0] |= bit.side0;
      mask[1] |= bit.side1;
    }
  }
}

// A read makes at most one of the five parts: the first child found, in the order tested here,
// wins and the others are ignored. With none of them the pointers stay as they were.
void ShotRecord::read(const NmlElement& element) {
  if (element.childCount("homing") > 0) {
    const NmlElement& e = *element.child("homing");
    homing = std::make_unique<Homing>();
    readCurve(e, "position", homing->position);
    readCurve(e, "rotateSpeed", homing->rotateSpeed);
  } else if (element.childCount("reflect") > 0) {
    const NmlElement& e = *element.child("reflect");
    reflect = std::make_unique<Reflect>();
    readCurve(e, "position", reflect->position);
    readOptionalCurve(e, "rotate", reflect->rotate);
    reflect->number = RecordReading::optionalInt(e, "number", 0);
  } else if (element.childCount("crawl") > 0) {
    const NmlElement& e = *element.child("crawl");
    crawl = std::make_unique<Crawl>();
    readCurve(e, "position", crawl->position);
    readOptionalCurve(e, "rotate", crawl->rotate);
  } else if (element.childCount("laser") > 0) {
    const NmlElement& e = *element.child("laser");
    laser = std::make_unique<Laser>();
    laser->collide.read(*e.child("collide"));
    readCurve(e, "length", laser->length);
    if (e.attributeCount("impactEffect") > 0) {
      laser->impactEffect = DefinitionReading::optionalShell(*e.attribute("impactEffect"),
                                                             RecordReading::requiredText(e, "impactEffect"));
    }
  } else if (element.childCount("curveLaser") > 0) {
    const NmlElement& e = *element.child("curveLaser");
    curveLaser = std::make_unique<CurveLaser>();
    curveLaser->position.read(*e.child("position"));
    curveLaser->arts.read(*e.child("arts"));
    curveLaser->expand = RecordReading::optionalBool(e, "expand", true);
  }
}

void PlayerRecord::read(const NmlElement& element) {
  // False for an absent word as well as for an unknown one, so either charaType is set by this
  // read or the read halts. It takes 0, 1, 3 or 4, never 2.
  if (!optionalWord(element, "type", {{"nero", 0}, {"mabe", 1}, {"vidra", 3}, {"sorel", 4}}, charaType)) {
    const MyString& type = RecordReading::requiredText(element, "type");
    RecordReading::haltAt(element, "the Shell \"" + DefinitionReading::memberNameOf(element) +
                                       "\" has the player type \"" + type + "\", none of nero, mabe, vidra, sorel");
  }
  motions.resize(static_cast<std::size_t>(element.childCount("motion")));
  int i = 0;
  for (auto m = element.children("motion"); m; ++m, ++i) {
    motions[static_cast<std::size_t>(i)].read(*m);
    if (m->attributeCount("name") > 0) {
      const MyString& motionName = RecordReading::requiredText(*m, "name");
      // Drops an earlier entry of that name, so that a repeated name leads to the last motion that
      // has it. Motions without a name are kept in the vector too, but motion() cannot find them.
      motionNames.removeByName(motionName);
      motionNames.insert(motionName, i);
    }
  }
  moveSpeed = element.attribute("moveSpeed")->getFloat(0) * 1.5f;
  coefficientHP = element.attribute("coefficientHP")->getFloat(0);
  changeEffect.read(*element.child("changeEffect"));
  bombEnergyCapacity = element.attribute("bombEnergyCapacity")->getInt(0);
}

// The pointer leads into the motions vector, so it holds only until the record is read again; an
// unknown name gives null.
const Motion* PlayerRecord::motion(std::string_view motionName) const {
  const int* index = motionNames.find(motionName);
  return index ? &motions[static_cast<std::size_t>(*index)] : nullptr;
}

Shell::Shell() = default;
Shell::~Shell() = default;

void Shell::read(const NmlElement& member) {
  name = RecordReading::requiredText(member, "name");
  const NmlAttribute* model = member.attribute("model");
  const MyString& container = RecordReading::requiredText(member, "model");
  // Any name but "none" must be in the container list, or the read halts. The model name is
  // optional, and goes unread for "none".
  if (container != "none") {
    Database<FoldingContainer>& containers = Services::require<SystemData>().foldingContainer;
    modelContainer = containers.get(container.c_str());
    if (!modelContainer) {
      const MyString message = model->describe() + ": the Shell \"" + name + "\" names the container \"" + container +
                               "\", which " + containers.path() + " lacks";
      HALT(message.c_str());
    }
    if (const NmlValue* modelValue = model->value(1)) {
      modelName = modelValue->text;
    }
  }

  if (member.attributeCount("shadowSize") > 0) {
    const MyString& size = RecordReading::requiredText(member, "shadowSize");
    if (size == "medium") {
      shadowSize = 0.625f;
    } else if (size == "verySmall") {
      shadowSize = 0.375f;
    } else if (size == "small") {
      shadowSize = 0.5f;
    } else if (size == "large") {
      shadowSize = 0.75f;
    } else if (size == "xLarge") {
      shadowSize = 1.5f;
    } else {
      // A number counts in 64ths, 1 / 64 being 0.015625: 40 gives 0.625, the same as medium.
      shadowSize = member.attribute("shadowSize")->getFloat(0) * 0.015625f;
    }
  }
  randomRotate = optionalFloat(member, "randomRotate", 0.f);
  vanishIfOut = RecordReading::optionalBool(member, "vanishIfOut", false);
  readArtsChild(member, "appearEffect", appearEffect);

  int staticType = -1;
  if (optionalWord(member, "staticCollideType",
                   {{"land", 0}, {"water", 1}, {"sky", 2}, {"reactableShot", 3}, {"shot", 4}, {"none", 5}},
                   staticType)) {
    // One row for each word value above, so the two orders must change together; the columns are
    // collide, react and bound. A shot differs from a reactableShot only in its react mask of 0.
    constexpr int staticMasks[6][3] = {{15, 15, 0}, {11, 11, 0}, {9, 9, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    staticCollide = staticMasks[staticType][0];
    staticReact = staticMasks[staticType][1];
    staticBound = staticMasks[staticType][2];
  }
  // The react and bound targets count only beside a collide target; without it they are not read.
  if (member.childCount("collideTarget") > 0) {
    collideTarget.read(*member.child("collideTarget"));
    readFlagSetChild(member, "reactTarget", reactTarget);
    readFlagSetChild(member, "boundTarget", boundTarget);
  }
  optionalWord(member, "followParent", {{"none", FollowNone}, {"position", FollowPosition}, {"all", FollowAll}},
               followParent);
  optionalWord(member, "appearPosition",
               {{"ground", AppearOnGround}, {"muzzle", AppearAtMuzzle}, {"child", AppearAtChild}}, appearPosition);
  hasConstAngle = member.attributeCount("constAngle") > 0 && member.attribute("constAngle")->valueCount() > 0;
  constAngle = hasConstAngle ? member.attribute("constAngle")->getFloat(0) : 0.f;
  readFlagSetChild(member, "flag", flag);
  callSceneUnit = RecordReading::optionalBool(member, "callSceneUnit", false);
  gravity = RecordReading::optionalBool(member, "gravity", false);
  if (member.attributeCount("leaveObjectWhenDestroyed") > 0) {
    const MyString word = RecordReading::optionalText(member, "leaveObjectWhenDestroyed");
    leaveObjectWhenDestroyed = word == "true" ? 60 : RecordReading::optionalInt(member, "leaveObjectWhenDestroyed", 0);
  }
  if (member.childCount("drop") > 0) {
    drop = std::make_unique<DropTable>();
    drop->read(*member.child("drop"));
  }
  readArtsChild(member, "vanishEffect", vanishEffect);
  readArtsChild(member, "destroyedEffect", destroyedEffect);
  if (member.childCount("autoChild") > 0) {
    const NmlElement& element = *member.child("autoChild");
    autoChild = std::make_unique<AutoChild>();
    autoChild->track.read(*element.child("bool"));
    autoChild->arts.read(*element.child("arts"));
  }

  // The first of the four children found decides the sort; the rest go unread.
  if (member.childCount("ghost") > 0) {
    ghost = std::make_unique<AIDefinition>();
    ghost->read(*member.child("ghost"));
  } else if (member.childCount("arts") > 0) {
    arts = std::make_unique<ShotRecord>();
    arts->read(*member.child("arts"));
  } else if (member.childCount("player") > 0) {
    player = std::make_unique<PlayerRecord>();
    player->read(*member.child("player"));
  } else if (member.childCount("passiveObject") > 0) {
    passiveObject = true;
  } else {
    // None of the four: the combat values below are skipped, but the appear effect read above can
    // still form a cycle, so the check runs on this path too.
    checkAppearChain(member);
    return;
  }

  if (member.childCount("weak") > 0) {
    weak.read(*member.child("weak"));
    readValueWithConst(member, "HP", HP, hpConst);
    if (member.attributeCount("defense") > 0) {
      const NmlAttribute* values = member.attribute("defense");
      defense[0] = values->getInt(0);
      defense[1] = values->getInt(1);
      // The third entry is the lower of the two given: 30,10 stores 10.
      defense[2] = std::min(defense[0], defense[1]);
    }
    hyperArmor = RecordReading::optionalBool(member, "hyperArmor", false);
    readArtsChild(member, "damageEffect", damageEffect);
  }
  // Relies on the flag child read above. Each word of the flag table sets a bit for both sides, so
  // testing one mask is enough.
  if (flag.mask[0] != 0) {
    if (member.attributeCount("attack") > 0) {
      const NmlAttribute* values = member.attribute("attack");
      optionalWord(member, "attack", {{"normal", NormalAttack}, {"common", CommonAttack}, {"multi", MultiAttack}},
                   attackKind);
      // The amount counts only when exactly two values are given; a kind alone has an attack of 0.
      attack = values->valueCount() == 2 ? values->getInt(1) : 0;
    }
    readArtsChild(member, "hitEffect", hitEffect);
  }
  DefinitionReading::optionalVector3(member, "muzzlePosition", muzzlePosition);
  readValueWithConst(member, "childAttackRank", childAttackRank, childAttackConst);
  checkAppearChain(member);
}

// A unit places itself and fires its appear effect at once; a member with
// no delay is created in the same call, and so on. A chain that comes back
// to the Shell would never end. Records still unread have no members, so
// the walk from the Shell read last finds every cycle.
void Shell::checkAppearChain(const NmlElement& member) const {
  if (!makesUnit()) {
    return;
  }
  // pending is the stack of Shells still to visit, and seen holds those ever put on it. The latter
  // ends the walk when it meets a cycle that does not pass through this Shell.
  std::vector<const Shell*> pending{this};
  std::vector<const Shell*> seen{this};
  while (!pending.empty()) {
    const Shell* current = pending.back();
    pending.pop_back();
    for (const ArtsMember& child : current->appearEffect.members) {
      // A delay ends the chain here, as that member is not created in the same call.
      if (child.delay != 0 || !child.shell->makesUnit()) {
        continue;
      }
      // Tested before seen, which holds this Shell from the start and would hide the cycle.
      if (child.shell == this) {
        const MyString message =
            member.describe() + ", \"appearEffect\": the Shell \"" + name + "\" creates itself again as it appears" +
            (current == this ? MyString() : " (through \"" + current->name + "\")") + "; give the member a delay";
        HALT(message.c_str());
      }
      if (std::find(seen.begin(), seen.end(), child.shell) == seen.end()) {
        seen.push_back(child.shell);
        pending.push_back(child.shell);
      }
    }
  }
}

int Shell::hpPercent(int difficulty, int level) { return percentOf(hpTable, difficulty, level); }

int Shell::childAttackPercent(int difficulty, int level) { return percentOf(childAttackTable, difficulty, level); }

// The bonus comes on top unscaled, also for a const HP. HP 30 at NORMAL, level 2, is 30 * 150 /
// 100 = 45, plus the bonus. The product is taken in 64 bits so that it cannot overflow, and the
// result is at least 1, so a small HP cut by a percentage does not end at 0.
int Shell::scaledHP(const Shell& shell, int difficulty, int level, int bonus) {
  std::int64_t value = shell.HP;
  if (!shell.hpConst) {
    value = value * hpPercent(difficulty, level) / 100;
  }
  value += bonus;
  return static_cast<int>(std::clamp<std::int64_t>(value, 1, INT32_MAX));
}

int Shell::scaledChildAttackRank(const Shell& shell, int difficulty, int level) {
  const std::int64_t value = shell.childAttackRank;
  // A rank of 0 stays 0: the clamp below would raise it to 1.
  if (shell.childAttackConst || value == 0) {
    return static_cast<int>(value);
  }
  const std::int64_t scaled = value * childAttackPercent(difficulty, level) / 100;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, 1, INT32_MAX));
}

Model* Shell::model() const { return modelContainer ? modelContainer->model(modelName) : nullptr; }

// The first four masks depend on the side; the three static ones are the same for both.
ShellMasks Shell::masksFor(int side) const {
  ShellMasks masks;
  masks.group = flag.forSide(side);
  masks.collide = collideTarget.forSide(side);
  masks.react = reactTarget.forSide(side);
  masks.bound = boundTarget.forSide(side);
  masks.staticCollide = staticCollide;
  masks.staticReact = staticReact;
  masks.staticBound = staticBound;
  return masks;
}
