/*
 * Resolves names through a chain of scopes and fills one scope from nml declarations or from a
 * save. Lookups start at this scope and climb the parent links, so the nearest holder of a name
 * wins, while declarations write to this scope alone. Loading a save runs the declarations first
 * and then lays the saved values over them, so the inheritable and protected flags come from the
 * declarations and not from the save.
 */
#include "data/variable/FlagTable.h"

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

namespace {

// findString hands this out by reference, so it has to outlive the call; a local text would
// dangle.
const MyString emptyText;

[[noreturn]] void haltUndeclared(const char* kind, std::string_view name) {
  const MyString message =
      MyString("no ") + kind + " \"" + MyString(name) + "\" is declared (" + FlagTable::declarationsPath + ")";
  HALT(message.c_str());
}

// The first value of a declaration attribute; a declaration without one halts.
const MyString& declaredName(const NmlAttribute& attribute) {
  // value(0) is null when the attribute stands without any value, as in a bare "int;".
  const NmlValue* value = attribute.value(0);
  if (!value) {
    const MyString message = attribute.describe() + ": a declaration needs a name";
    HALT(message.c_str());
  }
  return value->text;
}

} // namespace

void FlagTable::clear() {
  // The parent link goes too, so after redeclare, loadDeclarations or load the scope needs
  // setParent again before lookups can climb.
  mParent = nullptr;
  mIntegers.clear();
  mStrings.clear();
}

// The pointer leads into a map node: it stays good while other names are added, and dies when
// clear empties the map.
IntVariable* FlagTable::findVariable(std::string_view name) {
  for (FlagTable* scope = this; scope; scope = scope->mParent) {
    auto found = scope->mIntegers.find(name);
    if (found != scope->mIntegers.end()) {
      return &found->second;
    }
  }
  return nullptr;
}

int* FlagTable::findIntegerOrNull(std::string_view name) {
  IntVariable* variable = findVariable(name);
  return variable ? &variable->value : nullptr;
}

const int* FlagTable::findIntegerConst(std::string_view name) const {
  // The lookup changes nothing, and the result becomes const again on return, so dropping const
  // here lets one search serve both forms.
  return const_cast<FlagTable*>(this)->findIntegerOrNull(name);
}

int& FlagTable::findInteger(std::string_view name) {
  int* value = findIntegerOrNull(name);
  if (!value) {
    haltUndeclared("integer variable", name);
  }
  return *value;
}

const MyString* FlagTable::findStringOrNull(std::string_view name) const {
  for (const FlagTable* scope = this; scope; scope = scope->mParent) {
    auto found = scope->mStrings.find(name);
    if (found != scope->mStrings.end()) {
      return &found->second;
    }
  }
  return nullptr;
}

const MyString& FlagTable::findString(std::string_view name) const {
  const MyString* text = findStringOrNull(name);
  return text ? *text : emptyText;
}

const Expression* FlagTable::findFunctionOrNull(std::string_view name) const {
  for (const FlagTable* scope = this; scope; scope = scope->mParent) {
    auto found = scope->mFunctions.find(name);
    if (found != scope->mFunctions.end()) {
      return &found->second;
    }
  }
  return nullptr;
}

const Expression& FlagTable::findFunction(std::string_view name) const {
  const Expression* function = findFunctionOrNull(name);
  if (!function) {
    haltUndeclared("function", name);
  }
  return *function;
}

int FlagTable::callFunction(std::string_view name, Campaign* campaign) {
  // Passes this scope, not the one holding the function: a function found in a parent still reads
  // the caller's variables first.
  return findFunction(name).evaluate(campaign, this);
}

void FlagTable::setString(std::string_view name, std::string_view text) {
  for (FlagTable* scope = this; scope; scope = scope->mParent) {
    auto found = scope->mStrings.find(name);
    if (found != scope->mStrings.end()) {
      found->second.assign(text);
      return;
    }
  }
  // Reached when no scope in the chain holds the name.
  mStrings[MyString(name)].assign(text);
}

void FlagTable::declareInteger(std::string_view name, bool inheritable, bool isProtected) {
  // Replaces the whole entry, so declaring a name twice sets its value back to 0 and takes the
  // later flags.
  mIntegers[MyString(name)] = IntVariable{0, inheritable, isProtected};
}

void FlagTable::declareString(std::string_view name) { mStrings[MyString(name)].clear(); }

void FlagTable::declareFunction(std::string_view name, std::string_view expressionText, const MyString& origin) {
  Expression expression;
  // The origin must be set before parse, so that a halt during parsing can name the place.
  expression.setOrigin(origin);
  expression.parse(expressionText);
  mFunctions[MyString(name)] = expression;
}

// Recurses with a growing prefix: int c inside class b inside class a is stored as "a.b.c". inner
// is a copy, so sibling classes do not see each other's names.
void FlagTable::declareClass(const NmlElement& element, const MyString& prefix, bool inheritable, bool isProtected) {
  MyString inner = prefix;
  if (element.attributeCount("name") > 0) {
    inner += declaredName(*element.attribute("name")) + ".";
  }
  // Flags only accumulate on the way down: a nested class can switch one on but cannot switch off
  // what an outer class set.
  inheritable = inheritable || element.attributeCount("inheritable") > 0;
  isProtected = isProtected || element.attributeCount("protected") > 0;
  for (auto a = element.attributes("int"); a; ++a) {
    declareInteger(inner + declaredName(*a), inheritable, isProtected);
  }
  for (auto a = element.attributes("str"); a; ++a) {
    declareString(inner + declaredName(*a));
  }
  for (auto a = element.attributes("func"); a; ++a) {
    // Value 0 is the function's name and value 1 its expression text.
    const NmlValue* body = a->value(1);
    if (!body) {
      const MyString message = a->describe() + ": a function needs a name and an expression";
      HALT(message.c_str());
    }
    declareFunction(inner + declaredName(*a), body->text, a->location());
  }
  for (auto c = element.children("class"); c; ++c) {
    declareClass(*c, inner, inheritable, isProtected);
  }
}

void FlagTable::declare(const NmlElement& element) { declareClass(element, MyString(), false, false); }

void FlagTable::redeclare(const NmlElement& element) {
  clear();
  declare(element);
}

void FlagTable::loadDeclarations() {
  clear();
  NmlElement root;
  root.load(declarationsPath);
  declare(root);
}

// Writes values only. Flags, functions and the parent's variables are left out, which is why load
// needs the declarations first.
void FlagTable::save(NmlElement& element) const {
  NmlElement* integers = element.addChild("integer");
  for (const auto& [name, variable] : mIntegers) {
    integers->addIntAttribute(name, variable.value);
  }
  NmlElement* strings = element.addChild("string");
  for (const auto& [name, text] : mStrings) {
    strings->addTextAttribute(name, text);
  }
}

bool FlagTable::isLoadable(const NmlElement& element) {
  if (element.childCount("integer") == 0 || element.childCount("string") == 0) {
    return false;
  }
  const NmlElement* integers = element.child("integer");
  for (const NmlAttribute* a = integers->firstAttribute(); a; a = a->nextInDocument()) {
    // load reads value 0 of each integer with getInt. Texts are not checked here, because load
    // accepts one without a value.
    if (a->valueCount() < 1) {
      return false;
    }
  }
  return true;
}

void FlagTable::load(const NmlElement& element) {
  // This also drops the parent, so the lookups below search this scope alone and cannot overwrite
  // a parent's variables.
  loadDeclarations();
  const NmlElement* integers = element.child("integer");
  for (const NmlAttribute* a = integers->firstAttribute(); a; a = a->nextInDocument()) {
    int* value = findIntegerOrNull(a->name());
    if (!value) {
      // Default flags: a name the declarations lack is not inheritable, so the next resetRound
      // sets it to 0.
      mIntegers[a->name()] = IntVariable{};
      value = &mIntegers[a->name()].value;
    }
    *value = a->getInt(0);
  }
  const NmlElement* strings = element.child("string");
  for (const NmlAttribute* a = strings->firstAttribute(); a; a = a->nextInDocument()) {
    MyString* text = const_cast<MyString*>(findStringOrNull(a->name()));
    if (!text) {
      text = &mStrings[a->name()];
    }
    // A saved text without a value leaves the variable as it stands.
    if (const NmlValue* value = a->value(0)) {
      *text = value->text;
    }
  }
}

void FlagTable::resetRound() {
  for (auto& [name, variable] : mIntegers) {
    if (!variable.inheritable) {
      variable.value = 0;
    }
  }
  // The names go, not just their contents: findString then reads a parent's text or the empty one,
  // and setString creates the name here again unless a parent holds it.
  mStrings.clear();
}
