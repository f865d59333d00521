#ifndef QM_TESTS_SUPPORT_GAMESERVICESTEST_H
#define QM_TESTS_SUPPORT_GAMESERVICESTEST_H

// A game folder of its own (GameFolderTest) and a service registry of the
// test's own, installed while it runs; the services it made are destroyed
// before the file manager stops.

#include "support/GameFolderTest.h"
#include "util/service/Services.h"

namespace QmTest {

class GameServicesTest : public GameFolderTest {
protected:
  void TearDown() override {
    services.destroyAll();
    GameFolderTest::TearDown();
  }

  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

} // namespace QmTest

#endif
