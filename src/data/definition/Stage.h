#ifndef QM_DATA_DEFINITION_STAGE_H
#define QM_DATA_DEFINITION_STAGE_H

// One member of the stage list "arc/data/stage/list.txt":
//   member{ name; title; help; file; expression;   all required
//           extraMode; }                           optional, false
// file names the stage file "arc/data/stage/" + file + ".txt"; expression is
// the condition under which the stage is open; help wraps at 24 columns. An
// extra stage is fought at difficulty 0 without a difficulty choice.

#include "data/variable/Expression.h"
#include "util/container/MyString.h"

#include <utility>

class Campaign;
class NmlElement;

class Stage {
public:
  Stage() = default;
  explicit Stage(MyString name) : mName(std::move(name)) {}

  void read(const NmlElement& member);
  // The condition evaluated with the campaign and its variables.
  bool isOpen(Campaign& campaign) const;

  const MyString& name() const { return mName; }
  const MyString& file() const { return mFile; }
  const MyString& help() const { return mHelp; }
  const MyString& title() const { return mTitle; }
  const Expression& condition() const { return mCondition; }
  bool isExtraMode() const { return mExtraMode; }

private:
  MyString mFile;
  MyString mHelp;
  MyString mTitle;
  Expression mCondition;
  MyString mName;
  bool mExtraMode = false;
};

#endif
