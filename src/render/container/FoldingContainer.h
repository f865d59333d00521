#ifndef QM_RENDER_CONTAINER_FOLDINGCONTAINER_H
#define QM_RENDER_CONTAINER_FOLDINGCONTAINER_H

// A record of a container list ("arc/picture/foldingContainer/list.txt", the
// wallpaper list): a container file loaded when the list is read ("loadTiming
// atOnce") or on its first use (the default, "requested"), and released
// between battles when loaded on request.
//
// nml form: member{name; file (→ "arc/picture/foldingContainer/" + file +
// ".txt") | path; loadTiming requested|atOnce;}

#include "render/container/Container.h"
#include "util/container/MyString.h"

#include <string_view>

class NmlElement;

class FoldingContainer {
public:
  void read(const NmlElement& member);

  // Loads the container when it is not loaded, then its model of that
  // name, or null.
  Model* model(std::string_view name);
  void ensureLoaded();
  void unload();
  void unloadIfOnRequest();

  const Container& container() const { return mContainer; }
  bool isLoaded() const { return mLoaded; }
  const MyString& path() const { return mPath; }
  bool onRequest() const { return mOnRequest; }

private:
  Container mContainer;
  bool mLoaded = false;
  MyString mPath;
  // Where the list names the file, for the message of a file that fails.
  MyString mOrigin;
  bool mOnRequest = true;
};

#endif
