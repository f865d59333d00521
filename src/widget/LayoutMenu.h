#ifndef QM_WIDGET_LAYOUTMENU_H
#define QM_WIDGET_LAYOUTMENU_H

// A menu drawn by models instead of a window: each member shows one model
// while the cursor is on it ("active"), another while it is not ("passive")
// and a third while it is switched off ("invalid"). Up and down move the
// cursor over the enabled members (wrapping), decide and cancel end it; the
// menu reads the merged input record and plays no sound for moves or
// decisions (only "cursorCancel" for an allowed cancel). For its first
// demoTime frames the menu takes no input and shows every member as not
// selected; the models play on the menu's own timer, so each opening
// replays them.
//
// Layout file (nml), every key optional unless marked:
//   demoTime 40;            the intro in frames (default 0)
//   materials{...}          combined into the parent state for every member
//   member{                 any number, in order
//     name start;           required: what the owner asks for
//     active{file a.txt;model on;}    required
//     passive{file a.txt;model off;}  required
//     invalid{path arc/x.txt;model off;}  a switched-off member without it draws nothing
//     materials{...}        the member's own state
//   }
// A model reference names a container by "file" (relative to the layout
// file's folder) or, without "file", by "path" (used as it stands), and a
// model of it by "model". A reference without either container key halts
// naming the layout file; a model the container lacks draws nothing.

#include "render/DrawState.h"
#include "render/container/Container.h"
#include "util/container/Array2D.h"
#include "util/container/Bimap.h"
#include "util/container/MyString.h"

#include <string_view>

class Model;
class NmlElement;

// One model a member can show: the container it lives in and the model
// (null when absent).
struct LayoutModel {
  Container container;
  const Model* model = nullptr;

  LayoutModel() = default;
  LayoutModel(const LayoutModel&) = delete;
  LayoutModel& operator=(const LayoutModel&) = delete;
  // Reads a model reference element; folder is the layout file's folder.
  void read(const NmlElement& element, const MyString& folder);
};

struct LayoutMember {
  LayoutModel active;
  LayoutModel passive;
  LayoutModel invalid;
  DrawState materials;
  bool enabled = true;
};

class LayoutMenu {
public:
  LayoutMenu() = default;
  LayoutMenu(const LayoutMenu&) = delete;
  LayoutMenu& operator=(const LayoutMenu&) = delete;

  // Parses the layout file (a syntax error halts) and reads it.
  void load(const char* path);
  // Empties the menu (cursor 0, timer 0, demoTime 0), then reads the root
  // of a layout file; folder resolves the members' "file" keys.
  void read(const NmlElement& root, const MyString& folder);

  // One frame of input: 0, 1 (decided) or 2 (cancelled, only when allowed).
  int update(bool cancelAllowed);
  // Every member with its model for its state, at the menu's timer.
  void draw(const DrawState& parent) const;
  // update, then draw; the update's result.
  int run(bool cancelAllowed, const DrawState& parent);

  // Whether the member under the cursor has the name.
  bool isCursorOn(std::string_view name) const;
  // The cursor to the named member (no change for an unknown name).
  void setCursor(std::string_view name);
  // Switches the named member off (nothing for an unknown name).
  void disable(std::string_view name);
  bool isIntroDone() const { return mTimer >= mDemoTime; }

  int memberCount() const { return mMembers.count(); }
  const LayoutMember& member(int index) const { return mMembers[index]; }
  // The name of a member ("" for an index without one).
  MyString memberName(int index) const;
  int cursor() const { return mCursor; }
  int timer() const { return mTimer; }
  int demoTime() const { return mDemoTime; }
  // The file the menu was loaded from ("" when read from an element).
  const MyString& path() const { return mPath; }

private:
  Array2D<LayoutMember> mMembers;
  Bimap mNames;
  int mDemoTime = 0;
  DrawState mMaterials;
  int mCursor = 0;
  int mTimer = 0;
  MyString mPath;
};

#endif
