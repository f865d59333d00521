#include "data/definition/Shell.h"

#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"

#include <algorithm>
#include <cstdint>

namespace {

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

void readFlagSetChild(const NmlElement& element, const char* name, FlagSetPair& out) {
  if (element.childCount(name) > 0) {
    out.read(*element.child(name));
  }
}

void readPlayer(const NmlElement& element, Shell::PlayerRecord& record) {
  const MyString& type = RecordReading::requiredText(element, "type");
  if (type == "nero") {
    record.charaType = 0;
  } else if (type == "mabe") {
    record.charaType = 1;
  } else if (type == "vidra") {
    record.charaType = 3;
  } else if (type == "sorel") {
    record.charaType = 4;
  } else {
    RecordReading::haltAt(element, "player type \"" + type + "\" is none of nero, mabe, vidra, sorel");
  }
  record.moveSpeed = element.attribute("moveSpeed")->getFloat(0) * 1.5f;
  record.coefficientHP = element.attribute("coefficientHP")->getFloat(0);
  element.child("changeEffect"); // required; its arts are read by the battle
  record.bombEnergyCapacity = element.attribute("bombEnergyCapacity")->getInt(0);
}

} // namespace

void FlagSetPair::read(const NmlElement& element) {
  mask[0] = mask[1] = 0;
  for (const FlagBit& bit : flagBits) {
    if (element.attributeCount(bit.name) > 0) {
      mask[0] |= bit.side0;
      mask[1] |= bit.side1;
    }
  }
}

void Shell::read(const NmlElement& member) {
  mName = RecordReading::requiredText(member, "name");
  const NmlAttribute* model = member.attribute("model");
  const MyString container = RecordReading::requiredText(member, "model");
  if (container == "none") {
    mModelContainer.clear();
  } else {
    mModelContainer = container;
    if (const NmlValue* name = model->value(1)) {
      mModelName = name->text;
    }
  }
  readFlagSetChild(member, "collideTarget", mCollideTarget);
  if (member.childCount("collideTarget") > 0) {
    readFlagSetChild(member, "reactTarget", mReactTarget);
    readFlagSetChild(member, "boundTarget", mBoundTarget);
  }
  readFlagSetChild(member, "flag", mFlag);

  if (member.childCount("ghost") > 0) {
    mClassKind = Ghost;
  } else if (member.childCount("arts") > 0) {
    mClassKind = Arts;
  } else if (member.childCount("player") > 0) {
    mClassKind = Player;
    mPlayer = std::make_unique<PlayerRecord>();
    readPlayer(*member.child("player"), *mPlayer);
  } else if (member.childCount("passiveObject") > 0) {
    mClassKind = PassiveObject;
  } else {
    mClassKind = EffectOnly;
    return;
  }

  if (member.childCount("weak") > 0) {
    mWeak.read(*member.child("weak"));
    if (member.attributeCount("HP") > 0) {
      const NmlAttribute* hp = member.attribute("HP");
      mHP = hp->getInt(0);
      if (hp->valueCount() == 2) {
        const MyString& word = hp->value(1)->text;
        if (word == "const") {
          mHPConst = true;
        } else if (word == "notConst") {
          mHPConst = false;
        }
      }
    }
    if (member.attributeCount("defense") > 0) {
      const NmlAttribute* defense = member.attribute("defense");
      mDefense[0] = defense->getInt(0);
      mDefense[1] = defense->getInt(1);
      mDefense[2] = std::min(mDefense[0], mDefense[1]);
    }
    mHyperArmor = RecordReading::optionalBool(member, "hyperArmor", false);
  }
}

int Shell::hpPercent(int difficulty, int level) {
  const int row = std::clamp(difficulty, 0, 4);
  const int column = std::clamp(level, 1, 5) - 1;
  return hpTable[row][column];
}

int Shell::scaledHP(const Shell& shell, int difficulty, int level, int bonus) {
  std::int64_t value = shell.mHP;
  if (!shell.mHPConst) {
    value = value * hpPercent(difficulty, level) / 100;
  }
  value += bonus;
  return static_cast<int>(std::clamp<std::int64_t>(value, 1, INT32_MAX));
}
