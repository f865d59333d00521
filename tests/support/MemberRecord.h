#ifndef QM_TESTS_SUPPORT_MEMBERRECORD_H
#define QM_TESTS_SUPPORT_MEMBERRECORD_H

// A definition record read from an nml text's first "member" element, as
// its list would hand it to the record's reader.

#include "file/nml/NmlElement.h"

#include <gtest/gtest.h>

namespace QmTest {

template <class Record>
Record readMember(const char* text) {
  NmlElement root;
  EXPECT_TRUE(root.parseText(text)) << text;
  Record record;
  if (const NmlElement* member = root.child("member")) {
    record.read(*member);
  } else {
    ADD_FAILURE() << "no member: " << text;
  }
  return record;
}

} // namespace QmTest

#endif
