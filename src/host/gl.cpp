/*
 * Holds the one function table shared by the host's GL code, fills it by name from the current
 * context, and offers two texture helpers that call through it. Loading stops at the first name
 * not found.
 */
#include "host/gl.h"

#include <SDL.h>

namespace host {

GlFunctions& gl() {
  static GlFunctions table;
  return table;
}

const char* loadGl() {
  GlFunctions& t = gl();
#define ORVEL_GL_LOAD(type, name)                                     \
  t.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!t.name) return "gl" #name;
  ORVEL_GL_FUNCTIONS(ORVEL_GL_LOAD)
#undef ORVEL_GL_LOAD
  return nullptr;
}

void uploadRgba8(int width, int height, const void* pixels) {
  GlFunctions& g = gl();
  g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void setTextureSampling(GLint filter, GLint wrap) {
  GlFunctions& g = gl();
  // With GL_NEAREST or GL_LINEAR here the texture needs no mipmaps to be complete.
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace host
