/*
 * Looks up the address of each OpenGL function by name and stores it in the one shared table, gl.
 * Load has to run with a GL context current and before the first call through gl, whose pointers
 * are null until then. It goes on through the whole list after a failed lookup and reports the
 * first name not found.
 */
#include "platform/sdl/Gl.h"

GlApi gl;

// Stores one address in f. F is deduced from the GlApi member, so the untyped pointer from SDL
// takes on that member's signature. Nothing checks the name against the member: a mismatched pair
// compiles and goes wrong only when called.
template <typename F>
static bool Get(F& f, const char* name, const char*& missing) {
  f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  // Keeps the first failure: if a second lookup fails too, the name already stored is left alone.
  if (!f && !missing) missing = name;
  return f != nullptr;
}

bool GlApi::Load(const char*& missing) {
  // Must be null before the first lookup, since Get stores a name only into a null pointer and the
  // result at the end is read from it. The name is a string literal, so the caller may keep it and
  // must not free it.
  missing = nullptr;
  Get(Clear, "glClear", missing);
  Get(ClearColor, "glClearColor", missing);
  Get(Viewport, "glViewport", missing);
  Get(Enable, "glEnable", missing);
  Get(Disable, "glDisable", missing);
  Get(Scissor, "glScissor", missing);
  Get(BindTexture, "glBindTexture", missing);
  Get(GenTextures, "glGenTextures", missing);
  Get(DeleteTextures, "glDeleteTextures", missing);
  Get(TexImage2D, "glTexImage2D", missing);
  Get(TexSubImage2D, "glTexSubImage2D", missing);
  Get(TexParameteri, "glTexParameteri", missing);
  Get(PixelStorei, "glPixelStorei", missing);
  Get(ReadPixels, "glReadPixels", missing);
  Get(DrawElements, "glDrawElements", missing);
  Get(GetString, "glGetString", missing);
  Get(GetError, "glGetError", missing);
  Get(GetIntegerv, "glGetIntegerv", missing);
  Get(ActiveTexture, "glActiveTexture", missing);
  Get(BlendFuncSeparate, "glBlendFuncSeparate", missing);
  Get(GenerateMipmap, "glGenerateMipmap", missing);
  Get(GenBuffers, "glGenBuffers", missing);
  Get(DeleteBuffers, "glDeleteBuffers", missing);
  Get(BindBuffer, "glBindBuffer", missing);
  Get(BufferData, "glBufferData", missing);
  Get(BufferSubData, "glBufferSubData", missing);
  Get(GenVertexArrays, "glGenVertexArrays", missing);
  Get(DeleteVertexArrays, "glDeleteVertexArrays", missing);
  Get(BindVertexArray, "glBindVertexArray", missing);
  Get(VertexAttribPointer, "glVertexAttribPointer", missing);
  Get(EnableVertexAttribArray, "glEnableVertexAttribArray", missing);
  Get(CreateShader, "glCreateShader", missing);
  Get(DeleteShader, "glDeleteShader", missing);
  Get(ShaderSource, "glShaderSource", missing);
  Get(CompileShader, "glCompileShader", missing);
  Get(GetShaderiv, "glGetShaderiv", missing);
  Get(GetShaderInfoLog, "glGetShaderInfoLog", missing);
  Get(CreateProgram, "glCreateProgram", missing);
  Get(DeleteProgram, "glDeleteProgram", missing);
  Get(AttachShader, "glAttachShader", missing);
  Get(BindAttribLocation, "glBindAttribLocation", missing);
  Get(LinkProgram, "glLinkProgram", missing);
  Get(GetProgramiv, "glGetProgramiv", missing);
  Get(GetProgramInfoLog, "glGetProgramInfoLog", missing);
  Get(UseProgram, "glUseProgram", missing);
  Get(GetUniformLocation, "glGetUniformLocation", missing);
  Get(Uniform1i, "glUniform1i", missing);
  Get(Uniform2f, "glUniform2f", missing);
  Get(GenFramebuffers, "glGenFramebuffers", missing);
  Get(DeleteFramebuffers, "glDeleteFramebuffers", missing);
  Get(BindFramebuffer, "glBindFramebuffer", missing);
  Get(FramebufferTexture2D, "glFramebufferTexture2D", missing);
  Get(CheckFramebufferStatus, "glCheckFramebufferStatus", missing);
  return missing == nullptr;
}
