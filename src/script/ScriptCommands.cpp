#include "script/ScriptCommands.h"

#include "file/nml/NmlElement.h"
#include "script/BattleCommands.h"
#include "script/ControlCommands.h"
#include "script/ScreenCommands.h"

#include "GameLib/GameLib.h"

namespace ScriptStuff {

MyString BuildContext::where(const NmlElement& element) const {
  const MyString location = element.location();
  return location.empty() ? path : location;
}

namespace {

template <class T>
Command* make(const NmlElement& element, const BuildContext& context) {
  return new T(element, context);
}

Command* makeParty(const NmlElement& element, const BuildContext& context) {
  return new CreateUnit(element, context, 0);
}

Command* makeEnemy(const NmlElement& element, const BuildContext& context) {
  return new CreateUnit(element, context, 1);
}

struct Entry {
  const char* name;
  CommandFactory factory; // null until its layer registers it
};

// The factory's fixed order.
Entry gCommands[] = {
    {"end", &make<End>},
    {"break", &make<Break>},
    {"if", &make<If>},
    {"run", &make<Run>},
    {"let", &make<Let>},
    {"increase", &make<Increase>},
    {"reset", nullptr},
    {"talk", &make<Talk>},
    {"initializeTalk", &make<InitializeTalk>},
    {"confirm", &make<Confirm>},
    {"dialog", &make<Dialog>},
    {"numberDialog", &make<NumberDialog>},
    {"changeBGM", &make<ChangeBGM>},
    {"sleep", &make<Sleep>},
    {"waitKey", &make<WaitKey>},
    {"log", &make<Log>},
    {"message", &make<Message>},
    {"fadeIn", &make<FadeIn>},
    {"fadeOut", &make<FadeOut>},
    {"sceneAddContainer", &make<SceneAddContainer>},
    {"sceneAddObject", &make<SceneAddObject>},
    {"sceneDestroyObject", &make<SceneDestroyObject>},
    {"saveDialog", &make<SaveDialog>},
    {"createParty", &makeParty},
    {"createEnemy", &makeEnemy},
    {"createGenerator", &make<CreateGenerator>},
    {"createPlayer", &make<CreatePlayer>},
    {"createEggUnit", &make<CreateEggUnit>},
    {"shop", nullptr},
    {"develop", nullptr},
    {"missionComplete", &make<MissionComplete>},
    {"missionFailed", &make<MissionFailed>},
    {"getArticle", &make<GetArticle>},
};

// The names that a higher layer provides.
bool isProvidedAbove(std::string_view name) { return name == "reset" || name == "shop" || name == "develop"; }

} // namespace

Command* createCommand(const NmlElement& element, const BuildContext& context) {
  for (const Entry& entry : gCommands) {
    if (element.name() == entry.name) {
      return entry.factory ? entry.factory(element, context) : nullptr;
    }
  }
  return nullptr;
}

void registerCommand(std::string_view name, CommandFactory factory) {
  if (!isProvidedAbove(name)) {
    const MyString message = "\"" + MyString(name) + "\" is no script command a higher layer provides";
    HALT(message.c_str());
  }
  for (Entry& entry : gCommands) {
    if (name != entry.name) {
      continue;
    }
    if (entry.factory && entry.factory != factory) {
      const MyString message = "script command \"" + MyString(name) + "\" is registered twice";
      HALT(message.c_str());
    }
    entry.factory = factory;
    return;
  }
}

bool isCommandName(std::string_view name) {
  for (const Entry& entry : gCommands) {
    if (name == entry.name) {
      return true;
    }
  }
  return false;
}

bool isRegistered(std::string_view name) {
  for (const Entry& entry : gCommands) {
    if (name == entry.name) {
      return entry.factory != nullptr;
    }
  }
  return false;
}

int ScreenCommand::execute(Script& script) {
  if (!mScreen) {
    mScreen.reset(openScreen(script));
  }
  if (!mScreen->update(script)) {
    return SCRIPT_WAIT;
  }
  mScreen.reset();
  return SCRIPT_NEXT;
}

} // namespace ScriptStuff
