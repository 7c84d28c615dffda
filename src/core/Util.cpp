/*
 * Shapes animation progress, mixes and wraps numbers, and turns the text of the data files into
 * values and back. Nothing here keeps state, so each function depends on its arguments alone. The
 * curves expect progress from 0 to 1, and many of them do not clamp it, so the caller keeps it in
 * range. The parsers take the whole string or throw FormatError. EscapeControls walks its text by
 * the byte counts that PrintableUtf8Length returns.
 */
#include "core/Util.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

float Util::Smoothstep01(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}
float Util::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Util::InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return Clamp01((v - a) / (b - a));
}

float Util::QuadIn(float k) { return k * k; }
float Util::QuadOut(float k) { return (2 - k) * k; }
float Util::QuadInOut(float k) {
  float x = 2 * k;
  if (x < 1) return 0.5f * x * x;
  return -0.5f * ((x - 1) * (x - 3) - 1);
}
// Rises to 1 at k = 0.5 and falls back to 0 at k = 1: k = 0.25 gives x = 0.5 and a result of 0.75.
float Util::QuadParabola(float k) {
  float x = k < 0.5f ? 2 * k : 1 - 2 * (k - 0.5f);
  return x * (2 - x);
}
float Util::QuadOscillate(float k) {
  // Taking off the floor makes the curve repeat with every whole k, below zero as well: 1.25 gives
  // f = 0.25, t = 0.5 and a result of 0.5.
  float f = k - std::floor(k);
  float t = f < 0.5f ? 2 * f : 2 - 2 * f;
  return QuadInOut(t);
}
float Util::CubicIn(float k) { return k * k * k; }
float Util::CubicOut(float k) {
  float x = k - 1;
  return x * x * x + 1;
}
float Util::CubicInOut(float k) {
  float x = 2 * k;
  if (x < 1) return 0.5f * x * x * x;
  float y = x - 2;
  return 0.5f * (y * y * y + 2);
}
float Util::QuartIn(float k) { return k * k * k * k; }
float Util::QuartOut(float k) {
  float x = k - 1;
  return 1 - x * x * x * x;
}
float Util::SinInOut(float k) { return (1 - std::cos(PI * k)) / 2; }
float Util::SinOscillate(float k) {
  if (k < 0.5f) return (1 - std::cos(2 * PI * k)) / 2;
  // The second half runs the first one down again, so the curve is 1 at k = 0.5 and back at 0 at k
  // = 1.
  return 1 - (1 - std::cos(2 * PI * (k - 0.5f))) / 2;
}
float Util::SmoothStep(float k) { return Smoothstep01(k); }
// The first half of the smoothstep stretched to 0 .. 1: it starts flat and is still steep at k =
// 1, where 2 * Smoothstep01(0.5) gives 1.
float Util::SmoothStepIn(float k) { return 2 * Smoothstep01(k / 2); }
float Util::SmoothStepOut(float k) { return 2 * Smoothstep01(k / 2 + 0.5f) - 1; }
// Goes up to 1 at time 0.5 and back down to 0 at time 1, unlike the other InOut curves, which end
// at 1.
float Util::SmoothStepInOut(float time) {
  if (time < 0.5f) return Smoothstep01(2 * time);
  return 1 - Smoothstep01(2 * time - 1);
}
float Util::ExponentialOut(float k) {
  // The formula alone would stop at 1 - 1/1024, so the end is set exactly.
  if (k == 1) return 1;
  return 1 - std::pow(2.0f, -10 * k);
}

double Util::MinDouble(double a, double b) { return b < a ? b : a; }
double Util::MaxDouble(double a, double b) { return b > a ? b : a; }
// Not clamped, unlike Lerp: t = 1.5 between 0 and 10 gives 15.
double Util::LerpDouble(double a, double b, double t) { return a + (b - a) * t; }
double Util::AbsDouble(double n) { return n < 0 ? 0 - n : n; }
Vector2 Util::RadianToVector2(float r) { return {std::cos(r), std::sin(r)}; }
Vector2 Util::DegreeToVector2(float d) {
  float r = d * 0.017453292f;
  return {std::cos(r), std::sin(r)};
}
float Util::Vector2ToDegrees(Vector2 v) { return std::atan2(v.y, v.x) * 57.29578f; }
// Mixes two positions on a circle of length 1 by the shorter way round. From 0.9 to 0.1 with t =
// 0.75 it goes towards 1.1, reaches 1.05 and wraps to 0.05.
float Util::LerpFloat01Wrap(float a, float b, float t) {
  float r;
  if (std::fabs(b - a) < 0.5f)
    r = Lerp(a, b, t);
  else if (a > b)
    r = Lerp(a, b + 1, t);
  else
    r = Lerp(a + 1, b, t);
  if (r > 1) r -= 1;
  return r;
}
int Util::ClampInt(int n, int min, int max) { return n < min ? min : (n > max ? max : n); }
// fmod keeps the sign of n, so mod is added and the remainder taken again: -1 with mod 4 gives -1,
// then 3.
float Util::ModPositive(float n, float mod) { return std::fmod(std::fmod(n, mod) + mod, mod); }
int Util::SignInt(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

bool Util::ParseBool(const std::string& arg) {
  if (arg == "0" || arg == "False") return false;
  if (arg == "1" || arg == "True") return true;
  throw FormatError("Unable to parse bool: " + arg);
}

float Util::ParseFloat(const std::string& arg) {
  // Invariant notation: optional sign, digits, '.', digits, optional exponent.
  const char* s = arg.c_str();
  const char* end = s + arg.size();
  const char* p = s;
  // from_chars reads a minus sign but no plus, so a leading plus is stepped over here.
  if (p < end && *p == '+') ++p;
  float value = 0;
  auto r = std::from_chars(p, end, value, std::chars_format::general);
  // The end test refuses trailing text such as "1.5x", and isfinite refuses "inf" and "nan", which
  // from_chars would read.
  if (arg.empty() || r.ec != std::errc() || r.ptr != end || (p < end && *p == '+') || !std::isfinite(value))
    throw FormatError("Unable to parse float: " + arg);
  return value;
}

int Util::ParseInt(const std::string& arg) {
  const char* s = arg.c_str();
  const char* end = s + arg.size();
  const char* p = s;
  if (p < end && *p == '+') ++p;
  int value = 0;
  // A number too large for an int sets r.ec, so "2147483648" throws instead of wrapping.
  auto r = std::from_chars(p, end, value);
  if (arg.empty() || r.ec != std::errc() || r.ptr != end || (p < end && *p == '+'))
    throw FormatError("Unable to parse int: " + arg);
  return value;
}

std::string Util::FloatToString(float f) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same float,
  // whatever the locale.
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

std::vector<std::string> Util::SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(std::move(cur));
      // A moved-from string has no promised content, so it is emptied before the next line is
      // gathered.
      cur.clear();
    } else {
      cur += c;
    }
  }
  // What follows the last line feed is a line too: "a\n" gives "a" and an empty line, and empty
  // text gives one empty line.
  lines.push_back(std::move(cur));
  return lines;
}

std::vector<std::string> Util::SplitFields(const std::string& line, char sep) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t pos = line.find(sep, start);
    if (pos == std::string::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, pos - start));
    start = pos + 1;
  }
  return fields;
}

size_t Util::PrintableUtf8Length(const std::string& s, size_t i) {
  unsigned char c = (unsigned char)s[i];
  if (c < 0x20 || c == 0x7F) return 0;
  if (c < 0x80) return 1;
  // C0, C1 and F5 upwards cannot start a valid character, and neither can a continuation byte, so
  // they get length 0.
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  unsigned cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = (unsigned char)s[i + k];
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Refuses characters written with more bytes than they need, such as E0 80 80, and values past
  // the end of Unicode. Two-byte forms need no test, as leads below C2 are already out.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  // Surrogate halves are not characters of their own in UTF-8.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp >= 0x80 && cp <= 0x9F) return 0;
  return n;
}

std::string Util::EscapeControls(const std::string& s) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = PrintableUtf8Length(s, i);
    if (n > 0 && s[i] != '\\') {
      out.append(s, i, n);
      i += n;
      continue;
    }
    unsigned char c = (unsigned char)s[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    // Only one byte is passed after an escape, so the rest of a broken sequence is judged afresh:
    // C3 followed by "(" becomes \xc3 and then a plain "(".
    ++i;
  }
  return out;
}
