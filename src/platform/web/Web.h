#pragma once
// What the web backend and the page's entry point share.

#include <string>

struct Web {
  static constexpr const char* saveDir = "/save/";  // kept in the browser's IndexedDB
  static double lastTouchTime;                       // page clock, milliseconds
  // Starts fetching the CJK font (once); its texts show as soon as it has arrived.
  static void RequestCjkFont();
  // Fetches the layers of pieces that play and have none yet (the music, see WebMusic.cpp).
  static void PollMusic();
  static int MusicStemsHeld();  // pieces whose layers are in memory
};
