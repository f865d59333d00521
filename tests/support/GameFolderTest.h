#ifndef QM_TESTS_SUPPORT_GAMEFOLDERTEST_H
#define QM_TESTS_SUPPORT_GAMEFOLDERTEST_H

// A fixture for tests that read and write game files: the test already runs
// in an empty folder of its own (TestIsolation.cpp); this restarts the kit's
// file manager there with the loose-file slot only, before and after.

#include "GameLib/FileIO/Manager.h"
#include "GameLib/FileIO/Slot.h"

#include <gtest/gtest.h>

namespace QmTest {

class GameFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::FileIO::setArchiveFactory(nullptr);
    GameLib::FileIO::restartManager({}, 1);
  }
  void TearDown() override {
    GameLib::FileIO::setArchiveFactory(nullptr);
    GameLib::FileIO::restartManager({}, 1);
  }
};

} // namespace QmTest

#endif
