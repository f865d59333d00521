/*
 * Turns script elements into command objects and runs them against a talk scene. createCommand
 * finds the element's name in commandTable and calls its factory, whose constructor reads the
 * attributes at once, so a missing face or animation halts while building and not in mid-scene.
 * execute leaves the command's own fields as they are, which lets several queues share one
 * command. Its return value tells the scene whether to go on with the queue in the same frame.
 */
#include "script/talk/TalkCommands.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "script/talk/FaceManager.h"
#include "script/talk/TalkScene.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

using GameLib::Math::Vector2;

namespace TalkStuff {

namespace {

// The element's description goes in front to show which part of the script is meant. Callers rely
// on this not returning: requiredFace dereferences its pointer right after the check.
[[noreturn]] void haltAt(const NmlElement& element, const MyString& what) {
  const MyString message = element.describe() + ": " + what;
  HALT(message.c_str());
}

// The reference comes from the FaceManager's own list. Commands hold it for their whole life, so
// that service must outlast them.
const FaceDefinition& requiredFace(const NmlElement& element, const char* key) {
  const MyString& name = RecordReading::requiredText(element, key);
  const FaceDefinition* face = Services::require<FaceManager>().findFace(name);
  if (!face) {
    haltAt(element, "no face \"" + name + "\" in " + FaceManager::facePath);
  }
  return *face;
}

bool requiredBool(const NmlElement& element, const char* key) { return element.attribute(key)->getBool(0); }

// --- Commands ---

class WaitUpdate : public Command {
public:
  int execute(TalkScene&) override { return 0; }
};

// While this flag is set the scene's update returns 1, even with charas still moving or commands
// queued; the queue itself keeps running.
class SetActive : public Command {
public:
  explicit SetActive(const NmlElement& element) : mValue(requiredBool(element, "value")) {}
  int execute(TalkScene& scene) override {
    scene.setActive(mValue);
    return 0;
  }

private:
  bool mValue;
};

class CreateChara : public Command {
public:
  // mPosition is declared before mReverse, so the default for reverse can test the point already
  // read: x = -273 starts reversed, x = 273 does not.
  explicit CreateChara(const NmlElement& element)
    : mFace(requiredFace(element, "face")), mPosition(readFacePosition(element)),
      mReverse(RecordReading::optionalBool(element, "reverse", mPosition.point.x < 0.f)) {}
  int execute(TalkScene& scene) override {
    scene.createChara(mPosition.point, mFace, mPosition.order, mReverse);
    return 1;
  }

private:
  const FaceDefinition& mFace;
  FacePosition mPosition;
  bool mReverse;
};

// The commands on one chara, named by "chara".
class CharaCommand : public Command {
public:
  CharaCommand(const NmlElement& element) : mChara(RecordReading::requiredText(element, "chara")) {}

protected:
  MyString mChara;
};

class RemoveChara : public Command {
public:
  explicit RemoveChara(const NmlElement& element)
    : mAll(element.attributeCount("chara") == 0), mChara(RecordReading::optionalText(element, "chara")) {}
  int execute(TalkScene& scene) override {
    if (mAll) {
      scene.removeAllCharas();
    } else {
      scene.removeChara(mChara);
    }
    return 1;
  }

private:
  bool mAll;
  MyString mChara;
};

class SetCharaPosition : public CharaCommand {
public:
  explicit SetCharaPosition(const NmlElement& element) : CharaCommand(element), mPosition(readFacePosition(element)) {}
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      // setTarget starts a glide that later updates carry out, whereas the order counts as soon as
      // the scene rebuilds its draw order at the end of the update.
      chara->setTarget(mPosition.point);
      chara->order = mPosition.order;
    }
    return 1;
  }

private:
  FacePosition mPosition;
};

class AddCharaPosition : public CharaCommand {
public:
  explicit AddCharaPosition(const NmlElement& element)
    : CharaCommand(element), mX(element.attribute("x")->getFloat(0)) {}
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      // Adds to the target, not to the current position, so two steps of 50 given during one glide
      // end 100 further on.
      chara->setTargetX(chara->target().x + mX);
    }
    return 1;
  }

private:
  float mX;
};

class SetCharaReverse : public CharaCommand {
public:
  explicit SetCharaReverse(const NmlElement& element)
    : CharaCommand(element), mReverse(requiredBool(element, "reverse")) {}
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      chara->reverse = mReverse;
    }
    return 1;
  }

private:
  bool mReverse;
};

class CreateMessage : public Command {
public:
  // Here "chara" holds a face name. The chara on stage is found through that face's chara field,
  // so one attribute picks both the speaker and the picture.
  explicit CreateMessage(const NmlElement& element)
    : mFace(requiredFace(element, "chara")), mMessage(RecordReading::requiredText(element, "message")),
      mHold(RecordReading::optionalBool(element, "hold", true)),
      mReleaseOld(RecordReading::optionalBool(element, "releaseOldMessage", true)),
      mAuto(RecordReading::optionalBool(element, "auto", false)),
      mWait(RecordReading::optionalBool(element, "wait", true)) {}
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mFace.chara)) {
      // Old balloons go before the new one is placed; otherwise they would count as occupied space
      // and push it aside.
      if (mReleaseOld) {
        chara->balloons().clear();
      }
      // The face comes before the balloon because the balloon's anchor and the occupied face
      // rectangle depend on the latest face's size.
      scene.showFace(*chara, mFace);
      scene.createBalloon(*chara, mMessage, mAuto, mWait);
    }
    return mHold ? 0 : 1;
  }

private:
  const FaceDefinition& mFace;
  MyString mMessage;
  bool mHold;
  bool mReleaseOld;
  bool mAuto;
  bool mWait;
};

class ReleaseMessage : public CharaCommand {
public:
  using CharaCommand::CharaCommand;
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      chara->balloons().clear();
    }
    return 1;
  }
};

class SetFace : public Command {
public:
  // mFace has to be initialised first, since the default for mChara reads from it. Naming a chara
  // puts the face on that one instead of its own.
  explicit SetFace(const NmlElement& element)
    : mFace(requiredFace(element, "face")), mChara(RecordReading::optionalText(element, "chara", mFace.chara)) {}
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      scene.showFace(*chara, mFace);
    }
    return 1;
  }

private:
  const FaceDefinition& mFace;
  MyString mChara;
};

class AddAnimation : public CharaCommand {
public:
  explicit AddAnimation(const NmlElement& element) : CharaCommand(element) {
    const MyString& name = RecordReading::requiredText(element, "animation");
    mAnimation = Services::require<FaceManager>().findAnimation(name);
    if (!mAnimation) {
      haltAt(element, "no animation \"" + name + "\" in " + FaceManager::animationPath);
    }
  }
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      // The queue goes on at once, but an unfinished animation keeps its chara unfinished, which
      // holds back the next run of the queue.
      chara->animations().add(mAnimation, 0.f);
    }
    return 1;
  }

private:
  SharedPtr<Animation> mAnimation;
};

class ReleaseAnimation : public CharaCommand {
public:
  using CharaCommand::CharaCommand;
  int execute(TalkScene& scene) override {
    if (TalkChara* chara = scene.findChara(mChara)) {
      chara->animations().clear();
    }
    return 1;
  }
};

// The queue does not wait for the margin to open, because the scene's finished check covers charas
// and telops only.
class CreateMargin : public Command {
public:
  int execute(TalkScene& scene) override {
    scene.createMargin();
    return 1;
  }
};

class RemoveMargin : public Command {
public:
  int execute(TalkScene& scene) override {
    scene.removeMargin();
    return 1;
  }
};

class CreateTelop : public Command {
public:
  explicit CreateTelop(const NmlElement& element)
    : mMessage(RecordReading::requiredText(element, "message")),
      mHold(RecordReading::optionalBool(element, "hold", true)),
      mAuto(RecordReading::optionalBool(element, "auto", false)),
      mWait(RecordReading::optionalBool(element, "wait", true)) {
    // Both positions are the text's top left corner, with y growing upwards: bottom starts at y =
    // -236 and center at y = 64.
    const MyString& position = RecordReading::requiredText(element, "position");
    if (position == "bottom") {
      mPosition = Vector2(-320.f, -236.f);
    } else if (position == "center") {
      mPosition = Vector2(-320.f, 64.f);
    } else {
      haltAt(element, "the telop position \"" + position + "\" is neither bottom nor center");
    }
  }
  int execute(TalkScene& scene) override {
    scene.createTelop(mMessage, mPosition.x, mPosition.y, mAuto, mWait);
    // Hold ends this run, while wait decides when the next may start: with hold true and wait
    // false the next command runs in the following update, provided the charas are finished.
    return mHold ? 0 : 1;
  }

private:
  MyString mMessage;
  bool mHold;
  bool mAuto;
  bool mWait;
  Vector2 mPosition;
};

class ReleaseTelop : public Command {
public:
  int execute(TalkScene& scene) override {
    scene.releaseTelops();
    return 1;
  }
};

class SetWallpaper : public Command {
public:
  explicit SetWallpaper(const NmlElement& element)
    : mName(RecordReading::requiredText(element, "name")), mSource(element.describe()) {}
  int execute(TalkScene& scene) override {
    // Looked up when the command runs, unlike faces and animations. A missing name is only
    // reported, and the null passed on takes down the wallpaper shown before.
    Database<FoldingContainer>& list = Services::require<SystemData>().wallpaper;
    FoldingContainer* wallpaper = list.get(mName.c_str());
    if (!wallpaper) {
      GameLib::cout << mSource << ": no wallpaper \"" << mName << "\" in " << list.path() << "; none is shown"
                    << GameLib::endl;
    }
    scene.setWallpaper(wallpaper);
    return 1;
  }

private:
  MyString mName;
  MyString mSource;
};

template <class T>
Command* make(const NmlElement& element) {
  return new T(element);
}

template <class T>
Command* makePlain(const NmlElement&) {
  return new T;
}

struct Entry {
  const char* name;
  Command* (*factory)(const NmlElement& element);
};

// The factory's fixed order.
const Entry commandTable[] = {
    {"waitUpdate", &makePlain<WaitUpdate>},        {"setActive", &make<SetActive>},
    {"createChara", &make<CreateChara>},           {"removeChara", &make<RemoveChara>},
    {"setCharaPosition", &make<SetCharaPosition>}, {"addCharaPosition", &make<AddCharaPosition>},
    {"setCharaReverse", &make<SetCharaReverse>},   {"createMessage", &make<CreateMessage>},
    {"releaseMessage", &make<ReleaseMessage>},     {"setFace", &make<SetFace>},
    {"addAnimation", &make<AddAnimation>},         {"releaseAnimation", &make<ReleaseAnimation>},
    {"createMargin", &makePlain<CreateMargin>},    {"removeMargin", &makePlain<RemoveMargin>},
    {"createTelop", &make<CreateTelop>},           {"releaseTelop", &makePlain<ReleaseTelop>},
    {"setWallpaper", &make<SetWallpaper>},
};

} // namespace

FacePosition readFacePosition(const NmlElement& element) {
  const NmlAttribute* position = element.attribute("position");
  if (position->valueCount() < 3) {
    haltAt(element, "a position needs three values: " + position->describe());
  }
  const MyString& kind = position->value(0)->text;
  FacePosition out;
  if (kind == "right" || kind == "left" || kind == "bottomRight" || kind == "bottomLeft") {
    // Slots count inwards from either side, 56 apart: slot 2 gives 273 - 112 = 161 on the right
    // and -161 on the left. From slot 5 on they lie past the middle (273 - 280 = -7).
    const float slot = static_cast<float>(position->getInt(1));
    const bool right = kind == "right" || kind == "bottomRight";
    out.point.x = right ? 273.f - 56.f * slot : 56.f * slot - 273.f;
    out.point.y = kind == "right" || kind == "left" ? -127.f : -300.f;
  } else {
    out.point.x = position->getFloat(0);
    out.point.y = position->getFloat(1);
  }
  out.order = position->getInt(2);
  return out;
}

// Hands back a newly allocated command that the caller has to own; CommandList puts it into a
// shared pointer.
Command* createCommand(const NmlElement& element) {
  for (const Entry& entry : commandTable) {
    if (element.name() == entry.name) {
      return entry.factory(element);
    }
  }
  return nullptr;
}

CommandList::CommandList(const NmlElement& element) {
  for (const NmlElement* child = element.firstChild(); child; child = child->nextInDocument()) {
    Command* command = createCommand(*child);
    if (!command) {
      GameLib::cout << child->describe() << ": \"" << child->name() << "\" is no talk command; left out"
                    << GameLib::endl;
      // A skipped child leaves no gap, so an index into the list can differ from the child's place
      // in the element.
      continue;
    }
    mCommands.emplace_back(command);
  }
}

} // namespace TalkStuff
