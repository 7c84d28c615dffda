#pragma once
// On-screen buttons and swipes for touch screens.

struct TouchControls {
  static float DemoEndAnimT;
};
