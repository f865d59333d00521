#ifndef QM_DATA_VARIABLE_FLAGTABLE_H
#define QM_DATA_VARIABLE_FLAGTABLE_H

// A scope of named variables: integers (each with an inheritable and a
// protected flag), texts and named integer functions (expressions), with a
// parent scope. Lookups look in this scope, then in the parent and so on.
//
// Declarations ("arc/data/flag.txt", "arc/data/battleFlag.txt"): the root or
// any "class" element may hold
//   name x;          prefixes everything inside with "x." (nested classes add up)
//   inheritable;     everything inside keeps its value across a new round
//   protected;       stored with the variables; nothing depends on it
//   int a;  str b;  func c,expression;   declarations, in this order per element
//   class{...}       nested classes, after the element's own declarations
// Names are kept in byte order, which is also the order they are saved in.
//
// Required and optional lookups: findInteger and findFunction halt naming a
// variable declared nowhere (every name the game and the data use must be
// declared); findIntegerOrNull / findFunctionOrNull may fail. A text declared
// nowhere reads as empty, and setString of one creates it in this scope.

#include "data/variable/Expression.h"
#include "util/container/MyString.h"

#include <map>
#include <string_view>

class Campaign;
class NmlElement;

struct IntVariable {
  int value = 0;
  bool inheritable = false;
  bool isProtected = false;
};

class FlagTable {
public:
  static constexpr const char* declarationsPath = "arc/data/flag.txt";

  FlagTable() = default;
  FlagTable(const FlagTable&) = delete;
  FlagTable& operator=(const FlagTable&) = delete;

  // No parent; integers and texts emptied (the functions stay).
  void clear();
  void setParent(FlagTable* parent) { mParent = parent; }
  FlagTable* parent() const { return mParent; }

  int* findIntegerOrNull(std::string_view name);
  const int* findIntegerConst(std::string_view name) const;
  // Halts naming the variable when no scope declares it.
  int& findInteger(std::string_view name);
  // The text, or the empty text when no scope has it.
  const MyString& findString(std::string_view name) const;
  const MyString* findStringOrNull(std::string_view name) const;
  const Expression* findFunctionOrNull(std::string_view name) const;
  // Halts naming the function when no scope declares it.
  const Expression& findFunction(std::string_view name) const;
  // Evaluates the named function with the campaign and this scope.
  int callFunction(std::string_view name, Campaign* campaign);

  // Assigns the text variable found through the scopes, or creates it here.
  void setString(std::string_view name, std::string_view text);
  // Creates or resets an integer variable of this scope.
  void declareInteger(std::string_view name, bool inheritable = false, bool isProtected = false);
  void declareString(std::string_view name);
  // origin: where the text stands, for the messages of its expression.
  void declareFunction(std::string_view name, std::string_view expressionText, const MyString& origin = MyString());

  // Reads declarations from an element without clearing first.
  void declare(const NmlElement& element);
  // clear, then declare.
  void redeclare(const NmlElement& element);
  // clear, then declare the root of "arc/data/flag.txt" (read strictly).
  void loadDeclarations();

  // The save form: child "integer" (name, value per integer of this scope)
  // and child "string" (name, text per text), in name order.
  void save(NmlElement& element) const;
  // loadDeclarations, then the saved values; saved names no longer declared
  // become plain variables of this scope. The element must have been checked
  // (isLoadable).
  void load(const NmlElement& element);
  // True when the element holds "integer" and "string" and every integer
  // has a value: what load needs from a save file.
  static bool isLoadable(const NmlElement& element);

  // A new round: integers of this scope that are not inheritable become 0;
  // the texts of this scope are removed. Functions and parent stay.
  void resetRound();

  const std::map<MyString, IntVariable, std::less<>>& integers() const { return mIntegers; }
  const std::map<MyString, MyString, std::less<>>& strings() const { return mStrings; }
  const std::map<MyString, Expression, std::less<>>& functions() const { return mFunctions; }

private:
  void declareClass(const NmlElement& element, const MyString& prefix, bool inheritable, bool isProtected);
  IntVariable* findVariable(std::string_view name);

  FlagTable* mParent = nullptr;
  std::map<MyString, MyString, std::less<>> mStrings;
  std::map<MyString, IntVariable, std::less<>> mIntegers;
  std::map<MyString, Expression, std::less<>> mFunctions;
};

#endif
