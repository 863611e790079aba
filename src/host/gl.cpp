#include "host/gl.h"

#include <SDL.h>

namespace host {

GlFunctions& gl() {
  static GlFunctions table;
  return table;
}

const char* loadGl() {
  GlFunctions& t = gl();
#define ORVEL_GL_LOAD(type, name)                                                \
  t.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));             \
  if (!t.name) return "gl" #name;
  ORVEL_GL_FUNCTIONS(ORVEL_GL_LOAD)
#undef ORVEL_GL_LOAD
  return nullptr;
}

}  // namespace host
