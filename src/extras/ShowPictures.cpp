#include "extras/ShowPictures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "render/Draw.h"

namespace {

constexpr int kTiles = 2077, kCols = 46;

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

void HSV(float h, float s, float v, float& r, float& g, float& b) {
  Color c = Draw::HSVToRGB(h, s, v, 1);
  r = c.r;
  g = c.g;
  b = c.b;
}

// What a tile shows: 0 a plain box, 1 a box with a grid inside, 2 a player, 3 a wall.
int Kind(int i) {
  uint32_t k = Hash((uint32_t)i * 2654435761U + 7) % 16;
  if (k < 7) return 0;
  if (k < 11) return 1;
  if (k < 12) return 2;
  return 3;
}

void Put(Textures::Image& img, int x, int y, float r, float g, float b, float a = 1) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  size_t o = ((size_t)y * (size_t)img.width + (size_t)x) * 4;
  img.rgba[o] = (uint8_t)std::clamp(r * 255.0f, 0.0f, 255.0f);
  img.rgba[o + 1] = (uint8_t)std::clamp(g * 255.0f, 0.0f, 255.0f);
  img.rgba[o + 2] = (uint8_t)std::clamp(b * 255.0f, 0.0f, 255.0f);
  img.rgba[o + 3] = (uint8_t)std::clamp(a * 255.0f, 0.0f, 255.0f);
}

// One block picture in the square (x0, y0, n): a coloured body with a darker rim and,
// by kind, an inner grid, a face or wall shading.
void PaintBlock(Textures::Image& img, int x0, int y0, int n, int kind, float h, float s, float v) {
  float r, g, b, rr, rg, rb;
  HSV(h, s, v, r, g, b);
  HSV(h, s, v * 0.6f, rr, rg, rb);
  int rim = std::max(1, n / 12);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      bool edge = x < rim || y < rim || x >= n - rim || y >= n - rim;
      float shade = 1 - 0.12f * (float)y / (float)n;
      if (edge)
        Put(img, x0 + x, y0 + y, rr, rg, rb);
      else
        Put(img, x0 + x, y0 + y, r * shade, g * shade, b * shade);
    }
  if (kind == 1) {
    // The inside of a box: a lighter floor with a few walls of a 3 x 3 grid.
    float fr, fg, fb;
    HSV(h, s * 0.6f, std::min(1.0f, v * 1.25f), fr, fg, fb);
    int in0 = n / 5, in1 = n - n / 5;
    for (int y = in0; y < in1; ++y)
      for (int x = in0; x < in1; ++x) Put(img, x0 + x, y0 + y, fr, fg, fb);
    int c = (in1 - in0) / 3;
    if (c > 0)
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
          Put(img, x0 + in0 + x, y0 + in0 + y, rr, rg, rb);
          Put(img, x0 + in1 - c + x, y0 + in1 - c + y, r, g, b);
        }
  } else if (kind == 2) {
    // Two eyes.
    int e = std::max(1, n / 7);
    for (int y = 0; y < e + 1; ++y)
      for (int x = 0; x < e; ++x) {
        Put(img, x0 + n * 3 / 10 + x, y0 + n * 2 / 5 + y, 0.05f, 0.05f, 0.08f);
        Put(img, x0 + n * 6 / 10 + x, y0 + n * 2 / 5 + y, 0.05f, 0.05f, 0.08f);
      }
  } else if (kind == 3) {
    for (int y = rim; y < n - rim; ++y)
      for (int x = rim; x < n - rim; ++x)
        if ((x + y) % std::max(2, n / 4) == 0) Put(img, x0 + x, y0 + y, rr, rg, rb);
  }
}

}  // namespace

void ShowPictures::TileColor(int i, float& h, float& s, float& v) {
  // Hues gather around the colours of the areas; walls are greyish.
  static const float hues[] = {0.58f, 0.08f, 0.33f, 0.0f, 0.75f, 0.14f, 0.5f, 0.9f};
  uint32_t a = Hash((uint32_t)i + 1000u);
  float base = hues[a % 8];
  float jitter = ((float)((a >> 8) % 1000) / 1000.0f - 0.5f) * 0.08f;
  h = base + jitter;
  h -= std::floor(h);
  s = 0.45f + 0.4f * (float)((a >> 18) % 100) / 100.0f;
  v = 0.6f + 0.35f * (float)((a >> 25) % 100) / 100.0f;
  if (Kind(i) == 3) {
    s *= 0.25f;
    v *= 0.7f;
  }
}

std::vector<int> ShowPictures::ColorOrder() {
  // Tiles sorted by hue band (greys first), then value; tile j then takes cell order[j]:
  // the cells fill by colour, row by row.
  std::vector<int> tiles(kTiles);
  std::iota(tiles.begin(), tiles.end(), 0);
  auto key = [](int i) {
    float h, s, v;
    TileColor(i, h, s, v);
    float band = s < 0.3f ? -1.0f : std::floor(h * 24.0f);
    return std::make_pair(band, -v);
  };
  std::stable_sort(tiles.begin(), tiles.end(), [&](int a, int b) { return key(a) < key(b); });
  std::vector<int> cellOf(kTiles);
  for (int rank = 0; rank < kTiles; ++rank) cellOf[(size_t)tiles[(size_t)rank]] = rank;
  return cellOf;
}

Textures::Image ShowPictures::Atlas(int n) {
  Textures::Image img;
  img.width = img.height = kCols * n;
  img.rgba.assign((size_t)img.width * (size_t)img.height * 4, 0);
  for (int i = 0; i < kTiles; ++i) {
    float h, s, v;
    TileColor(i, h, s, v);
    PaintBlock(img, (i % kCols) * n, (i / kCols) * n, n, Kind(i), h, s, v);
  }
  return img;
}

Textures::Image ShowPictures::Player(int size) {
  Textures::Image img;
  img.width = img.height = size;
  img.rgba.assign((size_t)size * (size_t)size * 4, 0);
  PaintBlock(img, 0, 0, size, 0, 0.92f, 0.35f, 0.95f);
  // Big round eyes.
  float r = size * 0.07f;
  for (int k = 0; k < 2; ++k) {
    float cx = size * (k == 0 ? 0.34f : 0.66f), cy = size * 0.44f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float dx = ((float)x + 0.5f - cx) / r, dy = ((float)y + 0.5f - cy) / (r * 1.35f);
        float d = std::sqrt(dx * dx + dy * dy);
        if (d < 1) Put(img, x, y, 0.06f, 0.05f, 0.08f, 1);
      }
  }
  return img;
}

ShowPictures::Mask ShowPictures::TitleMask() {
  // 5 x 7 letters of the word, in two lines: NEST over BOX.
  static const char* glyphs[][7] = {
      {"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"},  // N
      {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},  // E
      {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."},  // S
      {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."},  // T
      {"XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."},  // B
      {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},  // O
      {"X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"},  // X
  };
  const int lines[2][4] = {{0, 1, 2, 3}, {4, 5, 6, -1}};
  const int unit = 4;      // pixels per letter cell
  const int width = 168;   // the picture's width: the title spans about 0.55 of the square
  const int left = 8;
  const int topRows = 16 * unit + 6;  // rows above the underline
  Mask m;
  m.width = width;
  int letterRows = 16 * unit;
  m.height = topRows + 8;
  std::vector<uint8_t> top((size_t)m.width * (size_t)m.height, 0);  // rows from the top
  int count = 0;
  for (int line = 0; line < 2; ++line)
    for (int c = 0; c < 4; ++c) {
      int g = lines[line][c];
      if (g < 0) continue;
      int gx = left + c * 6 * unit + (line == 1 ? 3 * unit : 0), gy = line * 9 * unit;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (glyphs[g][row][col] != 'X') continue;
          for (int py = 0; py < unit; ++py)
            for (int px = 0; px < unit; ++px) {
              top[(size_t)(gy + row * unit + py) * (size_t)width + (size_t)(gx + col * unit + px)] = 255;
              count += 1;
            }
        }
    }
  (void)letterRows;
  // An underline takes the rest, so that exactly every tile has a place.
  int rest = kTiles - count;
  for (int y = topRows; y < m.height && rest > 0; ++y)
    for (int x = left; x < width - left && rest > 0; ++x) {
      top[(size_t)y * (size_t)width + (size_t)x] = 255;
      rest -= 1;
    }
  m.alphaRowsFromBottom.resize(top.size());
  for (int y = 0; y < m.height; ++y)
    std::copy_n(top.begin() + (ptrdiff_t)((size_t)(m.height - 1 - y) * (size_t)width), width,
                m.alphaRowsFromBottom.begin() + (ptrdiff_t)((size_t)y * (size_t)width));
  return m;
}
