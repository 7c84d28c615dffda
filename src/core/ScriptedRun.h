#pragma once
// Plays the real frame loop with scripted input at 1/60 s frames. Used by `nestbox run`,
// by scenario tests and by the solver's replay check.
//
// Inputs: U D L R directions, z undo, y redo, r restart, c confirm, e escape, _ wait half a
// second; whitespace is ignored. Each input is held for exactly one frame, released for at
// least one frame, then frames run until nothing moves, nothing is queued and no portal
// jump is under way. A '+' after a key holds it holdStep frames longer ("c++" holds confirm
// for 21 frames), as a player's finger does; a held direction repeats as in play.
// Pointer and hint inputs: m<x>,<y>; moves the pointer to a pixel of a 1280x720 screen, k
// clicks, w+ and w- turn the wheel, h asks for a hint and waits until it is answered.

#include <string>
#include <vector>

struct ScriptedRun {
  static constexpr float frameTime = 1.0f / 60.0f;
  static constexpr int holdStep = 10;
  static constexpr int maxSettleFrames = 60 * 60;  // a minute of frames: something is stuck
  static int settleFrameLimit;  // maxSettleFrames; tests lower it
  // The last Play stopped because an input had not settled within the limit (its error
  // names the input); later inputs were not played.
  static bool playCut;
  // Called after every frame (render-audio mixes the frame's sound there).
  static void (*afterFrame)();

  // Lock the user folder as the game does (the command-line tools); tests leave it off.
  static bool claimUserFolder;
  // Starts the game in the Playing state with default preferences, English and a fresh
  // save (in userDir, or a new temporary folder when empty).
  static void Begin(const std::string& userDir);
  // Loads a shipped level by name, or a level file as a custom level. False with a message
  // when there is no such level, or when the file fails to load (LoadFile's message).
  static bool Open(const std::string& level, std::string& error);
  // Loads a level file as a custom level, as `nestbox check` judges it: false when it
  // cannot be read or fails to load (a logged error counts, and nothing is loaded in its
  // place), with "FILE:LINE: error: MESSAGE" in `error`. The warnings logged before the
  // end go to `warnings` as "FILE:LINE: warning: MESSAGE".
  static bool LoadFile(const std::string& path, std::string& error, std::vector<std::string>* warnings = nullptr);
  // Plays an input string; false with a message on an unknown input character, or when an
  // input is still moving after settleFrameLimit frames (playCut is then set).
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
  // Runs frames until nothing is busy; false when settleFrameLimit frames were not enough.
  static bool Settle();
  // Paints the picture (the pointer acts on the rectangles of the last repaint).
  static void Paint();
  static bool painting;  // every frame is painted once the script used the pointer
  static bool Busy();
  static bool PointerOrHint(const std::string& seq, size_t& i, std::string& error);
  // The state as `nestbox run --dump` prints it.
  static std::string Dump();
};
