/*
 * Reads optional attributes of definition records and turns names into records of the lists that
 * SystemData holds. The value readers check that a key is present before they touch it, so the
 * caller's default survives an absent one. The name lookups share one template, which reports a
 * miss on the console and returns null instead of halting, so callers must expect null.
 */
#include "data/definition/DefinitionReading.h"

#include "data/SystemData.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

namespace DefinitionReading {

namespace {

template <class T>
const T* lookUp(const Database<T>& list, const NmlAttribute& attribute, std::string_view name, const char* kind) {
  // A string_view need not end in a zero, which a C string requires, so the name is copied first.
  const MyString text(name);
  const T* found = list.get(text.c_str());
  if (!found) {
    GameLib::cout << attribute.describe() << ": no " << kind << " \"" << text << "\" in " << list.path() << "; skipped"
                  << GameLib::endl;
  }
  return found;
}

} // namespace

// Climbs from the element itself through its parents, so the nearest member with a name value wins
// when members nest; a member without one is passed over.
MyString memberNameOf(const NmlElement& element) {
  for (const NmlElement* e = &element; e; e = e->parent()) {
    if (e->name() == "member" && e->attributeCount("name") > 0 && e->attribute("name")->valueCount() > 0) {
      return e->attribute("name")->value(0)->text;
    }
  }
  return MyString();
}

float optionalFloat(const NmlElement& element, std::string_view key, float fallback) {
  // A key written without a value counts as absent.
  if (element.attributeCount(key) == 0 || element.attribute(key)->valueCount() == 0) {
    return fallback;
  }
  return element.attribute(key)->getFloat(0);
}

void optionalVector3(const NmlElement& element, std::string_view key, GameLib::Math::Vector3& out) {
  if (element.attributeCount(key) == 0) {
    return;
  }
  const NmlAttribute* attribute = element.attribute(key);
  out.set(attribute->getFloat(0), attribute->getFloat(1), attribute->getFloat(2));
}

bool optionalWord(const NmlElement& element, std::string_view key, std::initializer_list<Word> words, int& out) {
  const MyString text = RecordReading::optionalText(element, key);
  if (text.empty()) {
    return false;
  }
  for (const Word& w : words) {
    if (text == w.word) {
      out = w.value;
      return true;
    }
  }
  return false;
}

const Shell* optionalShell(const NmlAttribute& attribute, std::string_view name) {
  return lookUp(Services::require<SystemData>().shell, attribute, name, "Shell");
}

const Article* optionalArticle(const NmlAttribute& attribute, std::string_view name) {
  return lookUp(Services::require<SystemData>().article, attribute, name, "article");
}

} // namespace DefinitionReading
