/*
 * Reads drop tables, rolls them, and weighs the scene-drop list for a level index. Reading fills
 * two levels of weights: the kinds of the table and, in each difficulty row, its articles; a roll
 * picks from the first and goes on to the second only for an article. Position ties the data
 * together: the key arrays follow the Kind order and the difficulty order, and entry i of a weight
 * table belongs to entry i of the article list beside it.
 */
#include "data/definition/DropTable.h"

#include "data/definition/DefinitionReading.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/math/RandomUtil.h"

#include "GameLib/GameLib.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr const char* rowNames[5] = {"easy", "normal", "hard", "inferno", "paraiso"};
constexpr const char* probabilityKeys[DropTable::KindCount] = {
    "articleProbability", "moneyProbability", "healProbability",     "shieldProbability",
    "energyProbability",  "chipProbability",  "sceneDropProbability"};

// The level-index ranges of the scene-drop words.
struct LevelWord {
  const char* word;
  int from;
  int to;
};
// Some ranges overlap and fitness fades past their ends, so the mix shifts gradually: at level
// index 8 normal1 has a fitness of 0.25, normal2 of 0.75 and normal3 of 0.25.
constexpr LevelWord levelWords[] = {{"normal1", 0, 5}, {"normal2", 6, 9}, {"normal3", 8, 11},
                                    {"hard1", 10, 13}, {"hard2", 11, 14}, {"hard3", 13, 16}};

} // namespace

bool DropResult::isEmpty() const {
  return !article && money == 0 && !heal && !shield && !energy && !chip && !sceneDrop;
}

void DropRow::read(const NmlElement& element) {
  const int count = element.attributeCount("article");
  articles.assign(static_cast<std::size_t>(count), nullptr);
  weights.reset(count);
  int i = 0;
  for (auto a = element.attributes("article"); a; ++a, ++i) {
    if (a->valueCount() < 2) {
      const MyString message = a->describe() + ": an article name and its probability are required";
      HALT(message.c_str());
    }
    // An unknown article keeps its slot and its weight: its share of the rolls gives nothing
    // rather than raising the chance of the others.
    articles[static_cast<std::size_t>(i)] = DefinitionReading::optionalArticle(*a, a->value(0)->text);
    weights.add(DropTable::readProbability(a->value(1)->text));
  }
  money = RecordReading::optionalInt(element, "money", 0);
}

// Gives each kind an entry of probability 0, so that a table never read can still be rolled and
// drops nothing.
DropTable::DropTable() {
  kinds.reset(KindCount);
  for (int kind = 0; kind < KindCount; ++kind) {
    kinds.add(0.f, kind);
  }
}

float DropTable::readProbability(std::string_view text) {
  if (text == "superLow") {
    return 0.03f;
  }
  if (text == "veryLow") {
    return 0.1f;
  }
  if (text == "low") {
    return 0.3f;
  }
  if (text == "high") {
    return 0.5f;
  }
  if (text == "constant") {
    return 1.f;
  }
  return Nml::toFloat(text) / 100.f;
}

void DropTable::read(const NmlElement& element) {
  if (element.childCount("easy") > 0) {
    for (int d = 0; d < 5; ++d) {
      rows[d].read(*element.child(rowNames[d]));
    }
  }
  kinds.reset(KindCount);
  for (int kind = 0; kind < KindCount; ++kind) {
    const NmlAttribute* key =
        element.attributeCount(probabilityKeys[kind]) > 0 ? element.attribute(probabilityKeys[kind]) : nullptr;
    kinds.add(key && key->valueCount() > 0 ? readProbability(key->value(0)->text) : 0.f, kind);
  }
  // The current value is the fallback, so an absent key leaves the flag and the number as they
  // were, while an absent probability above becomes 0.
  sceneDrop = RecordReading::optionalBool(element, "sceneDrop", sceneDrop);
  number = RecordReading::optionalInt(element, "number", number);
}

DropResult DropTable::roll(int difficulty) const {
  if (difficulty < 0 || difficulty > 4) {
    const std::string message = "DropTable::roll: difficulty " + std::to_string(difficulty) + " is not 0 to 4";
    HALT(message.c_str());
  }
  const GameLib::Math::Random& random = RandomUtil::generator();
  const DropRow& row = rows[difficulty];
  DropResult result;
  switch (kinds.pick(1.f, random)) {
  case ArticleKind:
    if (!row.articles.empty()) {
      // After 1024 misses (weights of 0) the first article.
      result.article = row.articles[static_cast<std::size_t>(row.weights.pickRetry(random))];
    }
    break;
  case MoneyKind:
    result.money = row.money;
    break;
  case HealKind:
    result.heal = true;
    break;
  case ShieldKind:
    result.shield = true;
    break;
  case EnergyKind:
    result.energy = true;
    break;
  case ChipKind:
    result.chip = true;
    break;
  case SceneDropKind:
    result.sceneDrop = true;
    break;
  default: // no kind: no drop
    break;
  }
  return result;
}

// Takes off one step of 1 / (s + 1) for each level d that the index lies from a full fit. For the
// range 6 to 9, index 6 has d = 3 and gives 1 - 3/4 = 0.25, index 9 has d = 0 and gives 1, and
// index 11 lies two past the end and gives 0.5.
float SceneDropTable::fitness(int levelIndex, int from, int to) {
  // In 64 bits: the ranges are the authors' integers.
  const std::int64_t level = levelIndex;
  float s = 0.f;
  std::int64_t d = 0;
  if (level < from) {
    return 0.f;
  }
  if (level > to) {
    s = 3.f;
    d = level - to;
  } else if (std::int64_t(to) - from < 3) {
    // A narrow range climbs up to its last level: 5 to 7 has s = 2 and gives 1/3, 2/3 and 1. A
    // range of a single level has s = 0 and d = 0, so 1.
    s = static_cast<float>(std::int64_t(to) - from);
    d = to - level;
  } else {
    s = 3.f;
    d = std::max<std::int64_t>(0, std::int64_t(from) - level + 3);
  }
  // Far past the end the formula below would turn negative: d = 5 with s = 3 gives -0.25.
  if (static_cast<float>(d) > s) {
    return 0.f;
  }
  return 1.f - static_cast<float>(d) / (s + 1.f);
}

void SceneDropTable::build(int levelIndex) {
  NmlElement root;
  root.load(path);
  const int count = root.attributeCount("article");
  articles.assign(static_cast<std::size_t>(count), nullptr);
  weights.reset(count);
  bool hasRange = false; // an entry before any readable range weighs 0
  int from = 0;
  int to = 0;
  int i = 0;
  for (auto a = root.attributes("article"); a; ++a, ++i) {
    if (a->valueCount() < 2) {
      const MyString message = a->describe() + ": a weight and an article name are required";
      HALT(message.c_str());
    }
    const float weight = a->getFloat(0);
    articles[static_cast<std::size_t>(i)] = DefinitionReading::optionalArticle(*a, a->value(1)->text);
    if (a->valueCount() == 3) {
      for (const LevelWord& w : levelWords) {
        if (a->value(2)->text == w.word) {
          from = w.from;
          to = w.to;
          hasRange = true;
          break;
        }
      }
    } else if (a->valueCount() == 4) {
      from = a->getInt(2);
      to = a->getInt(3);
      hasRange = true;
    }
    weights.add(hasRange ? weight * fitness(levelIndex, from, to) : 0.f);
  }
}
