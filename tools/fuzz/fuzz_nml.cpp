// Parsing arbitrary bytes as nml, strictly (a halt is an exception) and
// leniently: both must agree, the tree must read the same through its kept
// value texts and through its value nodes, and one attribute statement must
// parse as NmlAttribute::setFromText reads it.
#include "FuzzSupport.h"
#include "file/nml/NmlElement.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Every name lookup against a walk in document order; then the values are
// made into nodes, which must hold what the readers saw.
void checkTree(NmlElement& element) {
  std::map<MyString, int> counts;
  for (const NmlElement* c = element.firstChild(); c; c = c->nextInDocument()) {
    ++counts[c->name()];
  }
  for (NmlElement* c = element.firstChild(); c; c = c->nextInDocument()) {
    check(element.childCount(c->name()) == counts[c->name()]);
    check(element.child(c->name()) != nullptr && element.child(c->name())->name() == c->name());
    check(c->parent() == &element);
    checkTree(*c);
  }
  for (NmlAttribute* a = element.firstAttribute(); a; a = a->nextInDocument()) {
    check(element.attributeCount(a->name()) >= 1);
    const int count = a->valueCount();
    MyString before;
    a->write(before);
    const int first = count > 0 ? a->getInt(0) : 0;
    check(a->values().count() == count);
    MyString after;
    a->write(after);
    check(before == after);
    check(count == 0 || a->getInt(0) == first);
  }
}

} // namespace

QM_FUZZ_SEEDS(seeds) {
  seeds.add("list", "member{name \"\x83\x6c\x83\x8d\"; HP 10,20; arts{shell shot; interval 30;}}\r\n"
                    "member{name \"\x83\x82\x83\x8b\x83\x5c\"; HP 10,-2.5,x1f; arts{shell shot; interval 30;}}\r\n");
  // Second bytes '\\', '{' and '}', a comment, quotes, blanks and an empty name.
  seeds.add("tricky", "// \x83\x7b\r\n\x83\x5c \x95\x5c,\x83\x7b;n\x83\x7d{x \" a \" , ,b ,;}{q;}\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  NmlElement lenient;
  const int end = lenient.parse(text.c_str(), 0, false);
  bool strictParsed = true;
  try {
    NmlElement strict;
    check(strict.parse(text.c_str(), 0, true, "fuzz.txt") == end);
  } catch (const FuzzHalt&) {
    strictParsed = false;
  }
  check(strictParsed == (end >= 0));
  // What a failed lenient parse built stays readable too.
  checkTree(lenient);
  MyString written;
  NmlElement::write(written, lenient, true);

  // One statement: "a" and the bytes without the ones that end a statement
  // (and a last byte for a lone lead byte, which would take the ';').
  std::string statement = "a";
  for (char c : text) {
    if (c != '\0' && c != ';' && c != '{' && c != '}') {
      statement += c;
    }
  }
  std::size_t i = 0;
  while (i < statement.size()) {
    i += static_cast<unsigned char>(statement[i]) >= 0x80 ? 2 : 1;
  }
  if (i > statement.size()) {
    statement += 'z';
  }
  NmlElement parsed;
  check(parsed.parse((statement + ";").c_str(), 0, false) >= 0);
  NmlAttribute reference;
  reference.setFromText(statement);
  const NmlAttribute* a = parsed.firstAttribute();
  check(a != nullptr && a->nextInDocument() == nullptr && parsed.firstChild() == nullptr);
  check(a->name() == reference.name() && a->valueCount() == reference.valueCount());
  for (int v = 0; v < a->valueCount(); ++v) {
    check(a->value(v)->text == reference.value(v)->text);
  }
  return 0;
}
