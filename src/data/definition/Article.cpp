/*
 * Reads an item and its optional weapon or generator part from a parsed element, and works out a
 * generator's member limit by level. Article::read fills the common fields and then creates at
 * most one of the two parts, so a null pointer tells callers that the item lacks it. A weapon in
 * turn reads its ranks, each with its arts, attack values and recoil.
 */
#include "data/definition/Article.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "data/definition/DefinitionReading.h"
#include "data/definition/Shell.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"
#include "util/text/StringUtil.h"

void WeaponRank::read(const NmlElement& element) {
  // Sized from the same child name the loop walks, which keeps i within the vector.
  arts.resize(static_cast<std::size_t>(element.childCount("arts")));
  std::size_t i = 0;
  for (auto a = element.children("arts"); a; ++a) {
    arts[i++].read(*a);
  }
  const NmlAttribute* values = element.attribute("attack");
  const int count = values->valueCount();
  for (int d = 0; d < 5; ++d) {
    // A single value 3 fills all five difficulties, five values map one to one, and three values
    // would give 0 throughout.
    attack[d] = count == 1 ? values->getInt(0) : count == 5 ? values->getInt(d) : 0;
  }
  if (element.childCount("recoil") > 0) {
    recoil.read(*element.child("recoil"));
  }
}

void Weapon::read(const NmlElement& element) {
  ranks.clear();
  chargeEffects.clear();
  // Without rank children the weapon element itself is read as the only rank, so code using ranks
  // finds at least one in either case.
  if (element.childCount("rank") == 0) {
    charge = false;
    ranks.resize(1);
    ranks.front().read(element);
  } else {
    charge = true;
    ranks.resize(static_cast<std::size_t>(element.childCount("rank")));
    std::size_t i = 0;
    for (auto r = element.children("rank"); r; ++r) {
      ranks[i++].read(*r);
    }
    chargeEffects.resize(static_cast<std::size_t>(element.childCount("chargeEffect")));
    // Reset because the rank loop above has used the same counter.
    i = 0;
    for (auto c = element.children("chargeEffect"); c; ++c) {
      chargeEffects[i++].read(*c);
    }
  }
  reload = element.attribute("reload")->getInt(0);
  interval = element.attribute("interval")->getInt(0);
  number = element.attribute("number")->getInt(0);
  const MyString& userName = RecordReading::requiredText(element, "user");
  // A user that matches neither name gives -1 and does not stop the reading.
  user = userName == "ネロ"_sj ? 0 : userName == "マベ"_sj ? 1 : -1;
}

void GeneratorParameter::read(const NmlElement& element) {
  shell = DefinitionReading::optionalShell(*element.attribute("shell"), RecordReading::requiredText(element, "shell"));
  generateInterval = element.attribute("generateInterval")->getInt(0);
  generateNumber = element.attribute("generateNumber")->getInt(0);
  unitNumberMax = element.attribute("unitNumberMax")->getInt(0);
  nonActiveLimit = RecordReading::optionalInt(element, "nonActiveLimit", 0);
}

// For a generateNumber of 30, levels 0 to 3 give 3, 6, 15 and 30, and each further level adds 2:
// level 4 gives 30 + 8 - 6 = 32. Integer division can give 0 for small numbers, as 9 does at level
// 0.
int GeneratorParameter::levelNumber(int level) const {
  const int n = generateNumber;
  if (n <= 0 || level < 0) {
    return 0;
  }
  // Wider than int so that the sum for a high level cannot overflow before the clamp at the end.
  long long result = 0;
  switch (level) {
  case 0:
    result = n / 10;
    break;
  case 1:
    result = n / 5;
    break;
  case 2:
    result = n / 2;
    break;
  case 3:
    result = n;
    break;
  default:
    result = static_cast<long long>(n) + 2LL * level - 6;
    break;
  }
  if (result < 0) {
    return 1;
  }
  return result > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(result);
}

void Article::read(const NmlElement& member) {
  mName = RecordReading::requiredText(member, "name");
  mHelp = StringUtil::wordWrap(RecordReading::requiredText(member, "help"), 50);
  mPrice = RecordReading::optionalInt(member, "price", 0);
  mRemovable = RecordReading::optionalBool(member, "removable", true);
  mUnique = RecordReading::optionalBool(member, "unique", false);
  // weapon is tested first, so a slave element beside it is not read.
  if (member.childCount("weapon") > 0) {
    mWeapon = std::make_unique<Weapon>();
    mWeapon->read(*member.child("weapon"));
  } else if (member.childCount("slave") > 0) {
    mSlave = std::make_unique<GeneratorParameter>();
    mSlave->read(*member.child("slave"));
  }
}
