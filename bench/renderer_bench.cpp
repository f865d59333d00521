// One logic pass's queue work at full load: 4096 draws submitted to each of
// the renderer's four queues, then the four flushes, on the kit's recording
// backend (which stores one record per device call that changes something).
// "frame_share" is the pass's time as a share of the 16.67 ms frame of 60
// frames per second; the goal is under 0.06 (1 ms). BM_QueueSubmitsOnly
// times the queuing alone (the queues emptied without drawing), so the
// flush's share, most of it the device front and the recording of each
// changed device call, is the difference.
//
// Scenes:
//   0 (mixed): 64 textures, opaque and alpha-blended, additive and
//     front-end draws in a scrambled order, every draw with its own world
//     matrix, as a busy battle gives.
//   1 (ascending textures): the sorted queues get 512 textures in the order
//     they were created, the worst input for their unbalanced tree.

#include "render/SceneRenderer.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Threading/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>

namespace {

using GameLib::Graphics::Texture;

constexpr double frameSeconds = 1.0 / 60.0;

// <chrono> does not build with cp932 literals: the monotonic clock directly.
double nowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Small TGA files in a scratch folder (made the working folder: the file
// loader takes names relative to it), loaded and ready.
std::vector<Texture> makeTextures(int count) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillmarsh-renderer-bench";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::vector<unsigned char> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = 4;
  bytes[14] = 4;
  bytes[16] = 24;
  bytes.resize(18 + 4 * 4 * 3, 128);
  std::vector<Texture> textures;
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: "t" + ... + ".tga" trips a false -Wrestrict
    // warning of GCC 12 at -O3.
    std::string name = "t";
    name += std::to_string(i);
    name += ".tga";
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    textures.push_back(Texture::create(name.c_str()));
  }
  for (Texture& t : textures) {
    for (int wait = 0; wait < 10000 && !t.isReady() && !t.isError(); ++wait) {
      GameLib::Threading::sleep(1);
    }
  }
  return textures;
}

Mesh makeMesh(int triangles) {
  Mesh mesh;
  mesh.vertexBuffer = GameLib::Graphics::VertexBuffer::create(4);
  mesh.vertexBuffer.lock();
  mesh.vertexBuffer.unlock();
  mesh.indexBuffer = GameLib::Graphics::IndexBuffer::create(triangles * 3);
  mesh.indexBuffer.lock();
  mesh.indexBuffer.unlock();
  mesh.primitiveCount = triangles;
  return mesh;
}

struct Submission {
  int mesh;
  int texture; // -1: none
  DrawState state;
};

// 4 × 4096 submissions: the first quarter background, then opaque,
// transparent and front end, interleaved as a frame's drawing interleaves
// them.
std::vector<Submission> makeScene(int scene, int textureCount) {
  std::vector<Submission> out;
  std::uint32_t r = 12345;
  for (int i = 0; i < 4 * drawQueueCapacity; ++i) {
    Submission s;
    s.mesh = static_cast<int>(nextRandom(r) % 4);
    const int queue = i % 4;
    s.state.translate(static_cast<float>(nextRandom(r) % 800) - 400.f, static_cast<float>(nextRandom(r) % 600) - 300.f,
                      0.f);
    if (scene == 0) {
      s.texture = static_cast<int>(nextRandom(r) % static_cast<std::uint32_t>(textureCount));
    } else {
      s.texture = (i / 4) * textureCount / drawQueueCapacity; // ascending creation order
    }
    switch (queue) {
    case 0:
      s.state.background = true;
      break;
    case 1:
      s.state.lightMask = DrawState::lightOver | DrawState::lightBack;
      break;
    case 2:
      s.state.setBlendMode(scene == 0 && nextRandom(r) % 3 == 0 ? 2 : 1);
      break;
    case 3:
      s.state.frontEnd = true;
      s.state.setBlendMode(1);
      break;
    }
    out.push_back(s);
  }
  return out;
}

// The renderer with one scene's textures, meshes and submissions.
struct Fixture {
  explicit Fixture(int scene) {
    GameLib::Graphics::Manager::useRecordingBackend(800, 600);
    services.create<SceneRenderer>(800, 600);
    textureCount = scene == 0 ? 64 : 512;
    textures = makeTextures(textureCount);
    meshes = {makeMesh(2), makeMesh(2), makeMesh(8), makeMesh(32)};
    submissions = makeScene(scene, textureCount);
  }

  void submitAll(SceneRenderer& renderer) const {
    for (const Submission& s : submissions) {
      renderer.submit(meshes[static_cast<size_t>(s.mesh)],
                      s.texture < 0 ? none : textures[static_cast<size_t>(s.texture)], s.state);
    }
  }

  ServiceRegistry services;
  Services::Scope servicesInUse{services};
  int textureCount = 0;
  std::vector<Texture> textures;
  std::vector<Mesh> meshes;
  std::vector<Submission> submissions;
  Texture none;
};

const char* sceneLabel(int scene) { return scene == 0 ? "mixed, 64 textures" : "ascending, 512 textures"; }

// The whole pass: submits, then the four flushes drawing every item. A
// logic pass never reads the recording, so between passes it is only
// cleared; the last pass's records are read once, after the timed loop, to
// show the work was done.
void BM_QueuePassAtFullLoad(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const Fixture fixture(scene);
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  double seconds = 0.0;
  for (auto _ : state) {
    GameLib::Graphics::Recording::clear();
    const double start = nowSeconds();
    renderer.beginFrame();
    fixture.submitAll(renderer);
    renderer.flushQueues();
    const double elapsed = nowSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  const std::vector<GameLib::Graphics::CallRecord>& calls = GameLib::Graphics::Recording::calls();
  const std::size_t records = calls.size();
  std::size_t draws = 0;
  for (const GameLib::Graphics::CallRecord& r : calls) {
    draws += r.call == GameLib::Graphics::Call::DRAW_INDEXED ? 1 : 0;
  }
  if (draws != fixture.submissions.size()) {
    state.SkipWithError("the pass did not draw every submission");
  }
  GameLib::Graphics::Recording::clear();
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frameSeconds;
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["records_per_draw"] = static_cast<double>(records) / static_cast<double>(draws);
  state.SetLabel(sceneLabel(scene));
}

// The queuing alone: the submits, then the queues emptied without drawing
// (a skipped pass flushes this way).
void BM_QueueSubmitsOnly(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const Fixture fixture(scene);
  SceneRenderer& renderer = Services::require<SceneRenderer>();
  renderer.setSkipDrawing(true);
  double seconds = 0.0;
  for (auto _ : state) {
    const double start = nowSeconds();
    fixture.submitAll(renderer);
    renderer.flushQueues();
    const double elapsed = nowSeconds() - start;
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frameSeconds;
  state.SetLabel(sceneLabel(scene));
}

} // namespace

BENCHMARK(BM_QueuePassAtFullLoad)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueSubmitsOnly)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
