#pragma once
// Plays the real frame loop with scripted input at 1/60 s frames. Used by `nestbox run`,
// by scenario tests and by the solver's replay check.
//
// Inputs: U D L R directions, z undo, y redo, r restart, c confirm, e escape, _ wait half a
// second; whitespace is ignored. Each input is held for exactly one frame, released for at
// least one frame, then frames run until nothing moves, nothing is queued and no portal
// jump is under way. A '+' after a key holds it holdStep frames longer ("c++" holds confirm
// for 21 frames), as a player's finger does; a held direction repeats as in play.

#include <string>

struct ScriptedRun {
  static constexpr float frameTime = 1.0f / 60.0f;
  static constexpr int holdStep = 10;
  static constexpr int maxSettleFrames = 60 * 60;  // a minute of frames: something is stuck

  // Starts the game in the Playing state with default preferences, English and a fresh
  // save (in userDir, or a new temporary folder when empty).
  static void Begin(const std::string& userDir);
  // Loads a shipped level by name, or a level file as the custom-level browser would.
  // False with a message when the file cannot be read.
  static bool Open(const std::string& level, std::string& error);
  // Plays an input string; false with a message on an unknown input character.
  static bool Play(const std::string& seq, std::string& error);
  // Holds one key input (U D L R z y r c e) for `frames` frames and releases it, without
  // waiting for anything to settle; false with a message when `input` is not a key.
  static bool Press(char input, std::string& error, int frames = 1);
  // The position of the last key press of `seq` (npos when it does not end in one) and the
  // frames it is held for, its '+' marks counted.
  static size_t LastPress(const std::string& seq, int& frames);
  // Puts one key input down or up (for callers that paint every frame of a hold).
  static bool SetInput(char input, bool down, std::string& error);
  static void Frame();
  static void Settle();
  static bool Busy();
  // The state as `nestbox run --dump` prints it.
  static std::string Dump();
};
