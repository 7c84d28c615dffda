// The renderer's function table on WebGL2: the functions are linked directly.

#include "platform/sdl/Gl.h"

// Defines the one table of GL function pointers and fills it with the addresses of functions
// linked into the program, so that code calling through the table needs no lookup by name at run
// time. Load has to run before anything calls through the pointers it sets.
GlApi gl;

// Missing functions would already stop the build at link time, so missing is left null and the
// result is true in every case. Success says nothing about a context: the calls themselves still
// need a current one, which Platform::Init creates before it starts the renderer. A pointer added
// to the table needs its own assignment here.
bool GlApi::Load(const char*& missing) {
  missing = nullptr;
  Clear = &::glClear;
  ClearColor = &::glClearColor;
  Viewport = &::glViewport;
  Enable = &::glEnable;
  Disable = &::glDisable;
  Scissor = &::glScissor;
  BindTexture = &::glBindTexture;
  GenTextures = &::glGenTextures;
  DeleteTextures = &::glDeleteTextures;
  TexImage2D = &::glTexImage2D;
  TexSubImage2D = &::glTexSubImage2D;
  TexParameteri = &::glTexParameteri;
  PixelStorei = &::glPixelStorei;
  ReadPixels = &::glReadPixels;
  DrawElements = &::glDrawElements;
  GetString = &::glGetString;
  GetError = &::glGetError;
  GetIntegerv = &::glGetIntegerv;
  ActiveTexture = &::glActiveTexture;
  BlendFuncSeparate = &::glBlendFuncSeparate;
  GenerateMipmap = &::glGenerateMipmap;
  GenBuffers = &::glGenBuffers;
  DeleteBuffers = &::glDeleteBuffers;
  BindBuffer = &::glBindBuffer;
  BufferData = &::glBufferData;
  BufferSubData = &::glBufferSubData;
  GenVertexArrays = &::glGenVertexArrays;
  DeleteVertexArrays = &::glDeleteVertexArrays;
  BindVertexArray = &::glBindVertexArray;
  VertexAttribPointer = &::glVertexAttribPointer;
  EnableVertexAttribArray = &::glEnableVertexAttribArray;
  CreateShader = &::glCreateShader;
  DeleteShader = &::glDeleteShader;
  ShaderSource = &::glShaderSource;
  CompileShader = &::glCompileShader;
  GetShaderiv = &::glGetShaderiv;
  GetShaderInfoLog = &::glGetShaderInfoLog;
  CreateProgram = &::glCreateProgram;
  DeleteProgram = &::glDeleteProgram;
  AttachShader = &::glAttachShader;
  BindAttribLocation = &::glBindAttribLocation;
  LinkProgram = &::glLinkProgram;
  GetProgramiv = &::glGetProgramiv;
  GetProgramInfoLog = &::glGetProgramInfoLog;
  UseProgram = &::glUseProgram;
  GetUniformLocation = &::glGetUniformLocation;
  Uniform1i = &::glUniform1i;
  Uniform2f = &::glUniform2f;
  GenFramebuffers = &::glGenFramebuffers;
  DeleteFramebuffers = &::glDeleteFramebuffers;
  BindFramebuffer = &::glBindFramebuffer;
  FramebufferTexture2D = &::glFramebufferTexture2D;
  CheckFramebufferStatus = &::glCheckFramebufferStatus;
  return true;
}
