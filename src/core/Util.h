#pragma once
// Easing curves, small numeric helpers and the text conversions of the data files.

#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Vector2 {
  float x = 0, y = 0;
};

struct Util {
  static constexpr float PI = 3.1415927f;

  static float Smoothstep01(float t);          // the engine's smoothstep: clamp, 3t² − 2t³
  static float Lerp(float a, float b, float t);  // clamped
  static float InverseLerp(float a, float b, float v);  // clamped, 0 when a = b

  static float QuadIn(float k);
  static float QuadOut(float k);
  static float QuadInOut(float k);
  static float QuadParabola(float k);
  static float QuadOscillate(float k);
  static float CubicIn(float k);
  static float CubicOut(float k);
  static float CubicInOut(float k);
  static float QuartIn(float k);
  static float QuartOut(float k);
  static float SinInOut(float k);
  static float SinOscillate(float k);
  static float SmoothStep(float k);
  static float SmoothStepIn(float k);
  static float SmoothStepOut(float k);
  static float SmoothStepInOut(float time);
  static float ExponentialOut(float k);

  static double MinDouble(double a, double b);
  static double MaxDouble(double a, double b);
  static double LerpDouble(double a, double b, double t);
  static double AbsDouble(double n);
  static Vector2 RadianToVector2(float r);
  static Vector2 DegreeToVector2(float d);
  static float Vector2ToDegrees(Vector2 v);
  static float LerpFloat01Wrap(float a, float b, float t);
  static int ClampInt(int n, int min, int max);
  static float ModPositive(float n, float mod);
  static int SignInt(int n);
  template <class T>
  static void Shuffle(std::mt19937& rng, std::vector<T>& array) {
    for (int i = (int)array.size() - 1; i >= 1; --i) {
      int j = std::uniform_int_distribution<int>(0, i)(rng);
      std::swap(array[i], array[j]);
    }
  }

  static bool ParseBool(const std::string& arg);
  static float ParseFloat(const std::string& arg);
  static int ParseInt(const std::string& arg);
  static std::string FloatToString(float f);

  // The one way text resources are read: carriage returns dropped, split at line feeds.
  static std::vector<std::string> SplitLines(const std::string& text);
  // Fields split at single spaces; two spaces give an empty field.
  static std::vector<std::string> SplitFields(const std::string& line, char sep = ' ');

  // Bytes of the UTF-8 character at s[i] when it is a printable one; 0 for a control
  // character (C0, DEL, C1) or a broken sequence.
  static size_t PrintableUtf8Length(const std::string& s, size_t i);
  // The text on one line for a terminal: '\\', control characters and broken UTF-8 written
  // as escapes (\\, \n, \t, \xHH), everything else as it is.
  static std::string EscapeControls(const std::string& s);
};
