#ifndef QM_TESTS_WIDGET_WIDGETTESTSUPPORT_H
#define QM_TESTS_WIDGET_WIDGETTESTSUPPORT_H

// Window tests on the recording backend: the renderer, the input devices
// driven by the test, and system pictures of small untextured quads whose
// draws are told apart by their vertex buffers. What was drawn is read
// through a few helpers (drawnPictures, drawnTexts), the only places that
// know how the recording backend reports pictures and text.

#include "app/AppTestSupport.h"
#include "input/InputState.h"
#include "render/SceneRenderer.h"
#include "render/container/Batch.h"
#include "render/container/Model.h"
#include "render/resource/ResourceManager.h"
#include "support/GameServicesTest.h"
#include "util/service/Services.h"
#include "widget/SystemPictures.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Input/Testing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace WidgetTest {

using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::Recording;
namespace Testing = GameLib::Input::Testing;

// Keyboard codes of player one's buttons.
constexpr int keyDecide = 'z';
constexpr int keyCancel = 'x';
constexpr int keyUp = 146;
constexpr int keyRight = 149;
constexpr int keyDown = 147;
constexpr int keyLeft = 148;

// One picture drawn: what it was (the name its vertex buffer was given, or
// "?"), where its origin went and how it was scaled and coloured.
struct Drawn {
  std::string what;
  float x = 0.f, y = 0.f;   // world translation
  float sx = 1.f, sy = 1.f; // x and y columns of the linear part, signed
  float m01 = 0.f, m10 = 0.f;
  float red = 1.f, green = 1.f, blue = 1.f, alpha = 1.f;
};

// A text drawn: its cp932 bytes and where it starts in logical units.
struct DrawnText {
  std::string text;
  float x = 0.f, y = 0.f;
  unsigned color = 0;
};

// System pictures of plain quads: the nine frame pieces (16 x 16 units,
// laid out around their origin), a cursor and a 32 x 32 rectangle whose
// top-left corner is at the origin, gauge bars of one unit.
inline void writeSystemPictures() {
  using QmTest::writeText;
  writeText("arc/system/number.txt", "");
  writeText("arc/system/cursor.txt", "batch{size 6,6,1;position -8,-8,0;materials{frontEnd;}}");
  writeText("arc/system/rect.txt", "batch{size 32,32,1;position 16,-16,0;materials{frontEnd;}}");
  writeText("arc/system/gauge.txt", "materials{name fe;frontEnd;}"
                                    "batch{name bar1;materials{name fe;}size 1,1,1;position 0.5,0,0;}"
                                    "batch{name bar2;materials{name fe;}size 1,2,1;position 0.5,0,0;}"
                                    "batch{name frame1;materials{name fe;}size 1,3,1;position 0.5,0,0;}"
                                    "batch{name frame2;materials{name fe;}size 1,4,1;position 0.5,0,0;}");
  writeText("arc/system/frameParameter.txt", "file frame.txt;size 16,16;padding 8,4;");
  std::string frame = "materials{name fe;frontEnd;}";
  const char* offsets[9] = {"-8,8", "0,8", "8,8", "-8,0", "0,0", "8,0", "-8,-8", "0,-8", "8,-8"};
  for (const char* offset : offsets) {
    frame += std::string("batch{materials{name fe;}size 16,16,1;position ") + offset + ",0;}";
  }
  QmTest::writeText("arc/system/frame.txt", frame);
}

class WidgetFixture : public QmTest::GameServicesTest {
protected:
  void SetUp() override {
    GameServicesTest::SetUp();
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    Testing::resetDevices();
    Testing::setKeysDown({});
    writeSystemPictures();
    services.create<InputState>();
    startResources();
  }
  void TearDown() override {
    Testing::resetDevices();
    GameServicesTest::TearDown();
  }

  // The caches, the renderer and the system pictures made anew: files
  // written since are read again (the caches keep what they loaded).
  void restartResources() {
    services.destroy<SystemPictures>();
    services.destroy<SceneRenderer>();
    services.destroy<ResourceManager>();
    startResources();
  }

  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }
  InputState& input() { return services.require<InputState>(); }

  // One logic pass of input with exactly these keys down.
  void press(std::initializer_list<int> keys) {
    Testing::setKeysDown(keys);
    input().update();
  }
  void release() { press({}); }

  // Gives draws of a batch a name.
  void nameBatch(const Batch& batch, const std::string& name) { mNames[batch.mesh().vertexBuffer.serial()] = name; }
  // The same for each batch of a model.
  void nameModel(const Model& model, const std::string& name) {
    for (const Batch* batch : model.batches()) {
      nameBatch(*batch, name);
    }
  }

  // Everything drawn since the last call: the queues and the text are
  // flushed first.
  std::vector<Drawn> drawnPictures() {
    flushOnce();
    std::vector<Drawn> out;
    for (const CallRecord& r : mPictures) {
      Drawn d;
      const auto found = mNames.find(r.state.vertexBuffer);
      d.what = found == mNames.end() ? "?" : found->second;
      d.x = r.state.world[3];
      d.y = r.state.world[7];
      d.sx = r.state.world[0];
      d.m01 = r.state.world[1];
      d.m10 = r.state.world[4];
      d.sy = r.state.world[5];
      d.red = r.state.diffuse[0];
      d.green = r.state.diffuse[1];
      d.blue = r.state.diffuse[2];
      d.alpha = r.state.transparency;
      out.push_back(d);
    }
    mPictures.clear();
    return out;
  }
  std::vector<DrawnText> drawnTexts() {
    flushOnce();
    std::vector<DrawnText> out;
    for (const CallRecord& r : mStrings) {
      // Pixels of the 800 x 600 window back to logical units.
      out.push_back({r.text, r.x - 400.f, 300.f - r.y, r.topColor});
    }
    mStrings.clear();
    return out;
  }
  // Only the texts' bytes, in order.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const DrawnText& t : drawnTexts()) {
      out.push_back(t.text);
    }
    return out;
  }
  // The draws of one name.
  std::vector<Drawn> drawnOf(const std::string& what) {
    std::vector<Drawn> out;
    for (const Drawn& d : drawnPictures()) {
      if (d.what == what) {
        out.push_back(d);
      }
    }
    return out;
  }
  // Forgets what was drawn so far.
  void forgetDrawn() {
    renderer().flush();
    Recording::clear();
    mPictures.clear();
    mStrings.clear();
  }

private:
  void startResources() {
    services.create<ResourceManager>();
    services.create<SceneRenderer>(800, 600);
    renderer().beginFrame(); // brightness 1: text is queued
    services.create<SystemPictures>();
    const SystemPictures& pictures = services.require<SystemPictures>();
    for (int i = 0; i < 9; ++i) {
      nameBatch(*pictures.frameParameter().container()->batches().at(i), "frame" + std::to_string(i));
    }
    nameBatch(pictures.cursor(), "cursor");
    nameBatch(pictures.rect(), "rect");
    nameBatch(*pictures.gauge().bar1(), "bar1");
    nameBatch(*pictures.gauge().bar2(), "bar2");
    nameBatch(*pictures.gauge().frame1(), "frame1");
    nameBatch(*pictures.gauge().frame2(), "frame2");
    Recording::clear();
  }

  // The pictures and texts drawn since the last flush join the ones not yet
  // read.
  void flushOnce() {
    renderer().flush();
    for (const CallRecord& r : Recording::callsOf(Call::DRAW_INDEXED)) {
      mPictures.push_back(r);
    }
    for (const CallRecord& r : Recording::callsOf(Call::STRING)) {
      mStrings.push_back(r);
    }
    Recording::clear();
  }

  std::map<unsigned, std::string> mNames;
  std::vector<CallRecord> mPictures;
  std::vector<CallRecord> mStrings;
};

} // namespace WidgetTest

#endif
