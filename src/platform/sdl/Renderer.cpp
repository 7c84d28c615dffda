/*
 * Collects quads that share a texture into one vertex list and hands each run to OpenGL as a
 * single indexed draw. Quad and Sprite build four corners for Push, which flushes the list when
 * the texture changes; the clip calls flush too, since the scissor holds for a whole draw. Init
 * comes first and needs a current context. A frame then runs from BeginFrame, which binds the
 * program and buffers Flush relies on, to EndFrame. Whatever overwrites pixels that a waiting quad
 * still reads has to flush first.
 */
#include "platform/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/sdl/Gl.h"

bool Renderer::ready = false;
bool Renderer::suspended = false;
bool Renderer::offscreen = false;
int Renderer::drawCalls = 0;
int Renderer::drawCallsLastFrame = 0;

namespace {

// Eight floats, 32 bytes: position in pixels, texture coordinates, tint. The attribute pointers in
// Init use these offsets, so a change here must be matched there.
struct Vertex {
  float x, y, s, t, r, g, b, a;
};

// The size is kept for ReplaceTexture, which is given pixels only, and mipmapped tells it to
// rebuild the smaller levels.
struct Texture {
  GLuint name = 0;
  int width = 0, height = 0;
  bool mipmapped = false;
};

// Whole pixels from the top-left of the frame; w or h can be negative where nested clips do not
// overlap.
struct ClipRect {
  int x, y, w, h;
};

// The index buffer starts with room for this many quads and doubles when a batch outgrows
// it, so a run of one texture is always one draw call however many quads it holds.
constexpr size_t kInitialQuads = 16384;

// The same shaders in GLSL 3.30 for the window and GLSL ES 3.00 for WebGL2.
#ifdef __EMSCRIPTEN__
#define NESTBOX_GLSL "#version 300 es\nprecision highp float;\n"
#else
#define NESTBOX_GLSL "#version 330 core\n"
#endif

// With a 1280 x 720 screen, pixel (0, 0) becomes (-1, 1) and (1280, 720) becomes (1, -1), so y
// runs downward for the callers.
const char* kVertexShader = NESTBOX_GLSL R"(
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 tint;
uniform vec2 screen;
out vec2 vUV;
out vec4 vTint;
void main() {
  vUV = uv;
  vTint = tint;
  gl_Position = vec4(pos.x / screen.x * 2.0 - 1.0, 1.0 - pos.y / screen.y * 2.0, 0.0, 1.0);
}
)";

// Tints are half scale: 0.5 leaves the texel as it is.
const char* kFragmentShader = NESTBOX_GLSL R"(
in vec2 vUV;
in vec4 vTint;
uniform sampler2D tex;
out vec4 color;
void main() {
  color = texture(tex, vUV) * 2.0 * vTint;
}
)";

GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
size_t indexQuads = 0;  // quads the index buffer covers
GLint screenUniform = -1;
std::unordered_map<int, Texture> textures;
// Starts at 1 because Quad takes texture 0 as nothing to draw. Shutdown does not set it back, so
// an old id does not come to mean a new texture.
int nextTexture = 1;
std::vector<Vertex> vertices;
int batchTexture = -1;
int frameWidth = 0, frameHeight = 0;
std::vector<ClipRect> clips;
GLuint fbo = 0, fboTexture = 0;
int fboWidth = 0, fboHeight = 0;

GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = gl.CreateShader(type);
  gl.ShaderSource(s, 1, &src, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

void ApplyClip() {
  if (clips.empty()) {
    gl.Disable(GL_SCISSOR_TEST);
    return;
  }
  const ClipRect& c = clips.back();
  gl.Enable(GL_SCISSOR_TEST);
  // The scissor counts rows from the bottom.
  gl.Scissor(c.x, frameHeight - (c.y + c.h), std::max(c.w, 0), std::max(c.h, 0));
}

// Two triangles per quad, the same for every batch.
void GrowIndices(size_t quads) {
  std::vector<GLuint> indices(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    GLuint* i = &indices[q * 6];
    GLuint first = (GLuint)(q * 4);
    // Corners 0-1-2 and 2-3-0; quad 1 gets 4, 5, 6, 6, 7, 4.
    i[0] = first;
    i[1] = first + 1;
    i[2] = first + 2;
    i[3] = first + 2;
    i[4] = first + 3;
    i[5] = first;
  }
  // This binding is recorded in the bound vertex array, so vao must be bound here, as Init and
  // BeginFrame see to.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLuint)), indices.data(),
                GL_STATIC_DRAW);
  indexQuads = quads;
}

void Push(int texture, const Vertex (&v)[4]) {
  // Flush draws with batchTexture, so it has to run before the new id is stored.
  if (texture != batchTexture) {
    Renderer::Flush();
    batchTexture = texture;
  }
  vertices.insert(vertices.end(), v, v + 4);
}

}  // namespace

bool Renderer::Init(std::string& error) {
  const char* missing = nullptr;
  if (!gl.Load(missing)) {
    error = std::string("OpenGL 3.3 is not available (") + missing + " missing)";
    return false;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) return false;
  program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader does not link: ") + log;
    return false;
  }
  screenUniform = gl.GetUniformLocation(program, "screen");

  gl.GenVertexArrays(1, &vao);
  // The vertex array records the attribute setup that follows, and each pointer call takes the
  // buffer bound at that moment, so vbo is bound before them.
  gl.BindVertexArray(vao);
  gl.GenBuffers(1, &vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, s));
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, r));
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  gl.EnableVertexAttribArray(2);
  gl.GenBuffers(1, &ibo);
  GrowIndices(kInitialQuads);
  vertices.reserve(kInitialQuads * 4);
  // Set last, because the platform's drawing calls do nothing until it is true.
  ready = true;
  return true;
}

// Needs the context still current. The map also holds the glyph pages, so their textures are freed
// here too.
void Renderer::Shutdown() {
  if (!ready) return;
  for (auto& [id, t] : textures) gl.DeleteTextures(1, &t.name);
  textures.clear();
  if (fbo) gl.DeleteFramebuffers(1, &fbo);
  if (fboTexture) gl.DeleteTextures(1, &fboTexture);
  gl.DeleteBuffers(1, &vbo);
  gl.DeleteBuffers(1, &ibo);
  gl.DeleteVertexArrays(1, &vao);
  gl.DeleteProgram(program);
  fbo = fboTexture = vbo = ibo = vao = program = 0;
  indexQuads = 0;
  ready = false;
}

int Renderer::CreateTexture(int width, int height, const uint8_t* rgba, TextureFilter filter) {
  Flush();  // what is batched still reads the textures as they are
  Texture t;
  t.width = width;
  t.height = height;
  t.mipmapped = filter == TextureFilter::Mipmapped;
  gl.GenTextures(1, &t.name);
  gl.BindTexture(GL_TEXTURE_2D, t.name);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (filter == TextureFilter::Mipmapped) {
    // The atlas keeps a 16-pixel margin round each picture: four levels stay clean.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without pixels there is nothing to derive smaller levels from; ReplaceTexture builds them
    // when it brings the picture.
    if (rgba) gl.GenerateMipmap(GL_TEXTURE_2D);
  } else {
    GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  }
  int id = nextTexture++;
  textures[id] = t;
  return id;
}

// Writes level 0 only and ignores an unknown id. Doing without a flush holds as long as an area in
// use is flushed before it is overwritten, as GlyphAtlas::Reset does.
void Renderer::UpdateTexture(int id, int x, int y, int width, int height, const uint8_t* rgba) {
  auto it = textures.find(id);
  if (it == textures.end()) return;
  // Glyphs are added while a frame is drawn, into parts of a page no batched quad reads
  // yet, so the batch goes on.
  gl.BindTexture(GL_TEXTURE_2D, it->second.name);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Renderer::ReplaceTexture(int id, const uint8_t* rgba) {
  auto it = textures.find(id);
  if (it == textures.end() || !rgba) return;
  Flush();  // what is batched was drawn with the old picture
  const Texture& t = it->second;
  gl.BindTexture(GL_TEXTURE_2D, t.name);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (t.mipmapped) gl.GenerateMipmap(GL_TEXTURE_2D);
}

// The old target goes first, and offscreen turns true only once the new framebuffer is complete,
// so after a failure BeginFrame draws to the window.
bool Renderer::SetOffscreenTarget(int width, int height, std::string& error) {
  if (fbo) gl.DeleteFramebuffers(1, &fbo);
  if (fboTexture) gl.DeleteTextures(1, &fboTexture);
  fbo = fboTexture = 0;
  offscreen = false;
  if (width <= 0 || height <= 0) return true;
  gl.GenTextures(1, &fboTexture);
  gl.BindTexture(GL_TEXTURE_2D, fboTexture);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.GenFramebuffers(1, &fbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture, 0);
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "cannot make an offscreen picture of " + std::to_string(width) + "x" + std::to_string(height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  fboWidth = width;
  fboHeight = height;
  offscreen = true;
  return true;
}

void Renderer::BeginFrame(int width, int height) {
  if (offscreen) {
    width = fboWidth;
    height = fboHeight;
  }
  frameWidth = width;
  frameHeight = height;
  drawCalls = 0;
  gl.BindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo : 0);
  gl.Viewport(0, 0, width, height);
  // A clear obeys the scissor, so a leftover clip would keep part of the old frame standing.
  gl.Disable(GL_SCISSOR_TEST);
  // Alpha starts at 1 and the blend below keeps it there: a source alpha of 0.5 gives 0.5 + 1 x
  // 0.5 = 1.
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Enable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates so the picture ends opaque.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "tex"), 0);
  gl.Uniform2f(screenUniform, (float)width, (float)height);
  gl.BindVertexArray(vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl.ActiveTexture(GL_TEXTURE0);
  clips.clear();
  vertices.clear();
  batchTexture = -1;
}

void Renderer::Quad(const PlatformQuad& q) {
  // Only a zero size is dropped; a negative width or height goes through and mirrors the quad.
  if (q.texture == 0 || !(q.w != 0 && q.h != 0)) return;
  // Corners clockwise from the top-left; v runs upward, GL's t downward through the rows.
  float xs[4] = {q.x, q.x + q.w, q.x + q.w, q.x};
  float ys[4] = {q.y, q.y, q.y + q.h, q.y + q.h};
  float ss[4] = {q.u0, q.u1, q.u1, q.u0};
  // With v0 = 0.75 and v1 = 1 the top corners get t = 0 and the bottom ones 0.25, which is the top
  // quarter of the picture.
  float ts[4] = {1 - q.v1, 1 - q.v1, 1 - q.v0, 1 - q.v0};
  if (q.rotation != 0) {
    // Degrees to radians. With y downward a positive angle turns clockwise: at 90, an offset of
    // (1, 0) from the pivot becomes (0, 1), below it.
    float a = q.rotation * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
      float dx = xs[i] - q.pivotX, dy = ys[i] - q.pivotY;
      xs[i] = q.pivotX + dx * c - dy * s;
      ys[i] = q.pivotY + dx * s + dy * c;
    }
  }
  Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], ss[i], ts[i], q.r, q.g, q.b, q.a};
  Push(q.texture, v);
}

void Renderer::Sprite(int texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                      float r, float g, float b, float a) {
  // Full-scale colour is halved because the shader doubles it again: 1 becomes 0.5 and leaves the
  // texel unchanged.
  Vertex v[4] = {{x0, y0, s0, t0, r / 2, g / 2, b / 2, a / 2},
                 {x1, y0, s1, t0, r / 2, g / 2, b / 2, a / 2},
                 {x1, y1, s1, t1, r / 2, g / 2, b / 2, a / 2},
                 {x0, y1, s0, t1, r / 2, g / 2, b / 2, a / 2}};
  Push(texture, v);
}

void Renderer::PushClip(float x, float y, float w, float h) {
  // The waiting quads belong to the clip in force until now; PopClip flushes for the same reason.
  Flush();
  ClipRect c{(int)std::floor(x), (int)std::floor(y), (int)std::ceil(w), (int)std::ceil(h)};
  if (!clips.empty()) {
    const ClipRect& o = clips.back();
    // A nested clip can only shrink. Inside {10, 10, 100, 50}, a clip of {50, 20, 100, 100} has
    // its right edge cut from 150 to 110 and its bottom from 120 to 60, which leaves {50, 20, 60,
    // 40}.
    int x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
    int x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
    c = {x0, y0, x1 - x0, y1 - y0};
  }
  clips.push_back(c);
  ApplyClip();
}

void Renderer::PopClip() {
  if (clips.empty()) return;
  Flush();
  clips.pop_back();
  ApplyClip();
}

void Renderer::Flush() {
  if (vertices.empty()) return;
  auto it = textures.find(batchTexture);
  // An id without a texture draws nothing, and its vertices are thrown away.
  if (it != textures.end()) {
    size_t quads = vertices.size() / 4;
    // At least doubling keeps rebuilds rare: 20000 quads take the room from 16384 to 32768, 40000
    // would take it to 40000.
    if (quads > indexQuads) GrowIndices(std::max(quads, indexQuads * 2));
    gl.BindTexture(GL_TEXTURE_2D, it->second.name);
    // This replaces the whole store, so an earlier draw still in progress keeps its own vertices.
    gl.BufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    gl.DrawElements(GL_TRIANGLES, (GLsizei)(quads * 6), GL_UNSIGNED_INT, nullptr);
    drawCalls += 1;
  }
  vertices.clear();
}

void Renderer::EndFrame() {
  Flush();
  drawCallsLastFrame = drawCalls;
  clips.clear();
  gl.Disable(GL_SCISSOR_TEST);
}

// Reads what has been drawn and does not flush, so it belongs after EndFrame. The outputs are
// already overwritten when a GL error makes it return false.
bool Renderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!offscreen) return false;
  width = fboWidth;
  height = fboHeight;
  rgba.assign((size_t)width * (size_t)height * 4, 0);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (gl.GetError() != GL_NO_ERROR) return false;
  FlipRows(width, height, rgba);
  return true;
}

void Renderer::FlipRows(int width, int height, std::vector<uint8_t>& rgba) {
  // GL counts rows from the bottom.
  size_t row = (size_t)width * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps each row of the upper half with its mirror: of 5 rows, 0 and 4 then 1 and 3 trade places
  // and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[(size_t)y * row];
    uint8_t* b = &rgba[(size_t)(height - 1 - y) * row];
    std::copy(a, a + row, tmp.begin());
    std::copy(b, b + row, a);
    std::copy(tmp.begin(), tmp.end(), b);
  }
}
