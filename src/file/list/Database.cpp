/*
 * Keeps the name lookup of a Database outside the template, so that it does not depend on the
 * record type; rebuild refills it from a loaded ListFile, and a member without a name gets no
 * entry but still uses up its index.
 */
#include "file/list/Database.h"

#include <string>

void DatabaseNameIndex::rebuild(const ListFile& list) {
  mNames.clear();
  const int n = list.count();
  for (int i = 0; i < n; ++i) {
    const char* name = ListFile::memberName(*list.member(i));
    if (name) {
      mNames.removeByIndex(i);
      mNames.insert(name, i);
    }
  }
}

void DatabaseNameIndex::clear() { mNames.clear(); }

int DatabaseNameIndex::find(const char* name) const {
  const int* index = mNames.find(name);
  return index ? *index : -1;
}

const char* DatabaseNameIndex::nameOf(int index) const {
  const MyString* name = mNames.findName(index);
  return name ? name->c_str() : nullptr;
}

void haltDatabaseIndex(const std::string& path, int index, int count) {
  const std::string message =
      "list " + path + ": record " + std::to_string(index) + " does not exist (" + std::to_string(count) + " records)";
  HALT(message.c_str());
}
