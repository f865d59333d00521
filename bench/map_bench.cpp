// Route search on the sample battlefields and on a generated map of
// 100 × 100 cells (rooms of 20 × 20 cells joined by gaps, with ponds):
//   (a) the three route maps' build (RouteMap::build from the map's
//       attribute grid) and the memory they hold, beside one plain Dijkstra
//       flood of the same cost grid from one of its landmarks;
//   (b) one frame of steering, Map::steer for 64 movers towards their
//       targets, beside a plain A* search (binary heap, Manhattan distance)
//       on the same half-cell costs of the walkers' route map and the same
//       pairs.
// steer only reads the route maps the build made, so its time beside A*'s
// says nothing of the cost of the search itself: the figure that compares
// equal work is how many A* searches the build costs, printed beside the
// time of one query of each.
// The pairs are open half cells whose straight line is blocked; before
// timing, every pair must have an A* route and get a direction from steer
// (on the sample maps a miss is an error; the generated map reports them),
// and a build must make the floods the map's own route maps hold.

#include "BenchMain.h"
#include "battle/map/Map.h"
#include "data/SystemData.h"
#include "render/SceneRenderer.h"
#include "render/resource/ResourceManager.h"
#include "util/math/RandomUtil.h"
#include "util/service/Services.h"
#include "util/text/Cp932.h"

#include "GameLib/Graphics/Manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameLib::Math::Vector2;
using Map2D::HalfCell;
using Map2D::Map;
using Map2D::RouteCosts;

constexpr int walker = 1 | 2 | 4;
constexpr int moverCount = 64;

std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Rooms of 20 × 20 cells inside a border wall, each inner wall with a gap
// of two cells at a random place, and a pond in every other room.
Map2D::MapCells generatedCells(const Map2D::ChipDatabase& chips) {
  constexpr int side = 100;
  const Map2D::CollisionEntry* wall = chips.findCollision(0, 0);
  const Map2D::CollisionEntry* water = chips.findCollision(0, 1);
  Map2D::MapCells cells(side, side);
  std::uint32_t r = 11;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      Map2D::MapCell& cell = cells(x, y);
      cell.chips[0].present = true;
      const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
      if (border || x % 20 == 0 || y % 20 == 0) {
        cell.collision = wall;
      }
    }
  }
  for (int a = 0; a < side; a += 20) {
    for (int b = 0; b < side; b += 20) {
      // A gap in the room's left wall and in its bottom wall.
      if (a > 0) {
        const int y = b + 2 + static_cast<int>(nextRandom(r) % 15);
        cells(a, y).collision = cells(a, y + 1).collision = nullptr;
      }
      if (b > 0) {
        const int x = a + 2 + static_cast<int>(nextRandom(r) % 15);
        cells(x, b).collision = cells(x + 1, b).collision = nullptr;
      }
      if ((a / 20 + b / 20) % 2 == 0) {
        const int px = a + 5 + static_cast<int>(nextRandom(r) % 8);
        const int py = b + 5 + static_cast<int>(nextRandom(r) % 8);
        for (int x = px; x < px + 4; ++x) {
          for (int y = py; y < py + 3; ++y) {
            cells(x, y).collision = water;
          }
        }
      }
    }
  }
  return cells;
}

struct Pair {
  Vector2 from;
  Vector2 target;
};

// A plain A* over half-cell costs: edge cost = the cost of the half cell
// entered, blocked from 256, four neighbours, Manhattan distance (every
// cost is at least 1). Buffers are kept between searches.
class AStar {
public:
  explicit AStar(const RouteCosts& costs) : mCosts(costs) {
    const auto n = static_cast<std::size_t>(costs.cellCount());
    mCost.assign(n, 0);
    mStamp.assign(n, 0);
    mClosed.assign(n, 0);
  }

  // The route's cost, or -1 when there is none.
  int search(const HalfCell& start, const HalfCell& goal) {
    ++mSearch;
    const int rows = mCosts.rows();
    auto heuristic = [&](int index) {
      return std::abs(index % rows - goal.row) + std::abs(index / rows - goal.column);
    };
    const int first = mCosts.indexOf(start.row, start.column);
    const int last = mCosts.indexOf(goal.row, goal.column);
    mOpen.clear();
    touch(first, 0);
    push({heuristic(first), first});
    while (!mOpen.empty()) {
      const Entry e = pop();
      if (mClosed[static_cast<std::size_t>(e.index)] == mSearch) {
        continue;
      }
      mClosed[static_cast<std::size_t>(e.index)] = mSearch;
      const int g = mCost[static_cast<std::size_t>(e.index)];
      if (e.index == last) {
        return g;
      }
      const int a = e.index % rows;
      const int b = e.index / rows;
      const int next[4][2] = {{a + 1, b}, {a, b + 1}, {a - 1, b}, {a, b - 1}};
      for (const auto& n : next) {
        if (!mCosts.contains(n[0], n[1])) {
          continue;
        }
        const int index = mCosts.indexOf(n[0], n[1]);
        const int cost = mCosts.at(index);
        if (cost >= RouteCosts::blocked || mClosed[static_cast<std::size_t>(index)] == mSearch) {
          continue;
        }
        const int candidate = g + cost;
        if (mStamp[static_cast<std::size_t>(index)] != mSearch || candidate < mCost[static_cast<std::size_t>(index)]) {
          touch(index, candidate);
          push({candidate + heuristic(index), index});
        }
      }
    }
    return -1;
  }

  // A plain Dijkstra flood from one half cell over the whole grid; the
  // number of half cells reached.
  int flood(const HalfCell& origin) {
    ++mSearch;
    const int rows = mCosts.rows();
    mOpen.clear();
    const int first = mCosts.indexOf(origin.row, origin.column);
    touch(first, 1);
    push({1, first});
    int reached = 0;
    while (!mOpen.empty()) {
      const Entry e = pop();
      if (mClosed[static_cast<std::size_t>(e.index)] == mSearch) {
        continue;
      }
      mClosed[static_cast<std::size_t>(e.index)] = mSearch;
      ++reached;
      const int a = e.index % rows;
      const int b = e.index / rows;
      const int next[4][2] = {{a + 1, b}, {a, b + 1}, {a - 1, b}, {a, b - 1}};
      for (const auto& n : next) {
        if (!mCosts.contains(n[0], n[1])) {
          continue;
        }
        const int index = mCosts.indexOf(n[0], n[1]);
        const int cost = mCosts.at(index);
        if (cost >= RouteCosts::blocked) {
          continue;
        }
        const int candidate = e.key + cost;
        if (mStamp[static_cast<std::size_t>(index)] != mSearch || candidate < mCost[static_cast<std::size_t>(index)]) {
          touch(index, candidate);
          push({candidate, index});
        }
      }
    }
    return reached;
  }

private:
  struct Entry {
    int key;
    int index;
    bool operator>(const Entry& other) const { return key > other.key; }
  };
  // A binary min-heap on key, its storage kept between searches.
  void push(const Entry& e) {
    mOpen.push_back(e);
    std::push_heap(mOpen.begin(), mOpen.end(), std::greater<Entry>());
  }
  Entry pop() {
    std::pop_heap(mOpen.begin(), mOpen.end(), std::greater<Entry>());
    const Entry e = mOpen.back();
    mOpen.pop_back();
    return e;
  }
  void touch(int index, int cost) {
    mStamp[static_cast<std::size_t>(index)] = mSearch;
    mCost[static_cast<std::size_t>(index)] = cost;
  }

  const RouteCosts& mCosts;
  std::vector<int> mCost;
  std::vector<std::uint32_t> mStamp;
  std::vector<std::uint32_t> mClosed;
  std::vector<Entry> mOpen;
  std::uint32_t mSearch = 0;
};

struct Field {
  std::string name;
  std::unique_ptr<Map> map;
  std::vector<Pair> pairs;
  int steerMisses = 0;
};

// The game's services on the recording backend in the assembled game folder,
// and the three maps with their pairs.
class Fields {
public:
  static Fields& get() {
    static Fields fields;
    return fields;
  }
  Field& field(int i) { return mFields[static_cast<std::size_t>(i)]; }

private:
  Fields() {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    std::filesystem::current_path(QM_GAME_DIR);
    ServiceRegistry::install(&mServices);
    mServices.create<ResourceManager>();
    mServices.create<SceneRenderer>(800, 600);
    mServices.create<GameRandom>(1u);
    mServices.create<SystemData>();
    for (const char* name : {"葦の渡し"_sj, "泥の巣"_sj}) {
      Field f;
      f.name = name;
      f.map = std::make_unique<Map>();
      f.map->load(*mServices.require<SystemData>().battlefield.get(name));
      mFields.push_back(std::move(f));
    }
    Field generated;
    generated.name = "generated 100x100";
    generated.map = std::make_unique<Map>();
    generated.map->build(generatedCells(generated.map->chips()));
    mFields.push_back(std::move(generated));
    for (Field& f : mFields) {
      choosePairs(f);
    }
  }

  static void choosePairs(Field& f) {
    const Map& map = *f.map;
    const RouteCosts& costs = map.routeMap(7).costs();
    AStar search(costs);
    std::uint32_t r = 5;
    for (int tries = 0; tries < 100000 && static_cast<int>(f.pairs.size()) < moverCount; ++tries) {
      const HalfCell a{static_cast<int>(nextRandom(r) % static_cast<unsigned>(costs.rows())),
                       static_cast<int>(nextRandom(r) % static_cast<unsigned>(costs.columns()))};
      const HalfCell b{static_cast<int>(nextRandom(r) % static_cast<unsigned>(costs.rows())),
                       static_cast<int>(nextRandom(r) % static_cast<unsigned>(costs.columns()))};
      if (costs.at(a.row, a.column) >= RouteCosts::blocked || costs.at(b.row, b.column) >= RouteCosts::blocked ||
          map.lineClear(a.centre(), b.centre(), walker) || search.search(a, b) < 0) {
        continue;
      }
      f.pairs.push_back({a.centre(), b.centre()});
      if (map.steer(b.centre(), a.centre(), walker).squareLength() == 0.f) {
        ++f.steerMisses;
      }
    }
  }

  ServiceRegistry mServices;
  std::vector<Field> mFields;
};

void routeMapsBuild(benchmark::State& state) {
  Field& f = Fields::get().field(static_cast<int>(state.range(0)));
  const Map& map = *f.map;
  for (int mask : Map::routeMasks) {
    Map2D::RouteMap routes(mask);
    routes.build(map.attributes(), f.name);
    if (routes.floodCount() == 0 || routes.floodCount() != map.routeMap(mask).floodCount()) {
      state.SkipWithError("a build does not make the floods of the map's route maps");
      return;
    }
  }
  for (auto _ : state) {
    for (int mask : Map::routeMasks) {
      Map2D::RouteMap routes(mask);
      routes.build(map.attributes(), f.name);
      benchmark::DoNotOptimize(routes.floodCount());
    }
  }
  std::size_t bytes = 0;
  int floods = 0;
  int largestQueue = 0;
  for (int mask : Map::routeMasks) {
    const Map2D::RouteMap& routes = map.routeMap(mask);
    bytes += routes.bytesHeld();
    floods += routes.floodCount();
    for (int i = 0; i < routes.floodCount(); ++i) {
      largestQueue = std::max(largestQueue, routes.flood(i).largestQueueCount());
    }
  }
  state.counters["floods"] = floods;
  state.counters["MiB_held"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["largest_queue"] = largestQueue;
  state.SetLabel(f.name);
}

void dijkstraFlood(benchmark::State& state) {
  Field& f = Fields::get().field(static_cast<int>(state.range(0)));
  const Map2D::RouteMap& routes = f.map->routeMap(7);
  AStar search(routes.costs());
  const HalfCell origin = routes.flood(0).origin();
  if (search.flood(origin) <= 1) {
    state.SkipWithError("the plain flood reaches no half cell beyond its origin");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(search.flood(origin));
  }
  state.SetLabel(f.name);
}

void steerFrame(benchmark::State& state) {
  Field& f = Fields::get().field(static_cast<int>(state.range(0)));
  const bool sample = state.range(0) < 2;
  if (static_cast<int>(f.pairs.size()) < moverCount || (sample && f.steerMisses > 0)) {
    state.SkipWithError("steer gives no direction where A* finds a route, or too few pairs");
    return;
  }
  const Map& map = *f.map;
  for (auto _ : state) {
    for (const Pair& p : f.pairs) {
      benchmark::DoNotOptimize(map.steer(p.target, p.from, walker));
    }
  }
  state.counters["steer_misses"] = f.steerMisses;
  state.SetLabel(f.name);
}

void aStarFrame(benchmark::State& state) {
  Field& f = Fields::get().field(static_cast<int>(state.range(0)));
  AStar search(f.map->routeMap(7).costs());
  for (auto _ : state) {
    for (const Pair& p : f.pairs) {
      benchmark::DoNotOptimize(search.search(HalfCell::of(p.from), HalfCell::of(p.target)));
    }
  }
  state.SetLabel(f.name);
}

BENCHMARK(routeMapsBuild)->Name("route_maps_build")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(dijkstraFlood)->Name("dijkstra_flood")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(steerFrame)->Name("steer_64")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(aStarFrame)->Name("astar_64")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Prints as usual, then for each map what the build costs in plain floods
// and in A* searches, beside the time of one query of steer and of A*.
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (int i = 0; i < 3; ++i) {
      const std::string index = "/" + std::to_string(i);
      const double build = realSeconds("route_maps_build" + index);
      const double flood = realSeconds("dijkstra_flood" + index);
      const double steer = realSeconds("steer_64" + index) / moverCount;
      const double astar = realSeconds("astar_64" + index) / moverCount;
      if (build <= 0) {
        continue; // filtered out or skipped
      }
      std::printf("map %d: route maps build %.2f ms = %.1f plain floods = %.0f A* searches; "
                  "per query: steer %.3f us, A* %.3f us; %.2f MiB held, %.0f floods\n",
                  i, build * 1e3, flood > 0 ? build / flood : 0.0, astar > 0 ? build / astar : 0.0, steer * 1e6,
                  astar * 1e6, counter("route_maps_build" + index, "MiB_held"),
                  counter("route_maps_build" + index, "floods"));
    }
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runBenchmarks(argc, argv, reporter);
}
