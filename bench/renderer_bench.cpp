// One logic pass's drawing at full load, as the player gets it: 4096 draws
// submitted to each of the renderer's four queues, then the four flushes,
// on the kit's OpenGL device (a hidden SDL window with SDL's offscreen
// video; Mesa's software OpenGL on a machine without a display), beside a
// bare loop of OpenGL calls that draws the same quads with the same state
// changes. Both finish with glFinish inside the timed frame, so the
// drawing itself is in both figures. The goal: the renderer's frame at
// most 1.25 times the bare loop's.
//
// The bare loop (BareGlReplay.h) is what the kit's device would send with
// nothing around it: the frame's draws are first recorded on the recording
// backend, then replayed as the plain calls of what changed from draw to
// draw, through the kit's own shaders compiled again, so the GPU work is
// the same. Before timing, one frame of each is read back: both pictures
// must be equal and show the quads.
//
// The recording-backend figures (BM_QueuePassOnRecording,
// BM_QueueSubmitsOnly) are the CPU side alone, for comparison; they have
// no goal.
//
// Scenes:
//   0 (mixed): 64 textures, opaque and alpha-blended, additive and
//     front-end draws in a scrambled order, every draw with its own world
//     matrix, as a busy battle gives.
//   1 (ascending textures): the sorted queues get 512 textures in the order
//     they were created, the worst input for their unbalanced tree.

#include "../kit/src/internal/Devices.h"
#include "BareGlReplay.h"
#include "BenchMain.h"
#include "render/SceneRenderer.h"
#include "util/service/Services.h"

#include "GameLib/Graphics/Manager.h"
#include "GameLib/Graphics/Recording.h"
#include "GameLib/Threading/Thread.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

using BareGl::BareFrame;
using BareGl::RecordedFrame;
using BareGl::ShaderSources;
using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::Texture;

constexpr int width = 800;
constexpr int height = 600;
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

// --- The scene: textures, meshes and the frame's submissions ---

// Small grey TGA files in a scratch folder (made the working folder: the
// file loader takes names relative to it), loaded and ready.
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

// The four meshes: one quad of 16 and one of 24 units, a 2 x 2 grid of
// 8-unit quads and a 4 x 4 grid of 6-unit quads (2, 2, 8 and 32 triangles).
struct MeshShape {
  int cells;
  float cellSize;
};
constexpr MeshShape meshShapes[4] = {{1, 16.f}, {1, 24.f}, {2, 8.f}, {4, 6.f}};

std::vector<GameLib::Graphics::Vertex> meshVertices(const MeshShape& shape) {
  std::vector<GameLib::Graphics::Vertex> vertices;
  const float half = shape.cellSize * static_cast<float>(shape.cells) / 2.f;
  for (int y = 0; y <= shape.cells; ++y) {
    for (int x = 0; x <= shape.cells; ++x) {
      GameLib::Graphics::Vertex v;
      v.x = static_cast<float>(x) * shape.cellSize - half;
      v.y = static_cast<float>(y) * shape.cellSize - half;
      v.nz = 1.f;
      v.u = static_cast<float>(x) / static_cast<float>(shape.cells);
      v.v = static_cast<float>(y) / static_cast<float>(shape.cells);
      vertices.push_back(v);
    }
  }
  return vertices;
}

// Counter-clockwise on the y-up screen, as the renderer's own quads.
std::vector<std::uint16_t> meshIndices(const MeshShape& shape) {
  std::vector<std::uint16_t> indices;
  const int row = shape.cells + 1;
  for (int y = 0; y < shape.cells; ++y) {
    for (int x = 0; x < shape.cells; ++x) {
      const auto at = [&](int dx, int dy) { return static_cast<std::uint16_t>((y + dy) * row + x + dx); };
      for (std::uint16_t i : {at(0, 0), at(1, 0), at(1, 1), at(0, 0), at(1, 1), at(0, 1)}) {
        indices.push_back(i);
      }
    }
  }
  return indices;
}

Mesh makeMesh(const MeshShape& shape) {
  const std::vector<GameLib::Graphics::Vertex> vertices = meshVertices(shape);
  const std::vector<std::uint16_t> indices = meshIndices(shape);
  Mesh mesh;
  mesh.vertexBuffer = GameLib::Graphics::VertexBuffer::create(static_cast<int>(vertices.size()));
  std::memcpy(mesh.vertexBuffer.lock(), vertices.data(), vertices.size() * sizeof(vertices[0]));
  mesh.vertexBuffer.unlock();
  mesh.indexBuffer = GameLib::Graphics::IndexBuffer::create(static_cast<int>(indices.size()));
  std::memcpy(mesh.indexBuffer.lock(), indices.data(), indices.size() * sizeof(indices[0]));
  mesh.indexBuffer.unlock();
  mesh.primitiveCount = static_cast<int>(indices.size()) / 3;
  return mesh;
}

struct Submission {
  int mesh;
  int texture;
  DrawState state;
};

// 4 × 4096 submissions: the first quarter background, then opaque,
// transparent and front end, interleaved as a frame's drawing interleaves
// them.
std::vector<Submission> makeSubmissions(int scene, int textureCount) {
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

constexpr int maxTextureCount = 512;

int textureCountOf(int scene) { return scene == 0 ? 64 : maxTextureCount; }

const char* sceneLabel(int scene) { return scene == 0 ? "mixed, 64 textures" : "ascending, 512 textures"; }

// The renderer (orthographic, as battles and the title draw) with one
// scene's textures, meshes and submissions, on the device installed now.
struct GameScene {
  explicit GameScene(int scene) {
    services.create<SceneRenderer>(width, height);
    Camera& camera = services.require<SceneRenderer>().camera();
    camera.reset();
    camera.mode = Camera::orthographic;
    textures = makeTextures(textureCountOf(scene));
    for (const MeshShape& shape : meshShapes) {
      meshes.push_back(makeMesh(shape));
    }
    submissions = makeSubmissions(scene, textureCountOf(scene));
  }
  ~GameScene() {
    for (Mesh& mesh : meshes) {
      mesh.releaseBuffers();
    }
    services.destroy<SceneRenderer>();
  }
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  SceneRenderer& renderer() { return services.require<SceneRenderer>(); }

  // The logic pass: camera and lights, the submits, the four flushes.
  void pass() {
    SceneRenderer& r = renderer();
    r.beginFrame();
    for (const Submission& s : submissions) {
      r.submit(meshes[static_cast<size_t>(s.mesh)], textures[static_cast<size_t>(s.texture)], s.state);
    }
    r.flushQueues();
  }

  ServiceRegistry services;
  Services::Scope servicesInUse{services};
  std::vector<Texture> textures;
  std::vector<Mesh> meshes;
  std::vector<Submission> submissions;
};

// --- The hidden window and its two OpenGL contexts ---

// One for the kit's device, one for the bare loop: neither disturbs the
// state the other keeps.
struct Window {
  Window() {
    // The offscreen driver: no display needed (a window system would do too).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("renderer bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return;
    }
    kitContext = SDL_GL_CreateContext(window);
    bareContext = SDL_GL_CreateContext(window);
    if (!kitContext || !bareContext) {
      error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    }
  }
  void useKit() const { SDL_GL_MakeCurrent(window, kitContext); }

  SDL_Window* window = nullptr;
  SDL_GLContext kitContext = nullptr;
  SDL_GLContext bareContext = nullptr;
  std::string error;
};

// Made once, kept to the end of the process.
const Window& window() {
  static const Window* w = new Window;
  return *w;
}

std::vector<std::uint8_t> readFrame() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// --- The kit's device and the renderer ---

// The kit's OpenGL device on its context, with the scene's renderer.
class KitFrame {
public:
  explicit KitFrame(int scene) {
    window().useKit();
    GameLib::Internal::GraphicsStartup startup;
    startup.window = window().window;
    startup.width = width;
    startup.height = height;
    GameLib::Internal::graphicsStartup(startup);
    mScene = std::make_unique<GameScene>(scene);
  }
  ~KitFrame() {
    window().useKit();
    mScene.reset();
    GameLib::Internal::graphicsShutdown();
  }
  KitFrame(const KitFrame&) = delete;
  KitFrame& operator=(const KitFrame&) = delete;

  // A displayed frame: the device's clear, the pass, and the GPU's work
  // (not inlined, so that a profile finds the frames).
  [[gnu::noinline]] void draw() {
    GameLib::Internal::graphicsBeginFrame();
    mScene->pass();
    glFinish();
  }
  int primitivesDrawn() { return mScene->renderer().primitivesDrawn(); }

private:
  std::unique_ptr<GameScene> mScene;
};

// --- The bare loop's frame ---

// The scene's second pass as the recording backend received it, with the
// meshes' geometry, as many grey textures as the largest scene has (both
// scenes' bare loops hold the same objects) and the screen's size.
RecordedFrame recordFrame(int scene) {
  RecordedFrame frame;
  for (const MeshShape& shape : meshShapes) {
    frame.meshes.push_back({meshVertices(shape), meshIndices(shape)});
  }
  frame.textureCount = maxTextureCount;
  frame.width = width;
  frame.height = height;
  GameLib::Graphics::Manager::useRecordingBackend(width, height);
  {
    GameScene game(scene);
    for (std::size_t i = 0; i < game.textures.size(); ++i) {
      frame.textureOfSerial[game.textures[i].serial()] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < game.meshes.size(); ++i) {
      frame.meshOfSerial[game.meshes[i].vertexBuffer.serial()] = static_cast<int>(i);
    }
    // The second pass is the steady one: the device holds the first one's
    // last state (with depth writes on after the frame's clear).
    game.pass();
    const std::vector<CallRecord>& first = GameLib::Graphics::Recording::calls();
    for (const CallRecord& r : first) {
      if (r.call == Call::DRAW_INDEXED) {
        frame.before = r.state;
      }
    }
    frame.before.depthWrite = true;
    GameLib::Graphics::Recording::clear();
    game.pass();
    for (const CallRecord& r : GameLib::Graphics::Recording::calls()) {
      if (r.call == Call::DRAW_INDEXED) {
        frame.draws.push_back(r.state);
        frame.firstIndices.push_back(r.firstIndex);
        frame.triangleCounts.push_back(r.triangleCount);
      }
    }
  }
  GameLib::Graphics::Recording::stop();
  return frame;
}

// --- One frame of each, compared before anything is timed ---

struct SceneCheck {
  std::string error; // empty: both drew the same picture
  RecordedFrame recorded;
  ShaderSources shaders;
  std::string renderer; // GL_RENDERER
};

// Pixels of two frames whose channels differ by more than 2 (of 255).
int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
        ++count;
        break;
      }
    }
  }
  return count;
}

int litPixels(const std::vector<std::uint8_t>& rgba) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    count += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0 ? 1 : 0;
  }
  return count;
}

const SceneCheck& sceneCheck(int scene) {
  static std::map<int, SceneCheck> checks;
  auto found = checks.find(scene);
  if (found != checks.end()) {
    return found->second;
  }
  SceneCheck& check = checks[scene];
  if (!window().error.empty()) {
    check.error = window().error;
    return check;
  }
  check.recorded = recordFrame(scene);
  int expectedTriangles = 0;
  for (int count : check.recorded.triangleCounts) {
    expectedTriangles += count;
  }
  std::vector<std::uint8_t> kitPicture;
  {
    KitFrame kit(scene);
    check.shaders = BareGl::currentProgramSources();
    check.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    kit.draw();
    kit.draw();
    if (kit.primitivesDrawn() != expectedTriangles) {
      check.error = "the renderer drew " + std::to_string(kit.primitivesDrawn()) + " triangles, the recording " +
                    std::to_string(expectedTriangles);
      return check;
    }
    kitPicture = readFrame();
  }
  BareFrame bare(check.recorded, check.shaders, window().window, window().bareContext);
  if (!bare.error.empty()) {
    check.error = bare.error;
    return check;
  }
  bare.draw();
  bare.draw();
  const std::vector<std::uint8_t> barePicture = readFrame();
  const int lit = litPixels(kitPicture);
  const int differing = differingPixels(kitPicture, barePicture);
  if (static_cast<int>(check.recorded.draws.size()) != 4 * drawQueueCapacity || lit < width * height / 10 ||
      differing > 0) {
    check.error = std::to_string(check.recorded.draws.size()) + " draws, " + std::to_string(lit) + " lit pixels, " +
                  std::to_string(differing) + " pixels differ between the renderer and the bare loop";
  }
  return check;
}

// --- The benchmarks ---

// Times the loop over the state's iterations; the frame's time as a share
// of the 16.67 ms frame of 60 frames per second is a counter.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
  const double start = nowSeconds();
  for (auto _ : state) {
    frame();
  }
  const double seconds = nowSeconds() - start;
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / frameSeconds;
}

// The renderer's frame on the kit's OpenGL device.
void BM_RendererOnOpenGl(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const SceneCheck& check = sceneCheck(scene);
  if (!check.error.empty()) {
    state.SkipWithError(check.error.c_str());
    return;
  }
  KitFrame kit(scene);
  kit.draw(); // textures uploaded, state set
  timeFrames(state, [&] { kit.draw(); });
  state.SetLabel(std::string(sceneLabel(scene)) + ", " + check.renderer);
}

// The same frame as bare OpenGL calls.
void BM_BareOpenGlLoop(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const SceneCheck& check = sceneCheck(scene);
  if (!check.error.empty()) {
    state.SkipWithError(check.error.c_str());
    return;
  }
  BareFrame bare(check.recorded, check.shaders, window().window, window().bareContext);
  bare.draw();
  timeFrames(state, [&] { bare.draw(); });
  state.SetLabel(std::string(sceneLabel(scene)) + ", " + check.renderer);
}

// The CPU side alone on the recording backend (which stores what each
// device call changed): the pass, the recording cleared between passes.
void BM_QueuePassOnRecording(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  GameLib::Graphics::Manager::useRecordingBackend(width, height);
  {
    GameScene game(scene);
    SceneRenderer& renderer = game.renderer();
    timeFrames(state, [&] {
      GameLib::Graphics::Recording::clear();
      game.pass();
    });
    if (renderer.primitivesDrawn() == 0) {
      state.SkipWithError("the pass drew nothing");
    }
    GameLib::Graphics::Recording::clear();
    state.SetLabel(sceneLabel(scene));
  }
  GameLib::Graphics::Recording::stop();
}

// The queuing alone: the submits, then the queues emptied without drawing
// (a skipped pass flushes this way).
void BM_QueueSubmitsOnly(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  GameLib::Graphics::Manager::useRecordingBackend(width, height);
  {
    GameScene game(scene);
    SceneRenderer& renderer = game.renderer();
    renderer.setSkipDrawing(true);
    timeFrames(state, [&] {
      for (const Submission& s : game.submissions) {
        renderer.submit(game.meshes[static_cast<size_t>(s.mesh)], game.textures[static_cast<size_t>(s.texture)],
                        s.state);
      }
      renderer.flushQueues();
    });
    state.SetLabel(sceneLabel(scene));
  }
  GameLib::Graphics::Recording::stop();
}

BENCHMARK(BM_RendererOnOpenGl)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpenGlLoop)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueuePassOnRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueSubmitsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Prints as usual, remembers each benchmark's median time per frame and
// ends with the ratio of the renderer's frame to the bare loop's.
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (int scene = 0; scene < 2; ++scene) {
      const double ours = secondsOf("BM_RendererOnOpenGl/" + std::to_string(scene));
      const double bare = secondsOf("BM_BareOpenGlLoop/" + std::to_string(scene));
      if (ours > 0 && bare > 0) {
        std::printf("scene %d (%s): renderer %.2f ms, bare OpenGL %.2f ms per frame, ratio renderer / bare %.2f "
                    "(goal: at most 1.25)\n",
                    scene, sceneLabel(scene), ours * 1e3, bare * 1e3, ours / bare);
      }
    }
  }

private:
  double secondsOf(const std::string& name) const { return realTime(name) / 1e3; }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runMedianOfFive(argc, argv, reporter);
}
