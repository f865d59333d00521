// The anchor of the start-up benchmark: a bare SDL2 + OpenGL 3.3 core
// program (libepoxy) that opens the window the game opens headless and
// draws one frame in it. The same start as the game's: SDL's offscreen video
// with Mesa's software renderer, an 800 x 600 window with a 24-bit depth
// buffer and 4x multisampling (without it when it is not offered); then one
// shader program, one triangle over the cleared screen, glFinish and the
// swap. Exit status 0 when the frame was drawn.
//
//   bare_first_frame [--check]   --check: also reads the frame back and
//                                fails unless the triangle and the clear
//                                colour are where they belong.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int width = 800;
constexpr int height = 600;

const char* const vertexShader = "#version 330 core\n"
                                 "layout(location = 0) in vec2 position;\n"
                                 "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const fragmentShader = "#version 330 core\n"
                                   "out vec4 colour;\n"
                                   "void main() { colour = vec4(1.0, 0.5, 0.0, 1.0); }\n";

int fail(const char* what) {
  std::fprintf(stderr, "bare_first_frame: %s: %s\n", what, SDL_GetError());
  return 1;
}

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  return ok == GL_TRUE ? shader : 0;
}

void requestContext(bool multisample) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

// The pixel at (x, y) of the back buffer, y from the bottom.
bool pixelIs(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
  unsigned char rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const auto near = [](unsigned char a, unsigned char e) { return std::abs(int(a) - int(e)) <= 2; };
  return near(rgba[0], r) && near(rgba[1], g) && near(rgba[2], b);
}

} // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return fail("SDL_Init");
  }
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  for (bool multisample : {true, false}) {
    requestContext(multisample);
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    if (window && (context = SDL_GL_CreateContext(window)) != nullptr) {
      break;
    }
    if (window) {
      SDL_DestroyWindow(window);
      window = nullptr;
    }
  }
  if (!context) {
    return fail("no window with an OpenGL 3.3 core context");
  }
  SDL_GL_SetSwapInterval(0);

  const GLuint program = glCreateProgram();
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentShader);
  if (vertex == 0 || fragment == 0) {
    return fail("shader");
  }
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  const float triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.f, 0.5f};
  GLuint array = 0;
  GLuint buffer = 0;
  glGenVertexArrays(1, &array);
  glBindVertexArray(array);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);

  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.25f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glFinish();
  bool drawn = true;
  if (check) {
    // Multisampled buffers resolve on read through a plain framebuffer.
    GLuint resolved = 0;
    GLuint colour = 0;
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    drawn = pixelIs(width / 2, height / 2, 255, 128, 0) && pixelIs(10, 10, 0, 0, 64);
    if (!drawn) {
      std::fprintf(stderr, "bare_first_frame: the frame read back lacks the triangle or the clear colour\n");
    }
  }
  SDL_GL_SwapWindow(window);

  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return drawn ? 0 : 1;
}
