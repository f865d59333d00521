// The renderer benchmark's anchor: a frame's draws replayed as the plain
// OpenGL calls the kit's device would make for them (see BareGlReplay.h).

#include "BareGlReplay.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace BareGl {

namespace {

// A failed compile writes error and still returns the shader's name, so buildProgram can attach
// and delete it like any other.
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

// Compares bits, not values: 0.0 and -0.0 count as different, which costs one repeated command and
// never drops a change. The count is in floats, not bytes.
bool same(const float* a, const float* b, std::size_t count) { return std::memcmp(a, b, count * sizeof(float)) == 0; }

// Maps a blend mode to OpenGL's fixed blending. The shader's alpha test also depends on the mode;
// run sends it beside this call.
void blend(int mode) {
  using namespace GameLib::Graphics;
  if (mode == BLEND_OPAQUE) {
    // The equation and factors can stay as they are, since they have no effect while blending is
    // off and every other mode sets both again.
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
    // Source times destination: 0.5 drawn over 0.8 leaves 0.4.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    break;
  case BLEND_INVERT:
    // Source times one minus destination, so white drawn over 0.25 leaves 0.75.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    break;
  default:
    // Any mode not named above adds the source colour unscaled, as for colours already multiplied
    // by their alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    break;
  }
}

} // namespace

// Call it while the context that owns the program is current, before a BareFrame switches to its
// own. With no program in use, count stays 0 and both strings come back empty, which buildProgram
// reports as an error.
ShaderSources currentProgramSources() {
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
    // The length includes the terminating null: a source of 4 characters gives 5. The string is
    // made that long to receive the null too, then cut back to 4.
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length), '\0');
    glGetShaderSource(shaders[i], length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    (type == GL_VERTEX_SHADER ? sources.vertex : sources.fragment) = text;
  }
  return sources;
}

// The order matters: the program must be in use and the objects must exist before applyWholeState
// sends uniforms and binds a mesh and a texture. After an error the frame has no commands and
// draws() is 0, so check error before using it.
BareFrame::BareFrame(const RecordedFrame& recorded, const ShaderSources& sources, SDL_Window* window,
                     SDL_GLContext context)
  : mWindow(window), mContext(context) {
  makeCurrent();
  buildProgram(sources);
  if (!error.empty()) {
    return;
  }
  buildObjects(recorded);
  buildCommands(recorded);
  applyWholeState(recorded);
}

// Object names mean something only within their context, so this one is made current first;
// otherwise the deletions could hit another context's objects. After a failed build the names are
// 0 or the lists empty, which OpenGL ignores. The window and context are left to the caller.
BareFrame::~BareFrame() {
  makeCurrent();
  glDeleteVertexArrays(static_cast<GLsizei>(mVertexArrays.size()), mVertexArrays.data());
  glDeleteBuffers(static_cast<GLsizei>(mBuffers.size()), mBuffers.data());
  glDeleteTextures(static_cast<GLsizei>(mTextures.size()), mTextures.data());
  glDeleteSamplers(1, &mSampler);
  glDeleteProgram(mProgram);
}

// Does not switch contexts itself: the frame's own context must be current when this is called.
void BareFrame::draw() const {
  // glClear obeys the depth mask. If the previous frame ended with depth writes off, the depth
  // buffer would keep its old values without this.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const Command& c : mCommands) {
    run(c);
  }
  // Waits until the GPU is done, so that a time taken around draw covers the rendering and not
  // just the queueing of calls.
  glFinish();
}

void BareFrame::makeCurrent() const { SDL_GL_MakeCurrent(mWindow, mContext); }

// Leaves the program in use, which every glUniform call in run relies on.
void BareFrame::buildProgram(const ShaderSources& sources) {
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
  // The shaders are only marked for deletion while attached; they go when the destructor deletes
  // the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "the kit's shaders do not link again";
    return;
  }
  glUseProgram(mProgram);
  // A uniform that is absent, or that the linker dropped as unused, gives -1. That fills error,
  // and the constructor stops there; with several missing, the last one is named.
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
  // Texture unit 0 is the one buildObjects makes active and binds the sampler to.
  glUniform1i(u.texture, 0);
}

// Mesh i becomes mVertexArrays[i] and texture i becomes mTextures[i]; the MESH and TEXTURE
// commands hold these indices, so the creation order must not change.
void BareFrame::buildObjects(const RecordedFrame& recorded) {
  for (const MeshGeometry& mesh : recorded.meshes) {
    const std::vector<GameLib::Graphics::Vertex>& vertices = mesh.vertices;
    const std::vector<std::uint16_t>& indices = mesh.indices;
    GLuint array = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &array);
    glGenBuffers(2, buffers);
    // Bound before the buffers, because the vertex array records the index buffer and the
    // attribute layout set from here on. That lets one glBindVertexArray in run select a whole
    // mesh.
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(indices[0])), indices.data(),
                 GL_STATIC_DRAW);
    using GameLib::Graphics::Vertex;
    const GLsizei stride = sizeof(Vertex);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(i);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    // GL_BGRA reads the four colour bytes as blue, green, red, alpha, and normalizing turns 255
    // into 1.0.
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
    // Every fourth byte from index 3 is alpha, so a grey of 128 becomes the opaque pixel 128, 128,
    // 128, 255.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
      pixels[i] = 255;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Only level 0 exists. Limiting the range to it keeps the texture complete under any filter,
    // including a new sampler's default, which expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return t;
  };
  for (int i = 0; i < recorded.textureCount; ++i) {
    mTextures.push_back(texture(128, 4));
  }
  // The white texture lands at index textureCount, the one addChanges falls back to: after 3 grey
  // textures it is number 3.
  mTextures.push_back(texture(255, 1));
  // A bound sampler overrides the filter and wrap settings of the textures themselves, so a FILTER
  // command changes this one object whichever texture is bound.
  glGenSamplers(1, &mSampler);
  glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Unit 0 stays active from here on; the TEXTURE command binds without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, mSampler);
  // No command changes the viewport, depth function, front face or clear values, so setting them
  // once is enough.
  glViewport(0, 0, recorded.width, recorded.height);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClearDepth(1.0);
}

// Values of uniforms, kept for the commands that send them.
const float* BareFrame::keep(const float* values, std::size_t count) {
  // Each set of values has its own inner vector. When mFloats grows, the inner vectors are moved
  // and their storage stays put, so pointers already held by commands remain valid. A stored
  // vector must not be resized later.
  mFloats.emplace_back(values, values + count);
  return mFloats.back().data();
}

// The world matrix as rows of 4 x 4, and the normals' matrix (the inverse
// transpose of its linear part), as the device computes them.
const float* BareFrame::keepWorld(const float* w) {
  // The result is 25 floats: 16 for the world matrix, whose last row the 12 recorded floats lack,
  // then 9 for the normals' matrix, which run reads at offset 16.
  std::vector<float> values = {w[0], w[1], w[2],  w[3],  w[4], w[5], w[6], w[7],
                               w[8], w[9], w[10], w[11], 0.f,  0.f,  0.f,  1.f};
  const float a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9], i = w[10];
  // The cofactors divided by the determinant are the inverse transpose directly, with no
  // transposing step. A scale of 2 along x gives diagonal cofactors 1, 2, 2 and determinant 2,
  // hence 0.5, 1, 1.
  const float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                             -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
  const float determinant = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
  const float linear[9] = {a, b, c, d, e, f, g, h, i};
  for (int k = 0; k < 9; ++k) {
    // A matrix flattened to determinant 0 has no inverse; its linear part is used as it is, which
    // avoids dividing by zero.
    values.push_back(determinant != 0.f ? cofactor[k] / determinant : linear[k]);
  }
  mFloats.push_back(values);
  return mFloats.back().data();
}

// Regroups the lights into all positions, then all colours, then all intensities, because each
// uniform array is read from contiguous floats. The LIGHTS case in run depends on this order: with
// 4 lights the parts would start at 0, 12 and 24.
const float* BareFrame::keepLights(const DeviceState& s) {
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

// The commands for the state s after the state a (all of it when all).
void BareFrame::addChanges(const DeviceState& a, const DeviceState& s, bool all, const RecordedFrame& recorded) {
  // For state commands only; the triangle count stays 0, and buildCommands adds the draws itself.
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
    // The values are copied, so the commands do not point into the recorded frame.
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
  // A change in a single light sends all of them again.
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
    // A vertex buffer serial that the scene does not list falls back to mesh 0.
    add(Op::MESH, mesh == recorded.meshOfSerial.end() ? 0 : mesh->second);
  }
  if (all || a.texture != s.texture) {
    auto texture = recorded.textureOfSerial.find(s.texture);
    add(Op::TEXTURE, texture == recorded.textureOfSerial.end() ? recorded.textureCount : texture->second);
  }
}

// Each draw is compared with the one before it, the first with recorded.before. If two successive
// draws differ only in their world matrix, the second adds just WORLD and DRAW. The three lists of
// draws, first indices and triangle counts run in parallel.
void BareFrame::buildCommands(const RecordedFrame& recorded) {
  DeviceState applied = recorded.before;
  for (std::size_t i = 0; i < recorded.draws.size(); ++i) {
    addChanges(applied, recorded.draws[i], false, recorded);
    mCommands.push_back(Command{Op::DRAW, recorded.firstIndices[i], recorded.triangleCounts[i], nullptr});
    applied = recorded.draws[i];
  }
  mDraws = static_cast<int>(recorded.draws.size());
}

// The state the device holds before the frame, sent once.
void BareFrame::applyWholeState(const RecordedFrame& recorded) {
  const std::size_t first = mCommands.size();
  // Comparing the state with itself finds no difference, so the flag is what makes every state
  // command appear.
  addChanges(recorded.before, recorded.before, true, recorded);
  for (std::size_t i = first; i < mCommands.size(); ++i) {
    run(mCommands[i]);
  }
  // Drops the set-up commands again; left in, they would be sent after the last draw of every
  // frame.
  mCommands.resize(first);
}

void BareFrame::run(const Command& c) const {
  using namespace GameLib::Graphics;
  switch (c.op) {
  case Op::CULL:
    if (c.value == CULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      // Front faces are the counter-clockwise ones, as buildObjects sets, so culling those means
      // GL_FRONT; the other culling mode removes the back faces.
      glCullFace(c.value == CULL_COUNTER_CLOCKWISE ? GL_FRONT : GL_BACK);
    }
    break;
  case Op::BLEND:
    blend(c.value);
    // The shader's alpha test is on just for opaque drawing, so it must change together with the
    // blend mode.
    glUniform1i(u.alphaTest, c.value == BLEND_OPAQUE ? 1 : 0);
    break;
  case Op::DEPTH_TEST:
    c.value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    break;
  case Op::DEPTH_WRITE:
    glDepthMask(c.value ? GL_TRUE : GL_FALSE);
    break;
  case Op::PROJECTION_VIEW:
    // GL_TRUE transposes on upload: the matrices are stored by rows and OpenGL keeps columns.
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
    // The offset is in bytes, two per 16-bit index: a first index of 6 with 2 triangles reads 6
    // indices from byte 12 of the bound mesh's index buffer.
    glDrawElements(GL_TRIANGLES, c.count * 3, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.value) * 2));
    break;
  }
}

} // namespace BareGl
