/*
 * Loads small container texts and checks what their models draw, which circuit they show and what
 * collision shape they give. Most draw tests carry a model's local time in its x position, so the
 * list from flushTags() tells which copies, frames or followers were drawn and how far they had
 * run. Batches are queued unless the state is marked immediate, so the queue is flushed before
 * queued draws are read. The facing tests set the camera or the state's matrix first, since the
 * angle depends on them.
 */
#include "render/container/Model.h"

#include "render/Camera.h"
#include "render/ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <string>
#include <vector>

using ContainerTest::ContainerFixture;

namespace {

using Tags = std::vector<float>;

class ModelFixture : public ContainerFixture {
protected:
  // Loads a container of the clock parts plus text; models draw their
  // local time as their translation x.
  SharedPtr<ContainerImpl> load(const std::string& text) {
    // The counter gives every load in a test its own file name, so a second load() does not
    // overwrite the first container's file. GoogleTest makes a new fixture for each test, so the
    // numbers restart at 0.
    const std::string name = "model" + std::to_string(mCounter++) + ".txt";
    write(name, std::string(ContainerTest::clockParts()) + text);
    return Container::create(name.c_str());
  }
  int mCounter = 0;
};

TEST_F(ModelFixture, RepeatsDrawShiftedCopiesThatHaveStarted) {
  SharedPtr<ContainerImpl> c =
      load("model{name late;repeat 3,10;count -5;materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name now;repeat 3,10;materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name fast;repeat 2,10;speed 200;count 1;materials{name fe;}animation{name clock;}batch{name q;}}\n");
  // At time 0 the copies stand at 0 - 5, 10 - 5 and 20 - 5; the first, at -5, has not started and
  // is left out.
  c->model("late")->draw(DrawState(), 0.f);
  EXPECT_EQ(flushTags(), Tags({5.f, 15.f}));
  DrawState immediate;
  immediate.immediate = true;
  c->model("now")->draw(immediate, 0.f);
  EXPECT_EQ(flushTags(), Tags({0.f, 10.f, 20.f}));
  c->model("fast")->draw(DrawState(), 3.f);
  EXPECT_EQ(flushTags(), Tags({7.f, 27.f})); // (3 + 10i) x 2 + 1
}

TEST_F(ModelFixture, ARunOutModelHandsOverToItsNextChain) {
  SharedPtr<ContainerImpl> c =
      load("model{name third;time 10;materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name second;time 20;next{name third;}materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name first;time 30;next{name second;}materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name alone;time 30;materials{name fe;}animation{name clock;}batch{name q;}}\n"
           "model{name copies;time 30;repeat 2,20;next{name third;}materials{name fe;}animation{name clock;}batch{name "
           "q;}}\n");
  const Model& first = *c->model("first");
  first.draw(DrawState(), 29.f);
  EXPECT_EQ(flushTags(), Tags({29.f}));
  // 45 is past the first model's 30, so the second is drawn at 45 - 30 = 15; at 55 the remaining
  // 25 also outruns the second's 20 and the third is drawn at 5.
  first.draw(DrawState(), 45.f);
  EXPECT_EQ(flushTags(), Tags({15.f}));
  first.draw(DrawState(), 55.f);
  EXPECT_EQ(flushTags(), Tags({5.f}));
  // 30 + 20 + 10 = 60 uses up the whole chain; a length excludes its own end, so nothing is drawn
  // at exactly 60.
  first.draw(DrawState(), 60.f);
  EXPECT_EQ(flushTags(), Tags());
  c->model("alone")->draw(DrawState(), 45.f);
  EXPECT_EQ(flushTags(), Tags());
  // Copy 0 is drawn at 15; copy 1 at 35 runs past the length: next at 5.
  c->model("copies")->draw(DrawState(), 15.f);
  EXPECT_EQ(flushTags(), Tags({15.f, 5.f}));

  // Progress counts whole lengths of the last model in the chain, measured from its start at 30 +
  // 20 = 50: at 85 that is 35 / 10, cut to 3.
  EXPECT_EQ(first.progress(0.f), -5); // -50 over the last model's 10
  EXPECT_EQ(first.progress(59.f), 0);
  EXPECT_EQ(first.progress(60.f), 1);
  EXPECT_EQ(first.progress(85.f), 3);
}

TEST_F(ModelFixture, CircuitFramesFollowTheirTimes) {
  SharedPtr<ContainerImpl> c =
      load("model{name f0;materials{position 0,0,0;}animation{name clock;}batch{name q;}}\n"
           "model{name f1;materials{position 100,0,0;}animation{name clock;}batch{name q;}}\n"
           "model{name f2;materials{position 200,0,0;}animation{name clock;}batch{name q;}}\n"
           "model{name walk;materials{name fe;}circuit{frame{model{name f0;}time 10;}frame{model{name f1;}}"
           "frame{model{name f2;}time 5;}}}\n"
           "model{name loop;materials{name fe;}circuit{frame{model{name f0;}time 10;}frame{model{name f2;}time 5;}}}\n"
           "model{name still;materials{name fe;}circuit{frame{model{name f1;}}frame{model{name f2;}}}}\n");
  const Model& walk = *c->model("walk");
  // Frame 0 takes the first 10, which leaves 2 for frame 1: the tag is its position 100 plus those
  // 2. Frame 1 has no time of its own and so no end, and frame 2 is not reached.
  walk.draw(DrawState(), 12.f);
  EXPECT_EQ(flushTags(), Tags({102.f})); // frame 1 (time 0) holds
  walk.draw(DrawState(), 3.f);
  EXPECT_EQ(flushTags(), Tags({3.f}));
  // Here both frames have times, so the second runs from 10 to 15 before the circuit starts over:
  // 12 gives 200 + 2.
  c->model("loop")->draw(DrawState(), 12.f);
  EXPECT_EQ(flushTags(), Tags({202.f}));
  c->model("loop")->draw(DrawState(), 31.f); // 31 mod 15 = 1
  EXPECT_EQ(flushTags(), Tags({1.f}));
  c->model("still")->draw(DrawState(), 7.f); // all times 0: frame 0 at e
  EXPECT_EQ(flushTags(), Tags({107.f}));
}

TEST_F(ModelFixture, TheFacingAngleChoosesTheCircuit) {
  // With four circuits a sector is 90 wide and centred on its direction, so circuit 0 covers -45
  // to 45. 46 falls in circuit 1, -50 equals 310 and falls in 3, and 316 has come round to 0
  // again.
  EXPECT_EQ(Model::circuitForAngle(44.f, 4), 0);
  EXPECT_EQ(Model::circuitForAngle(46.f, 4), 1);
  EXPECT_EQ(Model::circuitForAngle(-50.f, 4), 3);
  EXPECT_EQ(Model::circuitForAngle(316.f, 4), 0);
  // An angle that is not finite lies in no sector and has no defined conversion to an integer in
  // C++; it takes circuit 0.
  EXPECT_EQ(Model::circuitForAngle(std::numeric_limits<float>::infinity(), 4), 0);
  EXPECT_EQ(Model::circuitForAngle(std::numeric_limits<float>::quiet_NaN(), 8), 0);

  // Orthographic camera of yaw 0: the angle is the turn about z minus 90.
  services.find<SceneRenderer>()->camera().mode = Camera::orthographic;
  // The four circuits differ in their model's distance from the origin, 10 to 13, which makes the
  // chosen circuit readable from a drawn position.
  const std::string circuits = "circuit{frame{model{materials{name fe;}materials{position 10,0,0;}batch{name q;}}}}"
                               "circuit{frame{model{materials{name fe;}materials{position 11,0,0;}batch{name q;}}}}"
                               "circuit{frame{model{materials{name fe;}materials{position 12,0,0;}batch{name q;}}}}"
                               "circuit{frame{model{materials{name fe;}materials{position 13,0,0;}batch{name q;}}}}";
  // Turns of 134 and 136 become angles of 44 and 46, either side of the border at 45.
  SharedPtr<ContainerImpl> c = load("model{name turn44;materials{rotate 0,0,134;}" + circuits +
                                    "}\nmodel{name turn46;materials{rotate 0,0,136;}" + circuits + "}\n");
  c->model("turn44")->draw(DrawState(), 0.f);
  c->model("turn46")->draw(DrawState(), 0.f);
  const Tags tags = flushTags();
  ASSERT_EQ(tags.size(), 2u);
  // The tag is turned with the model; its length tells the circuit.
  EXPECT_NEAR(std::abs(tags[0]), 10.f * std::abs(std::cos(134.f * 3.14159265f / 180.f)), 1e-3f);
  EXPECT_NEAR(std::abs(tags[1]), 11.f * std::abs(std::cos(136.f * 3.14159265f / 180.f)), 1e-3f);
}

// A front-end model's facing: of the four arms (0, -10, 0), (-10, 0, 0),
// (0, 10, 0) and (10, 0, 0) turned with it, the first that leaves the
// screen plane gives the angle, 90 more for each arm passed over.
TEST_F(ModelFixture, TheFacingAngleOfAFrontEndModel) {
  struct Case {
    const char* what;
    char axis; // 'x' or 'y'
    float turn;
    GameLib::Math::Vector3 at;
    float angle;
  } cases[] = {
      {"no turn: every arm stays in the plane", 'y', 0.f, {0.f, 0.f, 0.f}, 0.f},
      {"turned 30 about y: the second arm", 'y', 30.f, {0.f, 0.f, 0.f}, -60.f},
      {"turned 120 about y", 'y', 120.f, {0.f, 0.f, 0.f}, 30.f},
      {"moved on the screen: the same", 'y', 30.f, {50.f, -20.f, 0.f}, -60.f},
      {"tilted 20 about x: the first arm", 'x', 20.f, {0.f, 0.f, 0.f}, 90.f},
      {"tilted -20 about x", 'x', -20.f, {0.f, 0.f, 0.f}, -90.f},
  };
  // For the turn of 30 about y the second arm's own angle is -150, and 90 for the one arm passed
  // over makes it -60. A tilt about x takes the first arm out of the plane, so nothing is added.
  for (const Case& c : cases) {
    DrawState state;
    state.frontEnd = true;
    state.world.setTranslation(c.at);
    if (c.axis == 'x') {
      state.world.rotateX(c.turn);
    } else {
      state.world.rotateY(c.turn);
    }
    EXPECT_NEAR(Model::facingAngle(state), c.angle, 1e-3f) << c.what;
  }
}

// Under a perspective camera looking straight down (up along y) a model
// turned by a about z faces a - 90 on the screen, wherever it stands; one
// the projection cannot place takes the first circuit.
TEST_F(ModelFixture, TheFacingAngleUnderAPerspectiveCamera) {
  Camera& camera = services.find<SceneRenderer>()->camera();
  ASSERT_EQ(camera.mode, Camera::perspective);
  camera.jumpNext();
  // The expected angles hold for a camera that looks straight down, so pitch and yaw are set
  // before the single update() that must bring it there.
  camera.pitch.setTarget(90.f);
  camera.yaw.setTarget(-90.f);
  camera.update();
  struct Case {
    float turn;
    GameLib::Math::Vector3 at;
    float angle;
    int circuit; // of four
  } cases[] = {
      {30.f, {0.f, 0.f, 0.f}, -60.f, 3},
      {90.f, {0.f, 0.f, 0.f}, 0.f, 0}, // the first arm lies along the screen's x: the second
      {200.f, {0.f, 0.f, 0.f}, 110.f, 1},
      {200.f, {120.f, -80.f, 0.f}, 110.f, 1},
  };
  for (const Case& c : cases) {
    DrawState state;
    state.world.setTranslation(c.at);
    state.world.rotateZ(c.turn);
    const float angle = Model::facingAngle(state);
    // The difference is folded into -180 to 180, so an angle a whole turn away counts as equal:
    // -250 would pass for 110.
    EXPECT_NEAR(std::remainder(angle - c.angle, 360.f), 0.f, 0.01f) << c.turn << " at x " << c.at.x;
    EXPECT_EQ(Model::circuitForAngle(angle, 4), c.circuit) << c.turn << " at x " << c.at.x;
  }
  // Half a unit behind the eye (30000 above the ground) the projected depth
  // is far beyond the limit of 3000; in the eye's plane it cannot be placed.
  for (const float height : {30000.5f, 30000.f}) {
    DrawState behind;
    behind.world.setTranslation(0.f, 0.f, height);
    // In the cases above this turn of 200 chooses circuit 1, so a result of 0 here shows the
    // fallback at work.
    behind.world.rotateZ(200.f);
    EXPECT_EQ(Model::circuitForAngle(Model::facingAngle(behind), 4), 0) << height;
  }
}

TEST_F(ModelFixture, CollisionShapesFollowTheModelAndItsTrack) {
  SharedPtr<ContainerImpl> c =
      load("collision{name box;solid{shape{rect{size 10,10;}}height 0,20;}}\n"
           "collision{name blink;solid{shape{circle{position 0,0;radius 4;}}height 0,1;}bool{true 10;false 10;}}\n"
           "model{name tail;collision{name box;}materials{position 0,100,0;}}\n"
           "model{name head;time 30;next{name tail;}collision{name box;}materials{position 50,0,0;}"
           "animation{position{z{{value 0;delay 100;}{value 100;}}}}}\n"
           "model{name blinking;collision{name blink;}}\n"
           "model{name bare;}\n");
  const Model& head = *c->model("head");
  // At 10 the track has raised the model by 10, so the height 0 to 20 becomes 10 to 30; x is the
  // position 50 minus half the rectangle's width of 10.
  CollisionShape shape = head.collisionShape(10.f);
  ASSERT_EQ(shape.count, 4);
  EXPECT_FLOAT_EQ(shape.vertices[0].x, 45.f);
  EXPECT_FLOAT_EQ(shape.bottom, 10.f);
  EXPECT_FLOAT_EQ(shape.top, 30.f);
  shape = head.collisionShape(40.f); // the tail at 10
  ASSERT_EQ(shape.count, 4);
  EXPECT_FLOAT_EQ(shape.vertices[0].y, 105.f);
  EXPECT_FALSE(c->model("blinking")->collisionShape(5.f).isEmpty());
  // The bool track is true for 10 and then false for 10, so at 15 the collision is switched off
  // and the shape is empty.
  EXPECT_TRUE(c->model("blinking")->collisionShape(15.f).isEmpty());
  EXPECT_TRUE(c->model("bare")->collisionShape(0.f).isEmpty());
  EXPECT_TRUE(head.collisionShape(-1.f).isEmpty());
}

TEST_F(ModelFixture, BatchesCarryTheirMaterialsAndTheImmediateFlag) {
  SharedPtr<ContainerImpl> c =
      load("model{name m;materials{name fe;}batch{rect 0,0,1,1;materials{blendMode 2;position 3,0,0;}}}\n"
           "model{name now;materials{name fe;}batch{name q;}}\n");
  c->model("m")->draw(DrawState(), 0.f);
  services.find<SceneRenderer>()->flushQueues();
  auto draws = GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED);
  ASSERT_EQ(draws.size(), 1u);
  // The batch's own materials have to arrive in the draw call along with the model's; entry 3 of
  // the recorded matrix holds the x translation.
  EXPECT_EQ(draws[0].state.blendMode, 2);
  EXPECT_FLOAT_EQ(draws[0].state.world[3], 3.f);
  GameLib::Graphics::Recording::clear();
  DrawState immediate;
  immediate.immediate = true;
  c->model("now")->draw(immediate, 0.f);
  // This draw is found without flushQueues(): it went straight to the device, and the front-end
  // queue stayed empty.
  EXPECT_EQ(GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED).size(), 1u);
  EXPECT_EQ(services.find<SceneRenderer>()->frontEndCount(), 0);
}

// A batch whose primitive built nothing is still queued, taking its place
// in the queue, and drawing it, queued or at once, draws nothing.
TEST_F(ModelFixture, ABatchWithoutTrianglesIsQueuedAndDrawsNothing) {
  SharedPtr<ContainerImpl> c =
      load("model{name empty;materials{name fe;}batch{type bipyramid;parameter{vertex 0;}}}\n");
  SceneRenderer& renderer = *services.find<SceneRenderer>();
  c->model("empty")->draw(DrawState(), 0.f);
  // The count is read before flushTags(), which empties the queue; the 0 further down shows that
  // an immediate draw takes no place in it.
  EXPECT_EQ(renderer.frontEndCount(), 1);
  EXPECT_EQ(flushTags(), Tags());
  DrawState immediate;
  immediate.immediate = true;
  c->model("empty")->draw(immediate, 0.f);
  EXPECT_EQ(renderer.frontEndCount(), 0);
  EXPECT_EQ(flushTags(), Tags());
}

// The sample game's model of every primitive kind loads and draws each
// kind's triangles.
TEST_F(ModelFixture, TheSampleContainerHasAModelOfEveryKind) {
  // The container's path is relative to the game's folder, so the working directory has to move
  // there before create().
  std::filesystem::current_path(QM_GAME_DIR);
  SharedPtr<ContainerImpl> c = Container::create("arc/picture/foldingContainer/primitives.txt");
  const char* kinds[] = {"quad",
                         "tiltRect",
                         "cylinder",
                         "UFO",
                         "sphere",
                         "cube",
                         "dice",
                         "tree",
                         "octahedron",
                         "rectPyramid",
                         "torus",
                         "hole",
                         "triangle",
                         "prism",
                         "gear",
                         "bullet",
                         "star",
                         "bipyramid",
                         "solidOfRevolution",
                         "rock",
                         "polygon",
                         "belt",
                         "doubleSpiral"};
  for (const char* kind : kinds) {
    const Model* model = c->model(kind);
    ASSERT_NE(model, nullptr) << kind;
    ASSERT_EQ(model->batches().size(), 1u) << kind;
    EXPECT_GT(model->batches()[0]->mesh().primitiveCount, 0) << kind;
  }
  c->model("all")->draw(DrawState(), 0.f);
  services.find<SceneRenderer>()->flushQueues();
  // 24 is one more than the 23 kinds listed, so this number is tied to the sample's model "all"
  // and not to the list.
  EXPECT_EQ(GameLib::Graphics::Recording::callsOf(GameLib::Graphics::Call::DRAW_INDEXED).size(), 24u);
  std::filesystem::current_path(mFolder.path());
}

} // namespace
