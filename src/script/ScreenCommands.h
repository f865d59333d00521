#ifndef QM_SCRIPT_SCREENCOMMANDS_H
#define QM_SCRIPT_SCREENCOMMANDS_H

// The commands that ask the player through windows, and those of the
// script's own scene set. A window is made at the command's first execution
// and deleted when it is answered; the answer goes into the campaign's
// variable "answer".
//
//   confirm{caption text;}               はい -> answer 0, いいえ -> 1
//   dialog{line id,text[,condition]; ...}  answer := the chosen line's id
//                                         (no line shown: no window, no
//                                         answer, the next command runs)
//   numberDialog{min e; max e; value e;}   answer := the number entered
//   saveDialog;                           the slot list until "終わりますか？" is
//                                         answered はい
//   sceneAddContainer{name n; path p;}
//   sceneAddObject{name n; model container,model; time frames;}  (0: until
//                                         destroyed)
//   sceneDestroyObject{name n;}

#include "data/variable/Expression.h"
#include "script/Script.h"
#include "widget/NumberInput.h"
#include "widget/Window.h"

#include <memory>
#include <vector>

namespace ScriptStuff {

class Confirm : public Command {
public:
  Confirm(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mCaption;
  MyString mWhere; // where the command stands, for messages
  std::unique_ptr<Window> mWindow;
};

class Dialog : public Command {
public:
  Dialog(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  struct Line {
    int id = 0;
    MyString text;
    bool conditional = false;
    Expression condition;
  };
  std::vector<Line> mLines;
  MyString mWhere; // where the command stands, for messages
  std::unique_ptr<Window> mWindow;
};

class NumberDialog : public Command {
public:
  NumberDialog(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  Expression mMin;
  Expression mMax;
  Expression mValue;
  MyString mWhere; // where the command stands, for messages
  std::unique_ptr<NumberInput> mInput;
};

class SaveDialog : public Command {
public:
  SaveDialog(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mWhere; // where the command stands, for messages
  std::unique_ptr<Window> mSlots;
  std::unique_ptr<Window> mQuestion;
};

class SceneAddContainer : public Command {
public:
  SceneAddContainer(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mName;
  MyString mContainerPath;
};

class SceneAddObject : public Command {
public:
  SceneAddObject(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mName;
  MyString mContainer;
  MyString mModel;
  float mTime;
};

class SceneDestroyObject : public Command {
public:
  SceneDestroyObject(const NmlElement& element, const BuildContext& context);
  int execute(Script& script) override;

private:
  MyString mName;
};

} // namespace ScriptStuff

#endif
