#ifndef QM_RENDER_CONTAINER_CONTAINERREADING_H
#define QM_RENDER_CONTAINER_CONTAINERREADING_H

// Small readers shared by the container, model, batch, texture and scene
// readers.

#include "file/nml/NmlElement.h"
#include "util/container/MyString.h"
#include "util/text/StringUtil.h"

#include "GameLib/GameLib.h"

#include <string_view>

namespace ContainerReading {

// The first value of a key the element has; a key written without a value
// halts naming the file, the element and the key.
inline MyString text(const NmlElement& element, std::string_view key) {
  const NmlAttribute* attribute = element.attribute(key);
  const NmlValue* value = attribute->value(0);
  if (!value) {
    GameLib::halt(__FILE__, __LINE__, (attribute->describe() + " has no value").c_str());
  }
  return value->text;
}

// The element's "name", or "" when it has none.
inline MyString name(const NmlElement& element) {
  return element.attributeCount("name") != 0 ? text(element, "name") : MyString();
}

// "path" unchanged, else folder + "file", else "".
inline MyString pathOrFile(const NmlElement& element, const MyString& folder) {
  if (element.attributeCount("path") != 0) {
    return text(element, "path");
  }
  if (element.attributeCount("file") != 0) {
    return folder + text(element, "file");
  }
  return MyString();
}

// The folder of a file: up to and including its last '/'; a path without
// one has an empty folder (names inside resolve in the working folder).
inline MyString folderOf(std::string_view path) {
  MyString folder = StringUtil::directory(path);
  return folder.empty() || folder.back() != '/' ? MyString() : folder;
}

} // namespace ContainerReading

#endif
