// One logic pass's drawing at full load, as the player gets it: 4096 draws
// submitted to each of the renderer's four queues, then the four flushes,
// on the kit's OpenGL device (a hidden SDL window with SDL's offscreen
// video; Mesa's software OpenGL on a machine without a display), beside a
// bare loop of OpenGL calls that draws the same quads with the same state
// changes. Both finish with glFinish inside the timed frame, so the
// drawing itself is in both figures. The goal: the renderer's frame at
// most 1.25 times the bare loop's.
//
// The bare loop is what the kit's device would send with nothing around it:
// the frame's draws are first recorded on the recording backend, and each
// draw's state is compared with the one before, as the device does; what
// changed becomes the plain calls (uniforms, blending, depth, the texture,
// the mesh's vertex array), with every value computed beforehand. It
// compiles the kit's own shaders, so the GPU work is the same. Before
// timing, one frame of each is read back: both pictures must be equal and
// show the quads.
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

using GameLib::Graphics::Call;
using GameLib::Graphics::CallRecord;
using GameLib::Graphics::DeviceState;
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

int textureCountOf(int scene) { return scene == 0 ? 64 : 512; }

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
  void useBare() const { SDL_GL_MakeCurrent(window, bareContext); }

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

// The kit's shader program as the device built it: the source of each of
// its shaders, read from the context it is current in.
struct ShaderSources {
  std::string vertex;
  std::string fragment;
};

ShaderSources kitShaderSources() {
  ShaderSources sources;
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  GLuint shaders[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(static_cast<GLuint>(program), 4, &count, shaders);
  for (GLsizei i = 0; i < count; ++i) {
    GLint type = 0;
    GLint length = 0;
    glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shaders[i], length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    (type == GL_VERTEX_SHADER ? sources.vertex : sources.fragment) = text;
  }
  return sources;
}

// --- The bare loop ---

// What the device sends for one draw, decided beforehand: the changed
// state as plain calls, then the draw.
enum class Op : std::uint8_t {
  CULL,
  BLEND,
  DEPTH_TEST,
  DEPTH_WRITE,
  PROJECTION_VIEW,
  WORLD,
  EYE,
  DIFFUSE,
  SPECULAR,
  SHARPNESS,
  AMBIENT,
  EMISSION,
  TRANSPARENCY,
  LIGHTS,
  LIGHTING_MODE,
  FILTER,
  MESH,
  TEXTURE,
  DRAW,
};

struct Command {
  Op op;
  int value = 0;       // a mode, a flag, a mesh or texture index, or the first index of a draw
  int count = 0;       // DRAW: the triangles
  const float* floats; // the values of a uniform (into BareFrame's storage)
};

// The frame's draws as the device gets them, from the recording backend:
// the state at each draw, the state the device holds before the first, and
// the textures' and meshes' serials in scene order.
struct RecordedFrame {
  std::vector<DeviceState> draws;
  std::vector<int> firstIndices;
  std::vector<int> triangleCounts;
  DeviceState before;
  std::map<unsigned, int> textureOfSerial; // 0: the default white texture
  std::map<unsigned, int> meshOfSerial;    // by vertex buffer
};

RecordedFrame recordFrame(int scene) {
  RecordedFrame frame;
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

GLuint compileShader(GLenum kind, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = "the kit's shader does not compile again";
  }
  return shader;
}

// The bare loop's objects on its own context: the kit's shaders compiled
// again, one vertex array per mesh, the textures, a sampler, and the
// frame's commands.
class BareFrame {
public:
  BareFrame(const RecordedFrame& recorded, const ShaderSources& sources) {
    window().useBare();
    buildProgram(sources);
    if (!error.empty()) {
      return;
    }
    buildObjects();
    buildCommands(recorded);
    applyWholeState(recorded);
  }
  ~BareFrame() {
    window().useBare();
    glDeleteVertexArrays(static_cast<GLsizei>(mVertexArrays.size()), mVertexArrays.data());
    glDeleteBuffers(static_cast<GLsizei>(mBuffers.size()), mBuffers.data());
    glDeleteTextures(static_cast<GLsizei>(mTextures.size()), mTextures.data());
    glDeleteSamplers(1, &mSampler);
    glDeleteProgram(mProgram);
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  // A displayed frame: the clear, the commands, and the GPU's work.
  [[gnu::noinline]] void draw() const {
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Command& c : mCommands) {
      run(c);
    }
    glFinish();
  }
  int draws() const { return mDraws; }

  std::string error;

private:
  struct Uniforms {
    GLint projectionView, world, normalMatrix, lightingMode, eye, lightPosition, lightColor, lightIntensity, sharpness,
        texture, diffuse, specular, ambient, emission, transparency, alphaTest;
  };

  void buildProgram(const ShaderSources& sources) {
    if (sources.vertex.empty() || sources.fragment.empty()) {
      error = "the kit's shader sources were not found";
      return;
    }
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, sources.vertex, error);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, sources.fragment, error);
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertex);
    glAttachShader(mProgram, fragment);
    glLinkProgram(mProgram);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = "the kit's shaders do not link again";
      return;
    }
    glUseProgram(mProgram);
    const auto location = [&](const char* name) {
      const GLint at = glGetUniformLocation(mProgram, name);
      if (at < 0) {
        error = std::string("the kit's shader has no uniform ") + name;
      }
      return at;
    };
    u.projectionView = location("uProjectionView");
    u.world = location("uWorld");
    u.normalMatrix = location("uNormalMatrix");
    u.lightingMode = location("uLightingMode");
    u.eye = location("uEye");
    u.lightPosition = location("uLightPosition");
    u.lightColor = location("uLightColor");
    u.lightIntensity = location("uLightIntensity");
    u.sharpness = location("uSharpness");
    u.texture = location("uTexture");
    u.diffuse = location("uDiffuse");
    u.specular = location("uSpecular");
    u.ambient = location("uAmbient");
    u.emission = location("uEmission");
    u.transparency = location("uTransparency");
    u.alphaTest = location("uAlphaTest");
    glUniform1i(u.texture, 0);
  }

  void buildObjects() {
    for (const MeshShape& shape : meshShapes) {
      const std::vector<GameLib::Graphics::Vertex> vertices = meshVertices(shape);
      const std::vector<std::uint16_t> indices = meshIndices(shape);
      GLuint array = 0;
      GLuint buffers[2] = {};
      glGenVertexArrays(1, &array);
      glGenBuffers(2, buffers);
      glBindVertexArray(array);
      glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])), vertices.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(indices[0])),
                   indices.data(), GL_STATIC_DRAW);
      using GameLib::Graphics::Vertex;
      const GLsizei stride = sizeof(Vertex);
      for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
      }
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
      glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, color)));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
      mVertexArrays.push_back(array);
      mBuffers.insert(mBuffers.end(), buffers, buffers + 2);
    }
    // The scene's grey textures (as the kit decodes the TGA files), then the
    // default white one.
    const auto texture = [&](std::uint8_t grey, int size) {
      const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, grey);
      std::vector<std::uint8_t> pixels = rgba;
      for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
      }
      GLuint t = 0;
      glGenTextures(1, &t);
      glBindTexture(GL_TEXTURE_2D, t);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return t;
    };
    for (int i = 0; i < 512; ++i) {
      mTextures.push_back(texture(128, 4));
    }
    mTextures.push_back(texture(255, 1));
    glGenSamplers(1, &mSampler);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, mSampler);
    glViewport(0, 0, width, height);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearDepth(1.0);
  }

  // Values of uniforms, kept for the commands that send them.
  const float* keep(const float* values, std::size_t count) {
    mFloats.emplace_back(values, values + count);
    return mFloats.back().data();
  }

  // The world matrix as rows of 4 x 4, and the normals' matrix (the inverse
  // transpose of its linear part), as the device computes them.
  const float* keepWorld(const float* w) {
    std::vector<float> values = {w[0], w[1], w[2],  w[3],  w[4], w[5], w[6], w[7],
                                 w[8], w[9], w[10], w[11], 0.f,  0.f,  0.f,  1.f};
    const float a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9], i = w[10];
    const float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                               -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    const float determinant = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
    const float linear[9] = {a, b, c, d, e, f, g, h, i};
    for (int k = 0; k < 9; ++k) {
      values.push_back(determinant != 0.f ? cofactor[k] / determinant : linear[k]);
    }
    mFloats.push_back(values);
    return mFloats.back().data();
  }

  const float* keepLights(const DeviceState& s) {
    std::vector<float> values;
    for (const auto& light : s.lights) {
      values.insert(values.end(), light.position, light.position + 3);
    }
    for (const auto& light : s.lights) {
      values.insert(values.end(), light.color, light.color + 3);
    }
    for (const auto& light : s.lights) {
      values.push_back(light.intensity);
    }
    mFloats.push_back(values);
    return mFloats.back().data();
  }

  static bool same(const float* a, const float* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(float)) == 0;
  }

  // The commands for the state s after the state a (all of it when all).
  void addChanges(const DeviceState& a, const DeviceState& s, bool all, const RecordedFrame& recorded) {
    const auto add = [&](Op op, int value = 0, const float* floats = nullptr) {
      mCommands.push_back(Command{op, value, 0, floats});
    };
    if (all || a.cullMode != s.cullMode) {
      add(Op::CULL, s.cullMode);
    }
    if (all || a.blendMode != s.blendMode) {
      add(Op::BLEND, s.blendMode);
    }
    if (all || a.depthTest != s.depthTest) {
      add(Op::DEPTH_TEST, s.depthTest);
    }
    if (all || a.depthWrite != s.depthWrite) {
      add(Op::DEPTH_WRITE, s.depthWrite);
    }
    if (all || !same(a.projectionView, s.projectionView, 16)) {
      add(Op::PROJECTION_VIEW, 0, keep(s.projectionView, 16));
    }
    if (all || !same(a.world, s.world, 12)) {
      add(Op::WORLD, 0, keepWorld(s.world));
    }
    if (all || !same(a.eye, s.eye, 3)) {
      add(Op::EYE, 0, keep(s.eye, 3));
    }
    if (all || !same(a.diffuse, s.diffuse, 3)) {
      add(Op::DIFFUSE, 0, keep(s.diffuse, 3));
    }
    if (all || !same(a.specular, s.specular, 3)) {
      add(Op::SPECULAR, 0, keep(s.specular, 3));
    }
    if (all || a.sharpness != s.sharpness) {
      add(Op::SHARPNESS, 0, keep(&s.sharpness, 1));
    }
    if (all || !same(a.ambient, s.ambient, 3)) {
      add(Op::AMBIENT, 0, keep(s.ambient, 3));
    }
    if (all || !same(a.emission, s.emission, 3)) {
      add(Op::EMISSION, 0, keep(s.emission, 3));
    }
    if (all || a.transparency != s.transparency) {
      add(Op::TRANSPARENCY, 0, keep(&s.transparency, 1));
    }
    if (all || std::memcmp(a.lights, s.lights, sizeof s.lights) != 0) {
      add(Op::LIGHTS, 0, keepLights(s));
    }
    if (all || a.lightingMode != s.lightingMode) {
      add(Op::LIGHTING_MODE, s.lightingMode);
    }
    if (all || a.linearFilter != s.linearFilter) {
      add(Op::FILTER, s.linearFilter);
    }
    if (all || a.vertexBuffer != s.vertexBuffer) {
      auto mesh = recorded.meshOfSerial.find(s.vertexBuffer);
      add(Op::MESH, mesh == recorded.meshOfSerial.end() ? 0 : mesh->second);
    }
    if (all || a.texture != s.texture) {
      auto texture = recorded.textureOfSerial.find(s.texture);
      add(Op::TEXTURE, texture == recorded.textureOfSerial.end() ? 512 : texture->second);
    }
  }

  void buildCommands(const RecordedFrame& recorded) {
    DeviceState applied = recorded.before;
    for (std::size_t i = 0; i < recorded.draws.size(); ++i) {
      addChanges(applied, recorded.draws[i], false, recorded);
      mCommands.push_back(Command{Op::DRAW, recorded.firstIndices[i], recorded.triangleCounts[i], nullptr});
      applied = recorded.draws[i];
    }
    mDraws = static_cast<int>(recorded.draws.size());
  }

  // The state the device holds before the frame, sent once.
  void applyWholeState(const RecordedFrame& recorded) {
    const std::size_t first = mCommands.size();
    addChanges(recorded.before, recorded.before, true, recorded);
    for (std::size_t i = first; i < mCommands.size(); ++i) {
      run(mCommands[i]);
    }
    mCommands.resize(first);
  }

  static void blend(int mode) {
    using namespace GameLib::Graphics;
    if (mode == BLEND_OPAQUE) {
      glDisable(GL_BLEND);
      return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
    case BLEND_LINEAR:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BLEND_ADDITIVE:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BLEND_MULTIPLY:
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
    case BLEND_INVERT:
      glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
      break;
    default:
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    }
  }

  void run(const Command& c) const {
    using namespace GameLib::Graphics;
    switch (c.op) {
    case Op::CULL:
      if (c.value == CULL_NONE) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(c.value == CULL_COUNTER_CLOCKWISE ? GL_FRONT : GL_BACK);
      }
      break;
    case Op::BLEND:
      blend(c.value);
      glUniform1i(u.alphaTest, c.value == BLEND_OPAQUE ? 1 : 0);
      break;
    case Op::DEPTH_TEST:
      c.value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      break;
    case Op::DEPTH_WRITE:
      glDepthMask(c.value ? GL_TRUE : GL_FALSE);
      break;
    case Op::PROJECTION_VIEW:
      glUniformMatrix4fv(u.projectionView, 1, GL_TRUE, c.floats);
      break;
    case Op::WORLD:
      glUniformMatrix4fv(u.world, 1, GL_TRUE, c.floats);
      glUniformMatrix3fv(u.normalMatrix, 1, GL_TRUE, c.floats + 16);
      break;
    case Op::EYE:
      glUniform3fv(u.eye, 1, c.floats);
      break;
    case Op::DIFFUSE:
      glUniform3fv(u.diffuse, 1, c.floats);
      break;
    case Op::SPECULAR:
      glUniform3fv(u.specular, 1, c.floats);
      break;
    case Op::SHARPNESS:
      glUniform1f(u.sharpness, c.floats[0]);
      break;
    case Op::AMBIENT:
      glUniform3fv(u.ambient, 1, c.floats);
      break;
    case Op::EMISSION:
      glUniform3fv(u.emission, 1, c.floats);
      break;
    case Op::TRANSPARENCY:
      glUniform1f(u.transparency, c.floats[0]);
      break;
    case Op::LIGHTS:
      glUniform3fv(u.lightPosition, LIGHT_COUNT, c.floats);
      glUniform3fv(u.lightColor, LIGHT_COUNT, c.floats + 3 * LIGHT_COUNT);
      glUniform1fv(u.lightIntensity, LIGHT_COUNT, c.floats + 6 * LIGHT_COUNT);
      break;
    case Op::LIGHTING_MODE:
      glUniform1i(u.lightingMode, c.value);
      break;
    case Op::FILTER:
      glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, c.value ? GL_LINEAR : GL_NEAREST);
      glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, c.value ? GL_LINEAR : GL_NEAREST);
      break;
    case Op::MESH:
      glBindVertexArray(mVertexArrays[static_cast<std::size_t>(c.value)]);
      break;
    case Op::TEXTURE:
      glBindTexture(GL_TEXTURE_2D, mTextures[static_cast<std::size_t>(c.value)]);
      break;
    case Op::DRAW:
      glDrawElements(GL_TRIANGLES, c.count * 3, GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.value) * 2));
      break;
    }
  }

  GLuint mProgram = 0;
  Uniforms u{};
  GLuint mSampler = 0;
  std::vector<GLuint> mVertexArrays;
  std::vector<GLuint> mBuffers;
  std::vector<GLuint> mTextures;
  std::vector<std::vector<float>> mFloats;
  std::vector<Command> mCommands;
  int mDraws = 0;
};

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
    check.shaders = kitShaderSources();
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
  BareFrame bare(check.recorded, check.shaders);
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
  BareFrame bare(check.recorded, check.shaders);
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
