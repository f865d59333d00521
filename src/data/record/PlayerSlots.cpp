/*
 * Holds the four character slots and links each one to the game data: the kind selects a unit
 * definition by name, and level and weapon build on it. The Shell and article lists must be loaded
 * first, because a definition or default weapon that is not found halts the game. Saving covers
 * slots 0 and 1; reading resets a slot to its defaults before it applies the saved values, and
 * expects an element that isReadable has accepted.
 */
#include "data/record/PlayerSlots.h"
#include "util/text/Cp932.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "util/math/MathUtil.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

#include <string>

namespace {

// The names are keys into the Shell list and must match it exactly. Kind 2 has no entry, so it
// gives null like other unknown kinds.
const char* shellNameOfKind(int kind) {
  switch (kind) {
  case 0:
    return "ネロ"_sj;
  case 1:
    return "マベ"_sj;
  case 3:
    return "ヴィドラ"_sj;
  case 4:
    return "ソレル"_sj;
  default:
    return nullptr;
  }
}

// A weapon the code itself names: required in the article list.
const Article* requiredArticle(const char* name) {
  Database<Article>& articles = Services::require<SystemData>().article;
  const Article* article = articles.get(name);
  if (!article) {
    const MyString message = articles.path() + ": the article \"" + name + "\" is required";
    HALT(message.c_str());
  }
  return article;
}

} // namespace

const Shell* PlayerSlot::shell() const {
  const char* name = shellNameOfKind(kind);
  if (!name) {
    return nullptr;
  }
  Database<Shell>& shells = Services::require<SystemData>().shell;
  const Shell* found = shells.get(name);
  // The player record is checked here because maxHPBonus reads it unchecked.
  if (!found || !found->player) {
    const MyString message = shells.path() + ": the character \"" + name + "\" with a player{} record is required";
    HALT(message.c_str());
  }
  return found;
}

int PlayerSlot::maxHPBonus(int extraLevels) const {
  const Shell* definition = shell();
  if (!definition) {
    return 0;
  }
  // Added as double, so the sum of two ints cannot overflow. Level 3 with 2 extra levels and a
  // coefficient of 1.5 gives 7.5, truncated to 7.
  const double levels = static_cast<double>(level) + extraLevels;
  return Math::truncate(static_cast<float>(levels * definition->player->coefficientHP));
}

int PlayerSlot::maxHP() const {
  const Shell* definition = shell();
  // The slot's level enters only through the bonus; the level passed to scaledHP stays 1.
  return definition ? Shell::scaledHP(*definition, 0, 1, maxHPBonus(0)) : 0;
}

void PlayerSlots::setDefault(int index) {
  PlayerSlot& s = mSlots[index];
  s.kind = kinds[index];
  s.level = 0;
  s.weapon = index == 2 ? requiredArticle("夜行魂"_sj) : index == 3 ? requiredArticle("お払い棒"_sj) : nullptr;
}

void PlayerSlots::setDefaults() {
  for (int i = 0; i < count; ++i) {
    setDefault(i);
  }
}

PlayerSlot& PlayerSlots::slot(int index) {
  if (index < 0 || index >= count) {
    HALT("character slot index outside 0 to 3");
  }
  return mSlots[index];
}

// The cast is sound because the non-const version changes nothing itself.
const PlayerSlot& PlayerSlots::slot(int index) const { return const_cast<PlayerSlots*>(this)->slot(index); }

PlayerSlot* PlayerSlots::findByKind(int kind) {
  PlayerSlot* found = nullptr;
  for (PlayerSlot& s : mSlots) {
    if (s.kind == kind) {
      found = &s;
    }
  }
  return found;
}

const PlayerSlot* PlayerSlots::findByKind(int kind) const { return const_cast<PlayerSlots*>(this)->findByKind(kind); }

PlayerSlot& PlayerSlots::ofKind(int kind) {
  PlayerSlot* found = findByKind(kind);
  if (!found) {
    const std::string message = "no character slot of kind " + std::to_string(kind);
    HALT(message.c_str());
  }
  return *found;
}

int PlayerSlots::countEquipped(const Article& article) const {
  // Compares addresses; the result is 2 when both slots hold the same article.
  return (mSlots[0].weapon == &article ? 1 : 0) + (mSlots[1].weapon == &article ? 1 : 0);
}

void PlayerSlots::write(NmlElement& element) const {
  for (int i = 0; i < 2; ++i) {
    NmlElement* chara = element.addChild("chara");
    // An unarmed slot writes an empty name, which reads back as unarmed.
    chara->addTextAttribute("weapon", mSlots[i].weapon ? mSlots[i].weapon->name() : MyString());
    chara->addIntAttribute("level", mSlots[i].level);
  }
}

bool PlayerSlots::isReadable(const NmlElement& element) {
  for (auto c = element.children("chara"); c; ++c) {
    // An empty weapon name passes, since it means unarmed. The level must have a value, because
    // read takes it without a check. An element with no "chara" at all also passes.
    if (c->attributeCount("weapon") == 0 || c->attributeCount("level") == 0 ||
        c->attribute("level")->valueCount() < 1 || c->attribute("level")->getInt(0) < 0) {
      return false;
    }
  }
  return true;
}

void PlayerSlots::read(const NmlElement& element) {
  Database<Article>& articles = Services::require<SystemData>().article;
  int index = 0;
  // Slots beyond the last "chara" are left as they are, and children after the fourth are ignored.
  for (auto c = element.children("chara"); c && index < count; ++c, ++index) {
    setDefault(index);
    PlayerSlot& s = mSlots[index];
    const NmlValue* name = c->attribute("weapon")->value(0);
    if (name && !name->text.empty()) {
      const Article* weapon = articles.get(name->text.c_str());
      if (weapon && weapon->weapon()) {
        s.weapon = weapon;
      } else {
        GameLib::cout << "save file: weapon \"" << name->text << "\" is not a weapon of " << articles.path()
                      << "; the slot keeps its default" << GameLib::endl;
      }
    }
    s.level = c->attribute("level")->getInt(0);
  }
}
