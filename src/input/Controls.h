#pragma once
#include <string>
#include <vector>
// Named input actions read once per frame into flags: held states and presses (the
// frame on which an action went down).

struct Controls {
  // Held this frame.
  static bool up, down, left, right;
  static bool undo, redo;
  static bool confirmHeld;
  // Went down this frame.
  static bool upPressed, downPressed, leftPressed, rightPressed;
  static bool confirm, escape, cancel, restart, undoPressed, redoPressed;
  static bool mousePrimaryPressed;

  static void Init();
  static void Update();

  // The rebinding lines kept after the "#" line of the preferences file.
  static void WriteBindings(std::vector<std::string>& lines);
  static void ReadBindings(const std::vector<std::string>& lines);
  // Removes every rebinding (back to the default controls).
  static void UnbindAll();
};
