#pragma once
// Raw input state, written by the backend's event pump (or by a script in the tools and
// tests) and read by the input actions. Key numbers are USB HID usages, the same numbers
// SDL uses for its scancodes; pad buttons follow SDL's game-controller order.

#include <array>
#include <string>
#include <vector>

enum class Key : int {
  A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
  Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
  Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48, Backslash = 49,
  Semicolon = 51, Apostrophe = 52, Grave = 53, Comma = 54, Period = 55, Slash = 56,
  F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  PageUp = 75, Delete = 76, End = 77, PageDown = 78,
  Right = 79, Left = 80, Down = 81, Up = 82,
  KeypadEnter = 88,
  LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, LeftGui = 227,
  RightCtrl = 228, RightShift = 229, RightAlt = 230, RightGui = 231,
  Count = 512
};

enum class PadButton : int {
  A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count = 21
};

enum class PadAxis : int { LeftX = 0, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct TouchPoint {
  long long id = 0;
  float x = 0, y = 0;  // screen pixels
  bool began = false, ended = false;
};

struct Input {
  static std::array<bool, (int)Key::Count> keyHeld;
  static std::array<bool, (int)PadButton::Count> padHeld;
  static std::array<float, (int)PadAxis::Count> padAxis;  // -1 .. 1
  static bool padConnected;
  static int padStyle;                // 0 Xbox-like, 1 PlayStation, 2 Switch: the first pad's button faces
  static float mouseX, mouseY;        // screen pixels from the top-left corner
  static std::array<bool, 3> mouseHeld;  // left, right, middle
  // Presses and releases of each button this frame: a quick tap may go down and up again
  // between two frames, leaving mouseHeld as it was.
  static std::array<int, 3> mousePresses, mouseReleases;
  static float mouseWheel;            // accumulated this frame
  static bool mouseMoved;             // this frame
  static std::vector<TouchPoint> touches;
  static int lastDeviceKind;          // 0 keyboard and mouse, 1 gamepad, 2 touch

  static bool Held(Key k) { return keyHeld[(int)k]; }
  static void SetKey(Key k, bool held) { keyHeld[(int)k] = held; }
  static void ReleaseAll();
  // A button event from the backend (0 left, 1 right, 2 middle).
  static void MouseButton(int button, bool down);
  static void BeginFrame();           // clears the per-frame parts (wheel, moved, touch edges)
};
