#include "data/definition/DropTable.h"

#include "data/definition/DefinitionReading.h"
#include "file/nml/Nml.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"

#include "GameLib/GameLib.h"

namespace {

constexpr const char* rowNames[5] = {"easy", "normal", "hard", "inferno", "paraiso"};
constexpr const char* probabilityKeys[DropTable::KindCount] = {
    "articleProbability", "moneyProbability", "healProbability",     "shieldProbability",
    "energyProbability",  "chipProbability",  "sceneDropProbability"};

} // namespace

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
    articles[static_cast<std::size_t>(i)] = DefinitionReading::optionalArticle(element, "article", a->value(0)->text);
    weights.add(DropTable::readProbability(a->value(1)->text));
  }
  money = RecordReading::optionalInt(element, "money", 0);
}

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
  sceneDrop = RecordReading::optionalBool(element, "sceneDrop", sceneDrop);
  number = RecordReading::optionalInt(element, "number", number);
}
