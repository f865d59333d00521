/*
 * Turns a layout file into members with their models and a name index, then runs the menu one
 * frame at a time. load parses the file and hands its root to read, which can also be called
 * directly with an element. update advances the timer and moves the cursor, and draw picks a model
 * for each member from the cursor, the timer and the enabled flag. run calls them in that order,
 * so a move shows in the same frame. The timer both holds back input during the intro and drives
 * the models' animation.
 */
#include "widget/LayoutMenu.h"

#include "data/SystemData.h"
#include "file/nml/NmlElement.h"
#include "input/InputState.h"
#include "render/container/ContainerReading.h"
#include "render/container/Model.h"
#include "util/service/Services.h"

#include "GameLib/GameLib.h"

void LayoutModel::read(const NmlElement& element, const MyString& folder) {
  MyString path;
  // "file" wins when an element has both keys.
  if (element.attributeCount("file") != 0) {
    path = folder + ContainerReading::text(element, "file");
  } else if (element.attributeCount("path") != 0) {
    path = ContainerReading::text(element, "path");
  } else {
    GameLib::halt(__FILE__, __LINE__, (element.describe() + ": a model needs \"file\" or \"path\"").c_str());
  }
  container.load(path.c_str());
  // Reset first, so a reference without a "model" key, or one read again, ends with null, which
  // draw skips.
  model = nullptr;
  if (element.attributeCount("model") != 0) {
    const MyString name = ContainerReading::text(element, "model");
    model = container.model(name);
    if (!model) {
      GameLib::cout << element.describe().c_str() << ": " << path.c_str() << " has no model " << name.c_str()
                    << "; the member draws nothing there" << GameLib::endl;
    }
  }
}

void LayoutMenu::load(const char* path) {
  NmlElement root;
  root.load(path);
  read(root, ContainerReading::folderOf(path));
  // Set after read, because read clears the path.
  mPath = path;
}

void LayoutMenu::read(const NmlElement& root, const MyString& folder) {
  mMembers.clear();
  mNames.clear();
  mCursor = 0;
  mTimer = 0;
  mDemoTime = 0;
  mMaterials.setDefaults();
  mPath.clear();

  if (root.attributeCount("demoTime") != 0) {
    mDemoTime = root.attribute("demoTime")->getInt(0);
  }
  int count = 0;
  // Counted first so the array gets its size once. Members cannot be copied, since LayoutModel
  // deletes its copy operations, so they are filled in place below.
  for (auto member = root.children("member"); member; ++member) {
    ++count;
  }
  mMembers.resize(count);
  int index = 0;
  for (auto element = root.children("member"); element; ++element, ++index) {
    LayoutMember& member = mMembers[index];
    member.active.read(*element->child("active"), folder);
    member.passive.read(*element->child("passive"), folder);
    if (element->childCount("invalid") != 0) {
      member.invalid.read(*element->child("invalid"), folder);
    }
    if (element->childCount("materials") != 0) {
      member.materials.load(*element->child("materials"));
    }
    // The index ties the name to the member in both directions: setCursor and disable go from name
    // to index, isCursorOn and memberName from index to name.
    mNames.insert(ContainerReading::text(*element, "name"), index);
  }
  if (root.childCount("materials") != 0) {
    mMaterials.load(*root.child("materials"));
  }
}

int LayoutMenu::update(bool cancelAllowed) {
  // Counted before the test, so with a demoTime of 40 the first 39 calls return here and the 40th
  // already reads input.
  mTimer += 1;
  if (mTimer < mDemoTime) {
    return 0;
  }
  const PlayerInput& input = Services::require<InputState>().player(-1);
  int step = 0;
  if (input.isRepeat(InputButton::up)) {
    step = -1;
  }
  // Tested second, so down wins when both buttons repeat in one frame.
  if (input.isRepeat(InputButton::down)) {
    step = 1;
  }
  const int n = mMembers.count();
  // No member, no move; otherwise on past switched-off members, at most once
  // round.
  if (step != 0 && n > 0) {
    for (int i = 0; i < n; ++i) {
      // Adding n keeps the left side of % from going negative: cursor 0 with step -1 and n = 3
      // gives 2. If no member is enabled, the n steps lead back to the starting index.
      mCursor = (mCursor + n + step) % n;
      if (mMembers[mCursor].enabled) {
        break;
      }
    }
  }
  // Read after the move, so a decision in the same frame applies to the member just reached.
  // Decide is also tested before cancel and wins if both are pressed.
  if (input.isTriggered(InputButton::decide)) {
    return 1;
  }
  if (cancelAllowed && input.isTriggered(InputButton::cancel)) {
    SystemResources::playCursorCancel();
    return 2;
  }
  return 0;
}

void LayoutMenu::draw(const DrawState& parent) const {
  DrawState state = parent;
  // The menu's materials go onto a copy of the parent state, and each member's own materials are
  // then combined with that result, so members do not affect one another.
  state.combine(mMaterials);
  const float time = static_cast<float>(mTimer);
  for (int i = 0; i < mMembers.count(); ++i) {
    const LayoutMember& member = mMembers[i];
    const Model* model = nullptr;
    // The cursor test comes before the enabled test, so the member under the cursor shows its
    // active model whatever its flag. During the intro this branch is skipped.
    if (i == mCursor && isIntroDone()) {
      model = member.active.model;
    } else if (member.enabled) {
      model = member.passive.model;
    } else {
      model = member.invalid.model;
    }
    if (model) {
      model->draw(DrawState::combined(state, member.materials), time);
    }
  }
}

int LayoutMenu::run(bool cancelAllowed, const DrawState& parent) {
  const int result = update(cancelAllowed);
  draw(parent);
  return result;
}

bool LayoutMenu::isCursorOn(std::string_view name) const {
  // An empty menu has no name at index 0, so the lookup gives null and the answer is false.
  const MyString* found = mNames.findName(mCursor);
  return found && std::string_view(*found) == name;
}

void LayoutMenu::setCursor(std::string_view name) {
  if (const int* index = mNames.find(name)) {
    mCursor = *index;
  }
}

void LayoutMenu::disable(std::string_view name) {
  if (const int* index = mNames.find(name)) {
    mMembers[*index].enabled = false;
  }
}

MyString LayoutMenu::memberName(int index) const {
  const MyString* found = mNames.findName(index);
  return found ? *found : MyString();
}
