#pragma once
// The handful of OpenGL 3.3 functions the renderer uses, loaded through SDL once a
// context exists. Called as gl.Clear(...), so nothing clashes with the system headers.

#include <SDL.h>
#include <SDL_opengl.h>

struct GlApi {
  // OpenGL 1.x
  decltype(&::glClear) Clear;
  decltype(&::glClearColor) ClearColor;
  decltype(&::glViewport) Viewport;
  decltype(&::glEnable) Enable;
  decltype(&::glDisable) Disable;
  decltype(&::glScissor) Scissor;
  decltype(&::glBindTexture) BindTexture;
  decltype(&::glGenTextures) GenTextures;
  decltype(&::glDeleteTextures) DeleteTextures;
  decltype(&::glTexImage2D) TexImage2D;
  decltype(&::glTexSubImage2D) TexSubImage2D;
  decltype(&::glTexParameteri) TexParameteri;
  decltype(&::glPixelStorei) PixelStorei;
  decltype(&::glReadPixels) ReadPixels;
  decltype(&::glDrawElements) DrawElements;
  decltype(&::glGetString) GetString;
  decltype(&::glGetError) GetError;
  decltype(&::glGetIntegerv) GetIntegerv;
  // OpenGL 1.3 - 3.3
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
  PFNGLGENERATEMIPMAPPROC GenerateMipmap;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLDELETEBUFFERSPROC DeleteBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLBUFFERSUBDATAPROC BufferSubData;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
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
  PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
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

extern GlApi gl;
