/*
 * Puts questions to the player over many frames and changes the script's scene set. For the
 * question commands a window pointer doubles as the state: null means not yet asked, so execute
 * builds the window, then draws and updates it on each call and returns SCRIPT_WAIT until there is
 * an answer. Resetting the pointer afterwards lets the same command ask again in a loop. The scene
 * commands keep no such state and finish in one execution.
 */
#include "script/ScreenCommands.h"
#include "util/text/Cp932.h"

#include "data/campaign/Campaign.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "widget/SaveWindows.h"

#include "GameLib/GameLib.h"

namespace ScriptStuff {

// --- confirm ---

Confirm::Confirm(const NmlElement& element, const BuildContext& context)
  : mCaption(RecordReading::requiredText(element, "caption")), mWhere(context.where(element)) {}

// The campaign is required before the window is made, so a script without one stops before
// anything is shown.
int Confirm::execute(Script& script) {
  Campaign& campaign = script.requireCampaign(mWhere, "confirm");
  if (!mWindow) {
    mWindow = std::make_unique<Window>();
    mWindow->setConfirm(mCaption.c_str(), false);
  }
  mWindow->draw();
  const int answer = mWindow->updateConfirm();
  if (answer == 0) {
    return SCRIPT_WAIT;
  }
  // updateConfirm gives 0 while open and 1 for yes, but scripts see yes as 0 and no as 1, so the
  // numbers are mapped here.
  campaign.answerRef() = answer == 1 ? 0 : 1;
  mWindow.reset();
  return SCRIPT_YIELD;
}

// --- dialog ---

Dialog::Dialog(const NmlElement& element, const BuildContext& context) : mWhere(context.where(element)) {
  for (auto line = element.attributes("line"); line; ++line) {
    if (line->valueCount() < 2) {
      const MyString message = line->describe() + ": a dialog line needs an id and a text";
      HALT(message.c_str());
    }
    Line entry;
    entry.id = line->getInt(0);
    entry.text = line->value(1)->text;
    if (line->valueCount() >= 3) {
      entry.conditional = true;
      entry.condition.setOrigin(line->location());
      entry.condition.parse(line->value(2)->text);
    }
    mLines.push_back(std::move(entry));
  }
}

int Dialog::execute(Script& script) {
  Campaign& campaign = script.requireCampaign(mWhere, "dialog");
  if (!mWindow) {
    // Built in a local pointer and stored only once a line is shown. A dialog that is passed over
    // thus leaves mWindow null, and its conditions are tested again next time.
    auto window = std::make_unique<Window>();
    window->anchor = 0;
    int shown = 0;
    for (const Line& line : mLines) {
      // Conditions are evaluated only while the window is being built; later changes to variables
      // do not add or remove lines.
      if (!line.conditional || line.condition.evaluate(script.campaign(), script.variables()) != 0) {
        // The id travels with the line, so hidden lines do not shift the answer: with ids 1, 2 and
        // 3 and the second hidden, choosing the second visible line gives 3.
        window->addText(true, line.text.c_str(), 2, 0xffffffffu, line.id);
        ++shown;
      }
    }
    // Nothing to choose would wait for ever: the dialog is passed over.
    if (shown == 0) {
      GameLib::cout << mWhere.c_str() << ": a dialog whose every line is hidden; passed over" << GameLib::endl;
      // The answer is not written here, so the variable keeps its earlier value.
      return SCRIPT_NEXT;
    }
    window->setCentre(0.f, 0.f);
    mWindow = std::move(window);
  }
  mWindow->draw();
  if (mWindow->update(true, false) != 1) {
    return SCRIPT_WAIT;
  }
  campaign.answerRef() = mWindow->selectedId();
  mWindow.reset();
  return SCRIPT_YIELD;
}

// --- numberDialog ---

NumberDialog::NumberDialog(const NmlElement& element, const BuildContext& context) : mWhere(context.where(element)) {
  // Pairs each member with its attribute name so that all three are read alike; each is required.
  for (auto [expression, key] : {std::pair{&mMin, "min"}, std::pair{&mMax, "max"}, std::pair{&mValue, "value"}}) {
    expression->setOrigin(element.attribute(key)->location());
    expression->parse(RecordReading::requiredText(element, key));
  }
}

int NumberDialog::execute(Script& script) {
  Campaign& campaign = script.requireCampaign(mWhere, "numberDialog");
  if (!mInput) {
    // The limits and the start value are fixed when the entry opens. NumberInput takes them as
    // value, max, min, which is not the order of the script's attributes.
    const int value = mValue.evaluate(script.campaign(), script.variables());
    const int max = mMax.evaluate(script.campaign(), script.variables());
    const int min = mMin.evaluate(script.campaign(), script.variables());
    mInput = std::make_unique<NumberInput>(value, max, min);
  }
  // A cancel keeps the entry open.
  const int result = mInput->update();
  mInput->draw();
  if (result != 1) {
    return SCRIPT_WAIT;
  }
  campaign.answerRef() = mInput->value();
  mInput.reset();
  return SCRIPT_NEXT;
}

// --- saveDialog ---

SaveDialog::SaveDialog(const NmlElement& element, const BuildContext& context) : mWhere(context.where(element)) {}

// Switches between two windows: the slot list runs while mQuestion is null, and once the question
// is open only the question is drawn and updated. The campaign's answer is not touched.
int SaveDialog::execute(Script& script) {
  Campaign& campaign = script.requireCampaign(mWhere, "saveDialog");
  if (!mQuestion) {
    if (!mSlots) {
      mSlots = std::make_unique<Window>();
      SaveMenu::initSlotWindow(*mSlots);
    }
    const int result = mSlots->update(true, true);
    mSlots->draw();
    // Result 1 saves and leaves the list open, so several slots can be saved in one visit. Result
    // 2 opens the question, which is first drawn at the next execution.
    if (result == 1) {
      SaveMenu::saveSelected(*mSlots, campaign);
    } else if (result == 2) {
      mQuestion = std::make_unique<Window>();
      mQuestion->setConfirm("終わりますか？"_sj, true);
    }
    return SCRIPT_WAIT;
  }
  mQuestion->draw();
  const int answer = mQuestion->updateConfirm();
  // Yes drops both windows, so a later execution builds a new slot list.
  if (answer == 1) {
    mQuestion.reset();
    mSlots.reset();
    return SCRIPT_NEXT;
  }
  // No drops only the question; the kept slot window takes over again at the next execution.
  if (answer == 2) {
    mQuestion.reset();
  }
  return SCRIPT_WAIT;
}

// --- the script's scene set ---

SceneAddContainer::SceneAddContainer(const NmlElement& element, const BuildContext&)
  : mName(RecordReading::requiredText(element, "name")), mContainerPath(RecordReading::requiredText(element, "path")) {}

// The path is only stored when the command is built; the container is added when the script gets
// here.
int SceneAddContainer::execute(Script& script) {
  script.scene().addContainer(mName, mContainerPath.c_str());
  return SCRIPT_NEXT;
}

SceneAddObject::SceneAddObject(const NmlElement& element, const BuildContext&)
  : mName(RecordReading::requiredText(element, "name")),
    mTime(element.attributeCount("time") > 0 ? element.attribute("time")->getFloat(0) : 0.f) {
  const NmlAttribute* model = element.attribute("model");
  // Both values are checked at build time, before they are read below.
  if (model->valueCount() < 2) {
    const MyString message = model->describe() + ": sceneAddObject needs a container and a model name";
    HALT(message.c_str());
  }
  mContainer = model->value(0)->text;
  mModel = model->value(1)->text;
}

// The container is given by name, the same kind of name that sceneAddContainer registers. The
// object starts with a default DrawState.
int SceneAddObject::execute(Script& script) {
  script.scene().addObject(mName, mContainer, mModel, DrawState(), 0.f, mTime);
  return SCRIPT_NEXT;
}

SceneDestroyObject::SceneDestroyObject(const NmlElement& element, const BuildContext&)
  : mName(RecordReading::requiredText(element, "name")) {}

// Finds the object by the name sceneAddObject gave it, so that name is the only link between the
// two commands.
int SceneDestroyObject::execute(Script& script) {
  script.scene().removeNamedObject(mName);
  return SCRIPT_NEXT;
}

} // namespace ScriptStuff
