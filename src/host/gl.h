/*
 * Lists the OpenGL functions the host calls in one macro and expands that list twice: here into
 * the members of GlFunctions, and in the loader into one lookup for each member, so the two cannot
 * drift apart. The order of use is fixed: a GL context must be current, loadGl() fills the shared
 * table, and only then may code call through gl(), as in gl().Clear(mask). The two helpers at the
 * end go through the same table and act on whatever 2D texture is bound to the active unit, so
 * callers bind first.
 */
#pragma once
// Our own OpenGL 3.3 core function table, filled through SDL_GL_GetProcAddress so that
// the build needs no loader library. Add a function by adding one line to ORVEL_GL_FUNCTIONS.
#include <GL/glcorearb.h>

// Each entry pairs a pointer type from glcorearb.h with the function's name less its gl prefix,
// and the macro passed as X decides what the pair turns into. The name serves both as a C++ member
// and, with gl put in front, as the string looked up: Clear gives the member Clear and the lookup
// of "glClear". A misspelt name can therefore compile here and fail only at run time in loadGl().
// Every entry is mandatory, since one function not found makes loading fail. Each line but the
// last needs its trailing backslash.
#define ORVEL_GL_FUNCTIONS(X)                                    \
  X(PFNGLGETSTRINGPROC, GetString)                               \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
  X(PFNGLGETERRORPROC, GetError)                                 \
  X(PFNGLVIEWPORTPROC, Viewport)                                 \
  X(PFNGLSCISSORPROC, Scissor)                                   \
  X(PFNGLCLEARCOLORPROC, ClearColor)                             \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                             \
  X(PFNGLCLEARPROC, Clear)                                       \
  X(PFNGLENABLEPROC, Enable)                                     \
  X(PFNGLDISABLEPROC, Disable)                                   \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                               \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)                       \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                               \
  X(PFNGLDEPTHMASKPROC, DepthMask)                               \
  X(PFNGLCULLFACEPROC, CullFace)                                 \
  X(PFNGLFRONTFACEPROC, FrontFace)                               \
  X(PFNGLCOLORMASKPROC, ColorMask)                               \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
  X(PFNGLREADPIXELSPROC, ReadPixels)                             \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                             \
  X(PFNGLFINISHPROC, Finish)                                     \
  X(PFNGLFLUSHPROC, Flush)                                       \
  X(PFNGLFENCESYNCPROC, FenceSync)                               \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                     \
  X(PFNGLDELETESYNCPROC, DeleteSync)                             \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
  X(PFNGLGENTEXTURESPROC, GenTextures)                           \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)             \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)         \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                   \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                     \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                       \
  X(PFNGLDRAWBUFFERPROC, DrawBuffer)

namespace host {

// Plain function pointers, null until loadGl() sets them; a call made before that goes through a
// null pointer, with no check in between. When loading fails part way, the members listed before
// the missing one are set and those after it keep their earlier value, which is null on a first
// load, so the table may be used only after a load that returned nullptr.
struct GlFunctions {
// One entry becomes one member: X(PFNGLCLEARPROC, Clear) turns into PFNGLCLEARPROC Clear =
// nullptr. Since each member has the exact type of its function, the compiler checks the arguments
// of calls made through the table.
#define ORVEL_GL_DECLARE(type, name) type name = nullptr;
  // The helper macro is undefined right after this use, so it does not leak into files that
  // include this header, while ORVEL_GL_FUNCTIONS stays defined because the loader expands it
  // again.
  ORVEL_GL_FUNCTIONS(ORVEL_GL_DECLARE)
#undef ORVEL_GL_DECLARE
};

// The table of the current context; valid after loadGl() succeeded.
GlFunctions& gl();

// Fills the table from the current context. Returns the name of the first function that
// could not be found, or nullptr when every one was.
const char* loadGl();

// Sends width x height RGBA8 pixels, tightly packed, to the bound 2D texture; the first row
// given is GL's bottom row.
void uploadRgba8(int width, int height, const void* pixels);
// Sets minifying and magnifying filter and both wraps of the bound 2D texture.
void setTextureSampling(GLint filter, GLint wrap);

}  // namespace host
