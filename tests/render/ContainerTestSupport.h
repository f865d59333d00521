#ifndef QM_TESTS_RENDER_CONTAINERTESTSUPPORT_H
#define QM_TESTS_RENDER_CONTAINERTESTSUPPORT_H

// Container tests: a fresh working folder per test, the recording backend,
// the resource manager and the renderer; container files written as text;
// draws told apart by their world translation x (front-end draws keep their
// order, so the tags come out in draw order).

#include "app/AppTestSupport.h"
#include "render/SceneRenderer.h"
#include "render/container/Container.h"
#include "render/resource/ResourceManager.h"
#include "support/HaltCatcher.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ContainerTest {

using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::Recording;

// A batch, a clock animation (translation x = local time) and the
// front-end materials that the timing models use.
inline const char* clockParts() {
  return "animation{name clock;position{x{{value 0;delay 1000;}{value 1000;}}}}\n"
         "batch{name q;rect 0,0,1,1;size 2,2,1;}\n"
         "materials{name fe;frontEnd;depthTest false;depthWrite false;}\n";
}

class ContainerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    Recording::clear();
  }
  void TearDown() override {
    services.destroy<ResourceManager>();
    services.destroy<SceneRenderer>();
  }

  static void write(const std::string& name, const std::string& text) { QmTest::writeText(name, text); }

  // The world translations x of the draws since the last call.
  static std::vector<float> flushTags() {
    Services::require<SceneRenderer>().flushQueues();
    std::vector<float> tags;
    for (const CallRecord& r : Recording::callsOf(Call::DRAW_INDEXED)) {
      tags.push_back(r.state.world[3]);
    }
    Recording::clear();
    return tags;
  }

  QmTest::FreshFolder mFolder;
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
};

} // namespace ContainerTest

#endif
