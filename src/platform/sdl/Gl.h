/*
 * Declares a table of function pointers, GlApi, and its single shared instance, so that rendering
 * code is written once for desktop OpenGL and for the browser. The two builds differ in where the
 * pointer types come from and in who fills the table. Adding a function takes a member here and a
 * Get line in Gl.cpp, plus a type entry in the browser list if it belongs to the newer group.
 */
#pragma once
// The handful of OpenGL 3.3 functions the renderer uses, loaded through SDL once a
// context exists. Called as gl.Clear(...), so nothing clashes with the system headers.

#ifdef __EMSCRIPTEN__
// The browser build draws through WebGL2 (OpenGL ES 3.0), whose functions are linked
// directly (platform/web/WebGl.cpp fills the table).
#include <GLES3/gl3.h>
// Names the pointer type of a function the GLES header declares, so the PFN types used in GlApi
// exist in the browser build too. decltype only inspects the declaration and calls nothing.
#define NESTBOX_GL_PROC(type, name) using type = decltype(&::name);
NESTBOX_GL_PROC(PFNGLACTIVETEXTUREPROC, glActiveTexture)
NESTBOX_GL_PROC(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)
NESTBOX_GL_PROC(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)
NESTBOX_GL_PROC(PFNGLGENBUFFERSPROC, glGenBuffers)
NESTBOX_GL_PROC(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)
NESTBOX_GL_PROC(PFNGLBINDBUFFERPROC, glBindBuffer)
NESTBOX_GL_PROC(PFNGLBUFFERDATAPROC, glBufferData)
NESTBOX_GL_PROC(PFNGLBUFFERSUBDATAPROC, glBufferSubData)
NESTBOX_GL_PROC(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)
NESTBOX_GL_PROC(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)
NESTBOX_GL_PROC(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)
NESTBOX_GL_PROC(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)
NESTBOX_GL_PROC(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)
NESTBOX_GL_PROC(PFNGLCREATESHADERPROC, glCreateShader)
NESTBOX_GL_PROC(PFNGLDELETESHADERPROC, glDeleteShader)
NESTBOX_GL_PROC(PFNGLSHADERSOURCEPROC, glShaderSource)
NESTBOX_GL_PROC(PFNGLCOMPILESHADERPROC, glCompileShader)
NESTBOX_GL_PROC(PFNGLGETSHADERIVPROC, glGetShaderiv)
NESTBOX_GL_PROC(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)
NESTBOX_GL_PROC(PFNGLCREATEPROGRAMPROC, glCreateProgram)
NESTBOX_GL_PROC(PFNGLDELETEPROGRAMPROC, glDeleteProgram)
NESTBOX_GL_PROC(PFNGLATTACHSHADERPROC, glAttachShader)
NESTBOX_GL_PROC(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)
NESTBOX_GL_PROC(PFNGLLINKPROGRAMPROC, glLinkProgram)
NESTBOX_GL_PROC(PFNGLGETPROGRAMIVPROC, glGetProgramiv)
NESTBOX_GL_PROC(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)
NESTBOX_GL_PROC(PFNGLUSEPROGRAMPROC, glUseProgram)
NESTBOX_GL_PROC(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)
NESTBOX_GL_PROC(PFNGLUNIFORM1IPROC, glUniform1i)
NESTBOX_GL_PROC(PFNGLUNIFORM2FPROC, glUniform2f)
NESTBOX_GL_PROC(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)
NESTBOX_GL_PROC(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)
NESTBOX_GL_PROC(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)
NESTBOX_GL_PROC(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)
NESTBOX_GL_PROC(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)
#undef NESTBOX_GL_PROC
#else
#include <SDL.h>
#include <SDL_opengl.h>
#endif

struct GlApi {
  // OpenGL 1.x
  decltype(&::glClear) Clear;
  decltype(&::glClearColor) ClearColor;
  decltype(&::glViewport) Viewport;
  decltype(&::glEnable) Enable;
  decltype(&::glDisable) Disable;
  // OpenGL measures this box from the lower-left corner, while Platform's clip rectangles count y
  // downward from the top, so y has to be flipped in between.
  decltype(&::glScissor) Scissor;
  decltype(&::glBindTexture) BindTexture;
  decltype(&::glGenTextures) GenTextures;
  decltype(&::glDeleteTextures) DeleteTextures;
  decltype(&::glTexImage2D) TexImage2D;
  // Overwrites pixels in storage that TexImage2D has already allocated, so the region must fit the
  // size given there.
  decltype(&::glTexSubImage2D) TexSubImage2D;
  decltype(&::glTexParameteri) TexParameteri;
  decltype(&::glPixelStorei) PixelStorei;
  // Delivers the bottom row first, whereas Platform::ReadPixels promises rows from the top.
  decltype(&::glReadPixels) ReadPixels;
  decltype(&::glDrawElements) DrawElements;
  decltype(&::glGetString) GetString;
  // Returns one recorded error and clears it, so it takes repeated calls until GL_NO_ERROR to
  // empty the record.
  decltype(&::glGetError) GetError;
  decltype(&::glGetIntegerv) GetIntegerv;
  // OpenGL 1.3 - 3.3
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  // This group uses the PFN types because a desktop system header need not declare these newer
  // functions, which the decltype form above depends on.
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
  // Builds the smaller levels from the pixels present at the call, so it has to be repeated after
  // new pixels are uploaded to a mipmapped texture.
  PFNGLGENERATEMIPMAPPROC GenerateMipmap;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLDELETEBUFFERSPROC DeleteBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLBUFFERSUBDATAPROC BufferSubData;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
  // Remembers the buffer bound to GL_ARRAY_BUFFER at the moment of the call, so the buffer must be
  // bound first; the setting is stored in the bound vertex array.
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLDELETEPROGRAMPROC DeleteProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  // Takes effect at the next LinkProgram, so it belongs before the link.
  PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLUSEPROGRAMPROC UseProgram;
  // Gives -1 for a name that is not an active uniform, and the Uniform calls silently ignore that
  // location.
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  // This and Uniform2f write to the program currently in use, so UseProgram comes first.
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLUNIFORM2FPROC Uniform2f;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;

  // Fills every pointer; false with the name of the first one missing.
  bool Load(const char*& missing);
};

// Defined once in Gl.cpp and shared by all users of this header; a call through it before the
// table is filled goes through a null pointer.
extern GlApi gl;
