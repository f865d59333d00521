#ifndef QM_FILE_NML_RECORDREADING_H
#define QM_FILE_NML_RECORDREADING_H

// Small helpers of the definition readers: required keys halt naming the
// file, the element and the key; optional ones are tested first.

#include "file/nml/NmlElement.h"

#include "GameLib/GameLib.h"

#include <string_view>

namespace RecordReading {

// The first value of a required attribute; an absent key or one without a
// value halts.
inline const MyString& requiredText(const NmlElement& element, std::string_view key) {
  const NmlAttribute* attribute = element.attribute(key);
  const NmlValue* value = attribute->value(0);
  if (!value) {
    const MyString message = attribute->describe() + ": a value is required";
    HALT(message.c_str());
  }
  return value->text;
}

// The first value of an optional attribute, or fallback.
inline MyString optionalText(const NmlElement& element, std::string_view key, std::string_view fallback = {}) {
  if (element.attributeCount(key) == 0) {
    return MyString(fallback);
  }
  const NmlValue* value = element.attribute(key)->value(0);
  return value ? value->text : MyString(fallback);
}

inline int optionalInt(const NmlElement& element, std::string_view key, int fallback) {
  if (element.attributeCount(key) == 0 || element.attribute(key)->valueCount() == 0) {
    return fallback;
  }
  return element.attribute(key)->getInt(0);
}

// A key written without a value ("unique;") counts as true.
inline bool optionalBool(const NmlElement& element, std::string_view key, bool fallback) {
  if (element.attributeCount(key) == 0) {
    return fallback;
  }
  const NmlAttribute* attribute = element.attribute(key);
  return attribute->valueCount() == 0 ? true : attribute->getBool(0);
}

[[noreturn]] inline void haltAt(const NmlElement& element, std::string_view what) {
  const MyString message = element.describe() + ": " + MyString(what);
  HALT(message.c_str());
}

} // namespace RecordReading

#endif
