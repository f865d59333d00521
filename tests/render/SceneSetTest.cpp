/*
 * Follows scene objects from being added to being removed, by script and by scene file. Containers
 * are added before the objects that name a model in them; update moves the clock on by one frame,
 * and draw queues what is visible, which flushTags turns into a list of x positions. The "timed"
 * model's x equals its age in frames, so a tag shows directly how old an object is.
 */
#include "render/container/SceneSet.h"

#include "render/ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using ContainerTest::ContainerFixture;

namespace {

using Tags = std::vector<float>;

class SceneSetFixture : public ContainerFixture {
protected:
  void SetUp() override {
    ContainerFixture::SetUp();
    write("scene/parts.txt", std::string(ContainerTest::clockParts()) +
                                 "model{name timed;materials{name fe;}animation{name clock;}batch{name q;}}\n"
                                 "model{name other;materials{name fe;}materials{position 500,0,0;}batch{name q;}}\n");
    write("scene/second.txt", "model{name timed;}\n");
  }
};

TEST_F(SceneSetFixture, ObjectsWithADurationLeaveByThemselves) {
  SceneSet set;
  set.addContainer("parts", "scene/parts.txt");
  set.addObject("short", "parts", "timed", DrawState(), 0.f, 60.f);
  for (int frame = 0; frame < 60; ++frame) {
    set.draw();
    // Drawing comes before updating, so ages 0 to 59 are seen and the sixtieth update removes the
    // object.
    EXPECT_EQ(flushTags(), Tags({static_cast<float>(frame)})) << frame;
    EXPECT_NE(set.findObject("short"), nullptr);
    set.update();
  }
  EXPECT_EQ(set.objectCount(), 0);
  EXPECT_EQ(set.findObject("short"), nullptr);
  EXPECT_FLOAT_EQ(set.clock(), 60.f);
}

TEST_F(SceneSetFixture, AnObjectStartedInTheFutureWaits) {
  SceneSet set;
  set.addContainer("parts", "scene/parts.txt");
  // The start of -30 is a negative age that reaches 0 after thirty updates. A duration of 0 sets
  // no end.
  set.addObject("later", "parts", "timed", DrawState(), -30.f, 0.f);
  set.addObject("nothing", "parts", "absent", DrawState(), 0.f, 0.f);
  set.addObject("nowhere", "absent", "timed", DrawState(), 0.f, 0.f);
  for (int frame = 0; frame < 30; ++frame) {
    set.drawAndUpdate();
    EXPECT_EQ(flushTags(), Tags()) << frame;
  }
  set.draw();
  EXPECT_EQ(flushTags(), Tags({0.f}));
  set.removeNamedObject("absent name"); // nothing happens
  set.removeNamedObject("later");
  // The objects with an unknown model or container were accepted and still count, though they draw
  // nothing: 3 - 1 = 2.
  EXPECT_EQ(set.objectCount(), 2);
  set.draw();
  EXPECT_EQ(flushTags(), Tags());
}

TEST_F(SceneSetFixture, SceneFilesNameContainersAndObjects) {
  write("scene/one.txt", "container{name parts;file parts.txt;}\n"
                         "container{name parts;file second.txt;}\n"
                         "object{name a;model parts,timed;materials{position 1000,0,0;}}\n"
                         "object{name b;model parts,other;}\n"
                         "object{name c;model missing,other;}\n");
  write("scene/two.txt", "container{name p;path scene/second.txt;}\nobject{name x;model p,timed;}\n");
  SceneSet set;
  set.loadFile("scene/one.txt");
  EXPECT_EQ(set.containerCount(), 2);
  // With two containers of the same name the first one is found. Its file name is taken relative
  // to the scene file's folder.
  EXPECT_EQ(set.findContainer("parts")->get()->path(), "scene/parts.txt");
  ASSERT_EQ(set.objectCount(), 3);
  EXPECT_EQ(set.object(2).model, nullptr);
  set.update();
  set.update();
  set.draw();
  // Object a is at 1000 plus 2 updates, b stays at 500, and c has no model to draw.
  EXPECT_EQ(flushTags(), Tags({1002.f, 500.f}));

  set.loadFile("scene/two.txt");
  // Loading replaces the previous scene and restarts the clock.
  EXPECT_FLOAT_EQ(set.clock(), 0.f);
  EXPECT_EQ(set.containerCount(), 1);
  EXPECT_EQ(set.objectCount(), 1);
  EXPECT_EQ(set.findObject("a"), nullptr);
  set.clear();
  EXPECT_EQ(set.objectCount(), 0);
  EXPECT_EQ(set.containerCount(), 0);
}

} // namespace
