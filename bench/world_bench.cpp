// The object world's broad phase beside Box2D's, and one whole world step.
//
// broad_phase_world_and_box2d: 512 boxes of mixed sizes (8 to 64 units a
// side, squares and bars) move at their own velocities over an arena of
// 1280 x 1280 units (a map of 40 x 40 chips), bouncing at its sides. Both
// sides see the same boxes on the same paths, frame by frame:
//   World: its grid with cells of 25 units, as a battle sets it: every
//     cell emptied, every object inserted, the candidate pairs found and
//     each handed once to the narrow test, which records the contacts
//     (World::fillGrid and World::findPairs). The objects' shapes come from
//     their models, built untimed before each frame.
//   Box2D: Box2D 2.4's b2BroadPhase (its dynamic tree): every proxy moved
//     with its displacement, UpdatePairs, and the pair keeping Box2D's
//     contact manager does around it (a new pair is kept unless known, a
//     kept pair whose fat boxes no longer overlap is dropped, the kept
//     pairs whose boxes touch are counted). Box2D sees metres: one map
//     cell (32 units) is a metre, the scale its margins are made for.
// Before timing, both are stepped side by side for 240 frames and must find
// the same touching pairs every frame. Each timed frame runs both, in turns
// (the machine may be busy); the run ends with the ratio of the two (goal:
// the World at most 1.0 x Box2D).
//
// world_step: one whole World::update of 512 objects (boxes and circles
// pushing each other out, soft repellers, owners): the objects' steps,
// shapes, grid, pairs, contacts and push-out, as a share of the 16.67 ms
// frame.

#include "BenchMain.h"
#include "battle/world/World.h"
#include "battle/world/WorldRegistry.h"
#include "render/container/Container.h"
#include "render/container/ContainerImpl.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"

#include "GameLib/Math/Random.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_collision.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int objectCount = 512;
constexpr float arenaHalf = 640.f;
constexpr float metresPerUnit = 1.f / 32.f;
constexpr double frameSeconds = 1.0 / 60.0;

// <chrono> does not build with cp932 literals: the monotonic clock directly.
double nowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct BoxSize {
  const char* model;
  float width;
  float height;
};

const BoxSize boxSizes[] = {{"b8", 8, 8},    {"b12", 12, 12}, {"b16", 16, 16}, {"b24", 24, 24}, {"b32", 32, 32},
                            {"b48", 48, 48}, {"b64", 64, 64}, {"h64", 64, 16}, {"v48", 16, 48}};
constexpr int boxKinds = static_cast<int>(sizeof boxSizes / sizeof boxSizes[0]);

// A container of the box models and two circles, in a scratch folder made
// the working folder (the file loader takes names relative to it).
SharedPtr<ContainerImpl> loadModels() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillmarsh-world-bench";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::string text;
  for (const BoxSize& box : boxSizes) {
    const std::string name = box.model;
    text += "collision{name " + name + ";solid{shape{rect{size " + std::to_string(static_cast<int>(box.width)) + "," +
            std::to_string(static_cast<int>(box.height)) + ";}}height 0,20;}}\n";
    text += "model{name " + name + ";collision{name " + name + ";}}\n";
  }
  for (int radius : {6, 14}) {
    const std::string name = "c" + std::to_string(radius);
    text += "collision{name " + name + ";solid{shape{circle{position 0,0;radius " + std::to_string(radius) +
            ";}}height 0,20;}}\n";
    text += "model{name " + name + ";collision{name " + name + ";}}\n";
  }
  std::ofstream("models.txt", std::ios::binary) << text;
  return Container::create("models.txt");
}

// The boxes' sizes and paths, the same for both sides.
struct Motion {
  explicit Motion(std::uint32_t seed) : random(GameLib::Math::Random::create(seed)) {
    for (int i = 0; i < objectCount; ++i) {
      Body body;
      body.kind = i % boxKinds;
      body.halfWidth = boxSizes[body.kind].width * 0.5f;
      body.halfHeight = boxSizes[body.kind].height * 0.5f;
      body.x = uniform(-arenaHalf + 32.f, arenaHalf - 32.f);
      body.y = uniform(-arenaHalf + 32.f, arenaHalf - 32.f);
      body.vx = uniform(-2.5f, 2.5f);
      body.vy = uniform(-2.5f, 2.5f);
      bodies.push_back(body);
    }
  }
  float uniform(float low, float high) { return low + random.getFloat(high - low); }
  void step() {
    for (Body& b : bodies) {
      b.x += b.vx;
      b.y += b.vy;
      if (b.x - b.halfWidth < -arenaHalf || b.x + b.halfWidth > arenaHalf) {
        b.vx = -b.vx;
      }
      if (b.y - b.halfHeight < -arenaHalf || b.y + b.halfHeight > arenaHalf) {
        b.vy = -b.vy;
      }
    }
  }

  struct Body {
    int kind = 0;
    float halfWidth = 0.f;
    float halfHeight = 0.f;
    float x = 0.f;
    float y = 0.f;
    float vx = 0.f;
    float vy = 0.f;
  };
  GameLib::Math::Random random;
  std::vector<Body> bodies;
};

// The game's services a World needs, and the models.
struct WorldServices {
  WorldServices() {
    services.create<GameRandom>(1u);
    services.create<WorldRegistry>();
    models = loadModels();
  }
  ~WorldServices() {
    models.release();
    services.destroyAll();
  }
  ServiceRegistry services;
  Services::Scope servicesInUse{services};
  SharedPtr<ContainerImpl> models;
};

// The World's side: one object per box, all of one group noticing each
// other.
struct WorldSide {
  explicit WorldSide(const ContainerImpl& models) : world(std::make_unique<World>()) {
    world->setGrid(-arenaHalf, -arenaHalf, arenaHalf, arenaHalf, 25.f, 25.f);
    for (int i = 0; i < objectCount; ++i) {
      WorldObject* object = world->create(models.model(boxSizes[i % boxKinds].model));
      object->setGroup(1, 2, nullptr);
      object->setCollideMasks(1, 0, 0);
    }
  }
  // Untimed: the objects take the frame's positions and shapes.
  void place(const Motion& motion) {
    for (int i = 0; i < objectCount; ++i) {
      WorldObject& object = world->object(i);
      object.position.x.position = motion.bodies[static_cast<std::size_t>(i)].x;
      object.position.y.position = motion.bodies[static_cast<std::size_t>(i)].y;
      object.markDirty();
    }
    world->preUpdate();
    for (int i = 0; i < objectCount; ++i) {
      world->buildShape(world->object(i));
    }
  }
  // Timed: the broad phase and the pairs.
  int run() {
    world->fillGrid();
    return world->findPairs();
  }
  // The candidate pairs whose shapes touch.
  int touching() const {
    int n = 0;
    const PairSet& pairs = world->pairs();
    for (int i = 0; i < pairs.count(); ++i) {
      const WorldObject& a = world->object(pairs.at(i).first);
      const WorldObject& b = world->object(pairs.at(i).second);
      n += CollisionShape::overlaps(a.body.shape(), b.body.shape(), nullptr, nullptr) ? 1 : 0;
    }
    return n;
  }
  std::unique_ptr<World> world;
};

// Box2D's side: the broad phase and the pair keeping of its contact manager.
struct Box2DSide {
  Box2DSide() {
    partners.resize(objectCount);
    for (std::vector<int>& p : partners) {
      p.reserve(64);
    }
    pairs.reserve(16384);
    tight.resize(objectCount);
    proxies.resize(objectCount);
  }
  void create(const Motion& motion) {
    for (int i = 0; i < objectCount; ++i) {
      tight[static_cast<std::size_t>(i)] = boxOf(motion.bodies[static_cast<std::size_t>(i)]);
      proxies[static_cast<std::size_t>(i)] =
          broadPhase.CreateProxy(tight[static_cast<std::size_t>(i)], reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
  }
  static b2AABB boxOf(const Motion::Body& b) {
    b2AABB box;
    box.lowerBound.Set((b.x - b.halfWidth) * metresPerUnit, (b.y - b.halfHeight) * metresPerUnit);
    box.upperBound.Set((b.x + b.halfWidth) * metresPerUnit, (b.y + b.halfHeight) * metresPerUnit);
    return box;
  }
  // Untimed: the frame's boxes and displacements.
  void place(const Motion& motion) {
    for (int i = 0; i < objectCount; ++i) {
      const Motion::Body& b = motion.bodies[static_cast<std::size_t>(i)];
      tight[static_cast<std::size_t>(i)] = boxOf(b);
    }
  }
  // Timed: moving the proxies, the new pairs, and the kept pairs checked.
  int run(const Motion& motion) {
    for (int i = 0; i < objectCount; ++i) {
      const Motion::Body& b = motion.bodies[static_cast<std::size_t>(i)];
      broadPhase.MoveProxy(proxies[static_cast<std::size_t>(i)], tight[static_cast<std::size_t>(i)],
                           b2Vec2(b.vx * metresPerUnit, b.vy * metresPerUnit));
    }
    broadPhase.UpdatePairs(this);
    int touchingPairs = 0;
    for (std::size_t k = 0; k < pairs.size();) {
      const int a = pairs[k].first;
      const int b = pairs[k].second;
      if (!broadPhase.TestOverlap(proxies[static_cast<std::size_t>(a)], proxies[static_cast<std::size_t>(b)])) {
        forget(a, b);
        pairs[k] = pairs.back();
        pairs.pop_back();
        continue;
      }
      touchingPairs += b2TestOverlap(tight[static_cast<std::size_t>(a)], tight[static_cast<std::size_t>(b)]) ? 1 : 0;
      ++k;
    }
    return touchingPairs;
  }
  // Called by UpdatePairs for each new candidate.
  void AddPair(void* userA, void* userB) {
    const int a = static_cast<int>(reinterpret_cast<intptr_t>(userA));
    const int b = static_cast<int>(reinterpret_cast<intptr_t>(userB));
    if (a == b) {
      return;
    }
    std::vector<int>& known = partners[static_cast<std::size_t>(a)];
    if (std::find(known.begin(), known.end(), b) != known.end()) {
      return;
    }
    known.push_back(b);
    partners[static_cast<std::size_t>(b)].push_back(a);
    pairs.emplace_back(a, b);
  }
  void forget(int a, int b) {
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      std::vector<int>& known = partners[static_cast<std::size_t>(from)];
      auto it = std::find(known.begin(), known.end(), to);
      *it = known.back();
      known.pop_back();
    }
  }

  b2BroadPhase broadPhase;
  std::vector<int> proxies;
  std::vector<b2AABB> tight;
  std::vector<std::vector<int>> partners;
  std::vector<std::pair<int, int>> pairs;
};

constexpr std::uint32_t motionSeed = 77u;

// Both sides stepped together; false when a frame's touching pairs differ.
bool sidesAgree(const ContainerImpl& models, double& meanTouching) {
  Motion motion(motionSeed);
  WorldSide ours(models);
  Box2DSide theirs;
  theirs.create(motion);
  long long total = 0;
  constexpr int frames = 240;
  for (int frame = 0; frame < frames; ++frame) {
    motion.step();
    ours.place(motion);
    theirs.place(motion);
    ours.run();
    const int touching = theirs.run(motion);
    if (ours.touching() != touching) {
      std::fprintf(stderr, "frame %d: the World finds %d touching pairs, Box2D %d\n", frame, ours.touching(), touching);
      return false;
    }
    total += touching;
  }
  meanTouching = static_cast<double>(total) / frames;
  return true;
}

// Each frame times both sides, in turns (one frame the World first, the
// next Box2D first), so that both meet the same machine.
void BM_BroadPhase(benchmark::State& state) {
  WorldServices services;
  double meanTouching = 0.0;
  if (!sidesAgree(*services.models, meanTouching)) {
    state.SkipWithError("the World and Box2D find different pairs");
    return;
  }
  Motion motion(motionSeed);
  WorldSide ours(*services.models);
  Box2DSide theirs;
  theirs.create(motion);
  double ourSeconds = 0.0;
  double theirSeconds = 0.0;
  long long candidates = 0;
  long long kept = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    motion.step();
    ours.place(motion);
    theirs.place(motion);
    double frame = 0.0;
    for (int turn = 0; turn < 2; ++turn) {
      const double start = nowSeconds();
      if ((turn == 0) == oursFirst) {
        candidates += ours.run();
        const double elapsed = nowSeconds() - start;
        ourSeconds += elapsed;
        frame += elapsed;
      } else {
        theirs.run(motion);
        const double elapsed = nowSeconds() - start;
        theirSeconds += elapsed;
        frame += elapsed;
        kept += static_cast<long long>(theirs.pairs.size());
      }
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(frame);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["world_us"] = ourSeconds / iterations * 1e6;
  state.counters["box2d_us"] = theirSeconds / iterations * 1e6;
  state.counters["world_per_box2d"] = ourSeconds / theirSeconds;
  state.counters["touching"] = meanTouching;
  state.counters["world_candidates"] = static_cast<double>(candidates) / iterations;
  state.counters["box2d_kept"] = static_cast<double>(kept) / iterations;
}
BENCHMARK(BM_BroadPhase)->Name("broad_phase_world_and_box2d")->UseManualTime()->Unit(benchmark::kMicrosecond);

// A battle-like world: boxes and circles of three groups; groups 1 and 2
// are walls to each other, group 4 is repelled by them; every tenth object
// is owned by the one before it. Owners turn their objects at the arena's
// sides (untimed).
void BM_WorldStep(benchmark::State& state) {
  WorldServices services;
  World world;
  world.setGrid(-arenaHalf, -arenaHalf, arenaHalf, arenaHalf, 25.f, 25.f);
  GameLib::Math::Random random = GameLib::Math::Random::create(5u);
  auto uniform = [&](float low, float high) { return low + random.getFloat(high - low); };
  const char* kinds[] = {"b8", "b16", "b24", "b32", "h64", "c6", "c14"};
  WorldObject* previous = nullptr;
  for (int i = 0; i < objectCount; ++i) {
    WorldObject* object = world.create(services.models->model(kinds[i % 7]));
    object->position.x.position = uniform(-arenaHalf + 40.f, arenaHalf - 40.f);
    object->position.y.position = uniform(-arenaHalf + 40.f, arenaHalf - 40.f);
    object->position.x.velocity = uniform(-2.f, 2.f);
    object->position.y.velocity = uniform(-2.f, 2.f);
    const int group = 1 << (i % 3);
    object->setGroup(group, i % 4 == 0 ? 0 : 2, i % 10 == 1 ? previous : nullptr);
    object->setCollideMasks(-1, group == 4 ? 0 : 3, group == 4 ? 3 : 0);
    previous = object;
  }
  long long pairs = 0;
  long long pushed = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < objectCount; ++i) {
      WorldObject& object = world.object(i);
      const GameLib::Math::Vector3& p = object.worldPosition();
      if ((p.x < -arenaHalf && object.position.x.velocity < 0.f) ||
          (p.x > arenaHalf && object.position.x.velocity > 0.f)) {
        object.position.x.velocity = -object.position.x.velocity;
      }
      if ((p.y < -arenaHalf && object.position.y.velocity < 0.f) ||
          (p.y > arenaHalf && object.position.y.velocity > 0.f)) {
        object.position.y.velocity = -object.position.y.velocity;
      }
    }
    const double start = nowSeconds();
    pairs += world.update(nullptr);
    const double elapsed = nowSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    for (int i = 0; i < objectCount; ++i) {
      pushed += world.object(i).body.push.squareLength() > 0.f ? 1 : 0;
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frame_share"] = seconds / iterations / frameSeconds;
  state.counters["pairs"] = static_cast<double>(pairs) / iterations;
  state.counters["pushed_objects"] = static_cast<double>(pushed) / iterations;
}
BENCHMARK(BM_WorldStep)->Name("world_step")->UseManualTime()->Unit(benchmark::kMicrosecond);

// Prints as usual, then the broad phase's figures in one line.
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string broad = "broad_phase_world_and_box2d";
    if (hasCounter(broad, "world_per_box2d")) {
      std::printf("\nbroad phase and pairs, 512 moving boxes: World %.1f us, Box2D %.1f us, ratio World / Box2D "
                  "%.2f (goal: at most 1.0)\n",
                  counter(broad, "world_us"), counter(broad, "box2d_us"), counter(broad, "world_per_box2d"));
    }
    const std::string step = "world_step";
    if (hasCounter(step, "frame_share")) {
      std::printf("world step, 512 objects: %.3f of the 16.67 ms frame\n", counter(step, "frame_share"));
    }
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runBenchmarks(argc, argv, reporter);
}
