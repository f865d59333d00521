#ifndef QM_TESTS_FILE_NMLTESTSUPPORT_H
#define QM_TESTS_FILE_NMLTESTSUPPORT_H

#include "file/nml/NmlElement.h"

#include <vector>

namespace QmTest {

// The value texts of an attribute, in order.
inline std::vector<MyString> valuesOf(const NmlAttribute& a) {
  std::vector<MyString> values;
  for (const NmlValue* v = a.values().first(); v; v = v->next) {
    values.push_back(v->text);
  }
  return values;
}

} // namespace QmTest

#endif
