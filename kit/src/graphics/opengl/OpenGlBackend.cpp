// The OpenGL 3.3 core backend: one shader program, one vertex array, one
// sampler for the filter and wrap addressing. The state is applied at each
// draw, and only the parts that differ from what the device already has.
#include "graphics/opengl/OpenGlBackend.h"

#include "graphics/ScreenCapture.h"
#include "graphics/opengl/Shaders.h"
#include "GameLib/GameLib.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace GameLib::Graphics {
namespace {

// The three strings are compiled as one source: the version line has to come first, then the
// lighting code that both stages share, then the stage's own body.
GLuint compile(GLenum kind, const char* body) {
  const std::string header = "#version 330 core\n";
  const std::string lighting = Shaders::LIGHTING;
  const char* parts[3] = {header.c_str(), lighting.c_str(), body};
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    const std::string message = std::string("OpenGL shader does not compile: ") + log;
    HALT(message.c_str());
  }
  return shader;
}

// Locations are looked up once after linking. A name the linker dropped as unused gives -1, which
// the glUniform calls silently ignore.
struct Uniforms {
  GLint projectionView, world, normalMatrix, lightingMode, eye, lightPosition, lightColor, lightIntensity, sharpness,
      texture, diffuse, specular, ambient, emission, transparency, alphaTest;
};

// Remembers the last applied state and the bound handles, so that a draw sends only what differs.
// Code here that changes the device outside drawIndexed has to keep these records in step, or a
// later draw will skip a call it needs.
class OpenGlBackend final : public Backend {
public:
  OpenGlBackend(int width, int height, bool finishEachFrame)
    : mWidth(width), mHeight(height), mFinishEachFrame(finishEachFrame) {
    // epoxy gives the version as major * 10 + minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
      HALT("OpenGL 3.3 or later is needed (the context offers less)");
    }
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, Shaders::VERTEX);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, Shaders::FRAGMENT);
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vertexShader);
    glAttachShader(mProgram, fragmentShader);
    glLinkProgram(mProgram);
    // The shaders are still attached, so this only marks them; they go when the program is
    // deleted.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(mProgram, sizeof log - 1, nullptr, log);
      const std::string message = std::string("OpenGL shader program does not link: ") + log;
      HALT(message.c_str());
    }
    // The glUniform calls act on the program in use. This one stays in use for the backend's whole
    // life, so draws need not select it again.
    glUseProgram(mProgram);
    mU.projectionView = glGetUniformLocation(mProgram, "uProjectionView");
    mU.world = glGetUniformLocation(mProgram, "uWorld");
    mU.normalMatrix = glGetUniformLocation(mProgram, "uNormalMatrix");
    mU.lightingMode = glGetUniformLocation(mProgram, "uLightingMode");
    mU.eye = glGetUniformLocation(mProgram, "uEye");
    mU.lightPosition = glGetUniformLocation(mProgram, "uLightPosition");
    mU.lightColor = glGetUniformLocation(mProgram, "uLightColor");
    mU.lightIntensity = glGetUniformLocation(mProgram, "uLightIntensity");
    mU.sharpness = glGetUniformLocation(mProgram, "uSharpness");
    mU.texture = glGetUniformLocation(mProgram, "uTexture");
    mU.diffuse = glGetUniformLocation(mProgram, "uDiffuse");
    mU.specular = glGetUniformLocation(mProgram, "uSpecular");
    mU.ambient = glGetUniformLocation(mProgram, "uAmbient");
    mU.emission = glGetUniformLocation(mProgram, "uEmission");
    mU.transparency = glGetUniformLocation(mProgram, "uTransparency");
    mU.alphaTest = glGetUniformLocation(mProgram, "uAlphaTest");
    glUniform1i(mU.texture, 0);

    // The core profile cannot draw without a vertex array. This one stays bound, with its four
    // attributes enabled, and only its pointers change between vertex buffers.
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(i);
    }
    // A sampler bound to a unit overrides the filter and wrap settings of whatever texture is
    // there, so textures carry none of their own.
    glGenSamplers(1, &mSampler);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, mSampler);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in wherever a draw has no texture. Its single row is 4 bytes long, which fits the
    // default unpack alignment still in force here.
    mWhiteTexture = createTexture(1, 1, white);

    glViewport(0, 0, mWidth, mHeight);
    // Letting equal depth pass means that geometry drawn again at the same depth is not rejected.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Debug groups are core from OpenGL 4.3 on, and an extension before that.
    mDebugGroups = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
  }

  ~OpenGlBackend() override {
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteSamplers(1, &mSampler);
    glDeleteTextures(1, &mWhiteTexture);
    // A program in use would only be marked for deletion, so it is released first.
    glUseProgram(0);
    glDeleteProgram(mProgram);
  }

  unsigned createVertexBuffer(const Vertex* vertices, int count) override {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    updateVertexBuffer(buffer, vertices, count);
    return buffer;
  }
  void updateVertexBuffer(unsigned handle, const Vertex* vertices, int count) override {
    // The copy target leaves the vertex array's bindings alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, handle);
    // Replaces the whole storage, so count may differ from the last call. The handle stays the
    // same, and attribute pointers already set on it remain valid.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(Vertex), vertices, GL_DYNAMIC_DRAW);
  }
  void destroyVertexBuffer(unsigned handle) override {
    GLuint buffer = handle;
    glDeleteBuffers(1, &buffer);
    // OpenGL may give a deleted name to the next buffer. With the old number left here, a draw
    // would take the new buffer for bound and skip setting its attribute pointers.
    if (mBoundVertexBuffer == handle) {
      mBoundVertexBuffer = 0;
    }
  }
  unsigned createIndexBuffer(const std::uint16_t* indices, int count) override {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    updateIndexBuffer(buffer, indices, count);
    return buffer;
  }
  void updateIndexBuffer(unsigned handle, const std::uint16_t* indices, int count) override {
    // The index buffer binding belongs to the vertex array, so using GL_ELEMENT_ARRAY_BUFFER here
    // would swap the draw's index buffer behind mBoundIndexBuffer's back.
    glBindBuffer(GL_COPY_WRITE_BUFFER, handle);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(count) * 2, indices, GL_DYNAMIC_DRAW);
  }
  void destroyIndexBuffer(unsigned handle) override {
    GLuint buffer = handle;
    glDeleteBuffers(1, &buffer);
    if (mBoundIndexBuffer == handle) {
      mBoundIndexBuffer = 0;
    }
  }

  unsigned createTexture(int width, int height, const std::uint8_t* rgba) override {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Uploading binds the texture on the same unit that draws use, so the record has to follow.
    mBoundTexture = texture;
    // Limiting the texture to level 0 makes it complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
  }
  void updateTexture(unsigned handle, int width, int height, const std::uint8_t* rgba) override {
    glBindTexture(GL_TEXTURE_2D, handle);
    mBoundTexture = handle;
    // Writes into the storage createTexture made, so width and height must fit within that size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  void destroyTexture(unsigned handle) override {
    GLuint texture = handle;
    glDeleteTextures(1, &texture);
    if (mBoundTexture == handle) {
      mBoundTexture = 0;
    }
  }

  void stateChanged(Call, const DeviceState&, const void*, std::size_t, int) override {
    // Applied at the next draw, where the whole state is compared.
  }

  // firstIndex counts indices, not triangles or bytes. With firstIndex 6 and triangleCount 2, the
  // draw starts 12 bytes into the buffer and reads indices 6 to 11.
  void drawIndexed(const DeviceState& state, const DrawBinding& binding, int firstIndex, int triangleCount) override {
    applyState(state);
    // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER when it is set, so
    // binding alone is not enough: all four are set again for a new buffer.
    if (mBoundVertexBuffer != binding.vertexBuffer) {
      glBindBuffer(GL_ARRAY_BUFFER, binding.vertexBuffer);
      const GLsizei stride = sizeof(Vertex);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
      // 0xAARRGGBB in memory is B, G, R, A: the BGRA size swizzles it to RGBA.
      glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, color)));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
      mBoundVertexBuffer = binding.vertexBuffer;
    }
    if (mBoundIndexBuffer != binding.indexBuffer) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, binding.indexBuffer);
      mBoundIndexBuffer = binding.indexBuffer;
    }
    const unsigned texture = binding.texture ? binding.texture : mWhiteTexture;
    if (mBoundTexture != texture) {
      glBindTexture(GL_TEXTURE_2D, texture);
      mBoundTexture = texture;
    }
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex) * 2));
  }

  void beginFrame(const DeviceState&) override {
    // Clearing depth needs depth writes on; the next draw restores the state.
    glDepthMask(GL_TRUE);
    // Without this, a next draw with depth writes off could match the old record, skip glDepthMask
    // and go on writing depth.
    mApplied.depthWrite = true;
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void endFrame(const DeviceState&) override {
    writeCaptures();
    if (mFinishEachFrame) {
      // Blocks until the device has carried out all commands given so far.
      glFinish();
    }
  }

  // Only queues the name. The picture is taken in endFrame, so it also shows what is drawn after
  // this call.
  void captureScreen(const DeviceState&, const std::string& fileName) override { mCaptures.push_back(fileName); }

  // A helper's drawing is a debug group, named in OpenGL debuggers and call
  // traces; the items are left to the recording.
  void beginHelperDraw(const DeviceState&, const char* helper) override {
    // A length of -1 means that helper ends with a zero byte. Push and pop test the same flag, set
    // once in the constructor, so they stay paired.
    if (mDebugGroups) {
      glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, helper);
    }
  }
  void helperItem(const DeviceState&, const HelperItem&) override {}
  void endHelperDraw(const DeviceState&) override {
    if (mDebugGroups) {
      glPopDebugGroup();
    }
  }

private:
  // The screenshots asked for this frame, from the back buffer.
  void writeCaptures() {
    // Reading pixels back makes the CPU wait for the device, so frames without a request skip it.
    if (mCaptures.empty()) {
      return;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(mWidth) * mHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows start at the bottom; the file's start at the top.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(mWidth) * mHeight * 3);
    for (int y = 0; y < mHeight; ++y) {
      // With mHeight 480, file row 0 comes from row 479 and file row 479 from row 0. The inner
      // loop drops the alpha byte.
      const std::uint8_t* from = &rgba[static_cast<std::size_t>(mHeight - 1 - y) * mWidth * 4];
      std::uint8_t* to = &rgb[static_cast<std::size_t>(y) * mWidth * 3];
      for (int x = 0; x < mWidth; ++x) {
        to[x * 3 + 0] = from[x * 4 + 0];
        to[x * 3 + 1] = from[x * 4 + 1];
        to[x * 3 + 2] = from[x * 4 + 2];
      }
    }
    // One readback serves every name queued this frame. A failed write does not stop the others;
    // its reason is kept for screenshotFailure.
    for (const std::string& name : mCaptures) {
      writeScreenshot(name, mWidth, mHeight, rgb);
    }
    mCaptures.clear();
  }

  // Compares bits, not values. 0 and -0 count as different, which costs one needless upload, and
  // an unchanged NaN counts as the same, so it is not sent at every draw.
  static bool same(const float* a, const float* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(float)) == 0;
  }

  // The first call sends everything, as mApplied does not describe the device yet. Later calls
  // compare part by part and then copy the whole state, so a field added to DeviceState needs its
  // own comparison here or its changes never reach the device.
  void applyState(const DeviceState& s) {
    const bool all = !mAppliedValid;
    DeviceState& a = mApplied;
    if (all || a.cullMode != s.cullMode) {
      // The mode names the winding to remove. Counter-clockwise is the front face, so
      // CULL_COUNTER_CLOCKWISE culls GL_FRONT, and any other mode but CULL_NONE culls GL_BACK.
      if (s.cullMode == CULL_NONE) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        // Front faces are counter-clockwise on the y-up screen.
        glCullFace(s.cullMode == CULL_COUNTER_CLOCKWISE ? GL_FRONT : GL_BACK);
      }
    }
    if (all || a.blendMode != s.blendMode) {
      applyBlend(s.blendMode);
      // The alpha test follows the blend mode, on for opaque drawing and off for the rest, so it
      // needs no comparison of its own.
      glUniform1i(mU.alphaTest, s.blendMode == BLEND_OPAQUE ? 1 : 0);
    }
    if (all || a.depthTest != s.depthTest) {
      s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (all || a.depthWrite != s.depthWrite) {
      glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    }
    if (all || !same(a.projectionView, s.projectionView, 16)) {
      // GL_TRUE has OpenGL transpose the matrix, since the state stores it row by row.
      glUniformMatrix4fv(mU.projectionView, 1, GL_TRUE, s.projectionView);
    }
    if (all || !same(a.world, s.world, 12)) {
      applyWorld(s.world);
    }
    if (all || !same(a.eye, s.eye, 3)) {
      glUniform3fv(mU.eye, 1, s.eye);
    }
    if (all || !same(a.diffuse, s.diffuse, 3)) {
      glUniform3fv(mU.diffuse, 1, s.diffuse);
    }
    if (all || !same(a.specular, s.specular, 3)) {
      glUniform3fv(mU.specular, 1, s.specular);
    }
    if (all || a.sharpness != s.sharpness) {
      glUniform1f(mU.sharpness, s.sharpness);
    }
    if (all || !same(a.ambient, s.ambient, 3)) {
      glUniform3fv(mU.ambient, 1, s.ambient);
    }
    if (all || !same(a.emission, s.emission, 3)) {
      glUniform3fv(mU.emission, 1, s.emission);
    }
    if (all || a.transparency != s.transparency) {
      glUniform1f(mU.transparency, s.transparency);
    }
    // A change to one light sends them all. The state keeps each light's values together while the
    // shader takes three separate arrays, so they are repacked: light i has its position and
    // colour at i * 3 and its intensity at i.
    if (all || std::memcmp(a.lights, s.lights, sizeof s.lights) != 0) {
      float positions[LIGHT_COUNT * 3], colors[LIGHT_COUNT * 3], intensities[LIGHT_COUNT];
      for (int i = 0; i < LIGHT_COUNT; ++i) {
        std::memcpy(&positions[i * 3], s.lights[i].position, sizeof(float) * 3);
        std::memcpy(&colors[i * 3], s.lights[i].color, sizeof(float) * 3);
        intensities[i] = s.lights[i].intensity;
      }
      glUniform3fv(mU.lightPosition, LIGHT_COUNT, positions);
      glUniform3fv(mU.lightColor, LIGHT_COUNT, colors);
      glUniform1fv(mU.lightIntensity, LIGHT_COUNT, intensities);
    }
    if (all || a.lightingMode != s.lightingMode) {
      glUniform1i(mU.lightingMode, s.lightingMode);
    }
    // The sampler is shared, so this switches the filter for every texture drawn from here on.
    if (all || a.linearFilter != s.linearFilter) {
      const GLint filter = s.linearFilter ? GL_LINEAR : GL_NEAREST;
      glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, filter);
    }
    mApplied = s;
    mAppliedValid = true;
  }

  // The result is source * first factor + destination * second factor. For source 0.8 with alpha
  // 0.25 over 0.4, BLEND_LINEAR gives 0.2 + 0.3 = 0.5 and BLEND_ADDITIVE 0.2 + 0.4 = 0.6.
  // BLEND_INVERT with a white source turns 0.3 into 0.7.
  static void applyBlend(int mode) {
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
      // The source colour is added unscaled, so it must already be multiplied by its alpha. Any
      // mode not named above also ends up here.
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    }
  }

  void applyWorld(const float* w) {
    // w holds the top three rows of the matrix, four floats each; the fourth row is always 0, 0,
    // 0, 1.
    const float world[16] = {w[0], w[1], w[2],  w[3],  w[4], w[5], w[6], w[7],
                             w[8], w[9], w[10], w[11], 0.f,  0.f,  0.f,  1.f};
    glUniformMatrix4fv(mU.world, 1, GL_TRUE, world);
    // Normals go through the inverse transpose of the linear part, so that
    // scaled and mirrored models stay lit on their outside.
    const float a = w[0], b = w[1], c = w[2], d = w[4], e = w[5], f = w[6], g = w[8], h = w[9], i = w[10];
    const float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                               -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    // Expanded along the first row, reusing its cofactors. Scaling x by 2 gives a determinant of 2
    // and diagonal cofactors 1, 2, 2, so the normal's x is scaled by 0.5 and y and z by 1.
    // Dividing also keeps the sign right for mirrored models, whose determinant is negative.
    const float determinant = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
    float normal[9];
    for (int k = 0; k < 9; ++k) {
      normal[k] = determinant != 0.f ? cofactor[k] / determinant : 0.f;
    }
    // A matrix that flattens the model, such as a scale of 0 on one axis, has no inverse, so the
    // linear part itself is used in place of a division by zero.
    if (determinant == 0.f) {
      const float linear[9] = {a, b, c, d, e, f, g, h, i};
      std::memcpy(normal, linear, sizeof normal);
    }
    // Rows of the inverse transpose are the cofactor rows over the determinant.
    glUniformMatrix3fv(mU.normalMatrix, 1, GL_TRUE, normal);
  }

  int mWidth;
  int mHeight;
  bool mFinishEachFrame;
  GLuint mProgram = 0;
  GLuint mVertexArray = 0;
  GLuint mSampler = 0;
  GLuint mWhiteTexture = 0;
  Uniforms mU{};
  // Describes the device only once mAppliedValid is true, except for depthWrite, which beginFrame
  // also sets.
  DeviceState mApplied;
  bool mAppliedValid = false;
  // In these three records 0 means that nothing is known to be bound, so the next draw binds
  // again.
  unsigned mBoundVertexBuffer = 0;
  unsigned mBoundIndexBuffer = 0;
  unsigned mBoundTexture = 0;
  bool mDebugGroups = false;
  std::vector<std::string> mCaptures;
};

} // namespace

// The constructor calls OpenGL at once, so a context has to be current on the calling thread. It
// halts when the version is too low or a shader fails to build.
std::unique_ptr<Backend> createOpenGlBackend(int width, int height, bool finishEachFrame) {
  return std::make_unique<OpenGlBackend>(width, height, finishEachFrame);
}

} // namespace GameLib::Graphics
