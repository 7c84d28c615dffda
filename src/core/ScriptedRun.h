#pragma once
// Plays the real frame loop with scripted input at 1/60 s frames. Used by `nestbox run`,
// by scenario tests and by the solver's replay check.
//
// Inputs: U D L R directions, z undo, y redo, r restart, c confirm, e escape, _ wait half a
// second; whitespace is ignored. Each input is held for exactly one frame, released for at
// least one frame, then frames run until nothing moves, nothing is queued and no portal
// jump is under way.
// Pointer and hint inputs: m<x>,<y>; moves the pointer to a pixel of a 1280x720 screen, k
// clicks, w+ and w- turn the wheel, h asks for a hint and waits until it is answered.

#include <string>

struct ScriptedRun {
  static constexpr float frameTime = 1.0f / 60.0f;
  static constexpr int maxSettleFrames = 60 * 60;  // a minute of frames: something is stuck

  // Starts the game in the Playing state with default preferences, English and a fresh
  // save (in userDir, or a new temporary folder when empty).
  static void Begin(const std::string& userDir);
  // Loads a shipped level by name, or a level file as the custom-level browser would.
  // False with a message when the file cannot be read.
  static bool Open(const std::string& level, std::string& error);
  // Plays an input string; false with a message on an unknown input character.
  static bool Play(const std::string& seq, std::string& error);
  // Holds one key input (U D L R z y r c e) for one frame and releases it, without waiting
  // for anything to settle; false with a message when `input` is not a key.
  static bool Press(char input, std::string& error);
  static void Frame();
  // Paints the picture (the pointer acts on the rectangles of the last repaint).
  static void Paint();
  static bool painting;  // every frame is painted once the script used the pointer
  static void Settle();
  static bool Busy();
  static bool PointerOrHint(const std::string& seq, size_t& i, std::string& error);
  // The state as `nestbox run --dump` prints it.
  static std::string Dump();
};
