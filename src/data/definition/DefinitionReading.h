#ifndef QM_DATA_DEFINITION_DEFINITIONREADING_H
#define QM_DATA_DEFINITION_DEFINITIONREADING_H

// Helpers of the unit-definition readers (Shells, arts, motions, AI,
// articles, drops), beside the general ones of RecordReading.

#include "file/nml/NmlElement.h"

#include "GameLib/Math/Vector3.h"

#include <initializer_list>
#include <string_view>

class Shell;
class Article;

namespace DefinitionReading {

// The first value of an optional attribute as a number, or fallback.
float optionalFloat(const NmlElement& element, std::string_view key, float fallback);
// Three numbers x, y, z of an optional attribute (fewer halt naming the key);
// out is left alone when the key is absent.
void optionalVector3(const NmlElement& element, std::string_view key, GameLib::Math::Vector3& out);

// A word-valued key: the value of the first word of the table that matches
// the key's first value; out is left alone when the key is absent or its
// word is none of them. Returns whether a word matched.
struct Word {
  const char* word;
  int value;
};
bool optionalWord(const NmlElement& element, std::string_view key, std::initializer_list<Word> words, int& out);

// The name of the list member an element lies in ("" outside members),
// for messages that name the record.
MyString memberNameOf(const NmlElement& element);

// The Shell of a name in the Shell list, or null (one debug line names the
// attribute that gives the name, and the name): a Shell the list lacks
// creates nothing.
const Shell* optionalShell(const NmlAttribute& attribute, std::string_view name);
// The article of a name in the article list, or null (one debug line).
const Article* optionalArticle(const NmlAttribute& attribute, std::string_view name);

} // namespace DefinitionReading

#endif
