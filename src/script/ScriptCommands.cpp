/*
 * Maps element names to the functions that build their commands, through one table shared by
 * creation, registration and the name queries. Rows for higher layers start without a factory, and
 * registerCommand fills them in; this has to happen before a script using them is built, because
 * the factory is looked up at build time. ScreenCommand supplies the common open, update and close
 * cycle for commands that run a screen.
 */
#include "script/ScriptCommands.h"

#include "file/nml/NmlElement.h"
#include "script/ControlCommands.h"
#include "script/ScreenCommands.h"

#include "GameLib/GameLib.h"

namespace ScriptStuff {

MyString BuildContext::where(const NmlElement& element) const {
  const MyString location = element.location();
  return location.empty() ? path : location;
}

namespace {

// Gives each command class a plain function that fits CommandFactory; the class needs a
// constructor taking the element and context. The caller owns the result, which ScriptBlock::build
// puts into a unique_ptr.
template <class T>
Command* make(const NmlElement& element, const BuildContext& context) {
  return new T(element, context);
}

struct Entry {
  const char* name;
  CommandFactory factory;     // a higher layer's: null until it registers it
  bool providedAbove = false; // built by a higher layer (registerCommand)
};

// The factory's fixed order.
Entry gCommands[] = {
    {"end", &make<End>},
    {"break", &make<Break>},
    {"if", &make<If>},
    {"run", &make<Run>},
    {"let", &make<Let>},
    {"increase", &make<Increase>},
    {"reset", nullptr, true},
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
    {"createParty", nullptr, true},
    {"createEnemy", nullptr, true},
    {"createGenerator", nullptr, true},
    {"createPlayer", nullptr, true},
    {"createEggUnit", nullptr, true},
    {"shop", nullptr, true},
    {"develop", nullptr, true},
    {"missionComplete", nullptr, true},
    {"missionFailed", nullptr, true},
    {"getArticle", nullptr, true},
};

// Compares contents exactly, including case: "changeBGM" is found, "changebgm" is not. The pointer
// leads into the table itself, which lets registerCommand write through it.
Entry* findEntry(std::string_view name) {
  for (Entry& entry : gCommands) {
    if (name == entry.name) {
      return &entry;
    }
  }
  return nullptr;
}

} // namespace

// Null has two meanings here: an unknown name, or a listed one such as "shop" before its
// registration. ScriptBlock::build tells them apart with isCommandName.
Command* createCommand(const NmlElement& element, const BuildContext& context) {
  for (const Entry& entry : gCommands) {
    if (element.name() == entry.name) {
      return entry.factory ? entry.factory(element, context) : nullptr;
    }
  }
  return nullptr;
}

void registerCommand(std::string_view name, CommandFactory factory) {
  Entry* entry = findEntry(name);
  // Rows the script layer builds itself cannot be replaced: registering "talk" halts here even
  // though the name is listed.
  if (!entry || !entry->providedAbove) {
    const MyString message = "\"" + MyString(name) + "\" is no script command a higher layer provides";
    HALT(message.c_str());
  }
  if (entry->factory && entry->factory != factory) {
    const MyString message = "script command \"" + MyString(name) + "\" is registered twice";
    HALT(message.c_str());
  }
  entry->factory = factory;
}

bool isCommandName(std::string_view name) { return findEntry(name) != nullptr; }

bool isRegistered(std::string_view name) {
  const Entry* entry = findEntry(name);
  return entry && entry->factory;
}

// The first execution opens the screen and also gives it its first update, so openScreen must
// return a screen, whose ownership passes to mScreen.
int ScreenCommand::execute(Script& script) {
  if (!mScreen) {
    mScreen.reset(openScreen(script));
  }
  if (!mScreen->update(script)) {
    return SCRIPT_WAIT;
  }
  // Without this reset, a later run of the command would update the screen already left instead of
  // opening a new one.
  mScreen.reset();
  return SCRIPT_NEXT;
}

} // namespace ScriptStuff
