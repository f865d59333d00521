#ifndef QM_BENCH_BAREGLREPLAY_H
#define QM_BENCH_BAREGLREPLAY_H

// The renderer benchmark's anchor: what the kit's OpenGL device would send
// for a frame with nothing around it. A frame's draws are recorded on the
// recording backend; here each draw's state is compared with the one
// before, as the device does, and what changed becomes the plain calls
// (uniforms, blending, depth, the texture, the mesh's vertex array), with
// every value computed beforehand. It compiles the kit's own shaders again,
// so the GPU work is the same, and draws on an OpenGL context of its own,
// so that it and the kit's device never disturb the state the other keeps.

#include "GameLib/Graphics/DeviceState.h"
#include "GameLib/Graphics/Vertex.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace BareGl {

using GameLib::Graphics::DeviceState;

// The kit's shader program as the device built it.
struct ShaderSources {
  std::string vertex;
  std::string fragment;
};

// The source of each shader of the program in use, read from the context
// current now.
ShaderSources currentProgramSources();

// A mesh's vertices and indices, as the scene put them in its buffers.
struct MeshGeometry {
  std::vector<GameLib::Graphics::Vertex> vertices;
  std::vector<std::uint16_t> indices;
};

// The frame's draws as the device gets them, from the recording backend:
// the state at each draw, the state the device holds before the first, and
// the textures' and meshes' serials in scene order; with the meshes'
// geometry in that order, how many grey textures to make, and the screen.
struct RecordedFrame {
  std::vector<DeviceState> draws;
  std::vector<int> firstIndices;
  std::vector<int> triangleCounts;
  DeviceState before;
  std::map<unsigned, int> textureOfSerial; // 0: the default white texture
  std::map<unsigned, int> meshOfSerial;    // by vertex buffer
  std::vector<MeshGeometry> meshes;
  // Grey 4 x 4 textures (as the kit decodes the scene's TGA files); the
  // default white one comes after them, and stands for any serial the
  // scene does not know.
  int textureCount = 0;
  int width = 0;
  int height = 0;
};

// The replay's objects on its own context: the kit's shaders compiled
// again, one vertex array per mesh, the textures, a sampler, and the
// frame's commands.
class BareFrame {
public:
  // Makes the context current; error says what failed, if anything did.
  BareFrame(const RecordedFrame& recorded, const ShaderSources& sources, SDL_Window* window, SDL_GLContext context);
  ~BareFrame();
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  // A displayed frame: the clear, the commands, and the GPU's work (not
  // inlined, so that a profile finds the frames).
  [[gnu::noinline]] void draw() const;
  int draws() const { return mDraws; }

  std::string error;

private:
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
    const float* floats; // the values of a uniform (into mFloats)
  };

  struct Uniforms {
    GLint projectionView, world, normalMatrix, lightingMode, eye, lightPosition, lightColor, lightIntensity, sharpness,
        texture, diffuse, specular, ambient, emission, transparency, alphaTest;
  };

  void makeCurrent() const;
  void buildProgram(const ShaderSources& sources);
  void buildObjects(const RecordedFrame& recorded);
  const float* keep(const float* values, std::size_t count);
  const float* keepWorld(const float* w);
  const float* keepLights(const DeviceState& s);
  void addChanges(const DeviceState& a, const DeviceState& s, bool all, const RecordedFrame& recorded);
  void buildCommands(const RecordedFrame& recorded);
  void applyWholeState(const RecordedFrame& recorded);
  void run(const Command& c) const;

  SDL_Window* mWindow;
  SDL_GLContext mContext;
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

} // namespace BareGl

#endif
