#pragma once
// Named input actions over the raw input state (platform/Input.h): maps of actions, each
// with bindings to control paths such as "<Keyboard>/space" or "<Gamepad>/dpad/up",
// grouped by control scheme. A binding's override path replaces its default path; that is
// how the player's rebindings are kept. The default bindings come from the shipped asset
// "input_actions".

#include <string>
#include <vector>

#include "core/Util.h"

struct InputBinding {
  std::string id;            // GUID, lowercase 8-4-4-4-12
  std::string group;         // "Keyboard&Mouse" or "Gamepad"
  std::string path;          // the default
  std::string overridePath;  // empty: none
  const std::string& effectivePath() const { return overridePath.empty() ? path : overridePath; }
  // The control the effective path names, looked up again only when the path changes.
  mutable std::string resolvedPath;
  mutable const void* control = nullptr;
};

struct InputAction {
  std::string name;
  std::string map;
  bool stick = false;        // a 2D value instead of a button
  bool enabled = true;
  std::vector<InputBinding> bindings;
  // This frame's state.
  float value = 0;
  Vector2 vector;
  bool triggered = false;    // went from released to pressed this frame
  bool wasActive = false;

  // Index of the action's binding in a group, -1 when it has none.
  int BindingIndex(const std::string& group) const;
  void Enable();
  void Disable();
};

struct InputActions {
  static std::vector<InputAction> actions;  // in the asset's order, maps one after the other
  static bool loaded;

  // Reads the asset; false with a warning when it is missing or has no actions.
  static bool Load();
  static bool Parse(const std::string& text);
  static InputAction* Find(const std::string& map, const std::string& name);
  // Reads every action's value from the raw input and notes which went down this frame;
  // true when any action was performed.
  static bool Update();

  // The control a path names, when the game knows it.
  static bool PathIsKnown(const std::string& path);
  // "<Keyboard>/upArrow" -> "Up Arrow"; pad buttons by the connected pad's faces.
  static std::string DisplayName(const std::string& path);
  // Value of the control a path names: 0 .. 1 for keys, buttons and triggers.
  static float ControlValue(const std::string& path);
  static Vector2 ControlVector(const std::string& path);
  static bool PathsEqual(const std::string& a, const std::string& b);

  // Controls that went down since the last Update: for interactive rebinding.
  static std::vector<std::string> NewlyPressedPaths();
  // Raw state of the previous Update, for press detection.
  static void RememberRawState();

  // "{A0B1...}", uppercase or without hyphens all read the same; empty when malformed.
  static std::string NormalizeGuid(const std::string& text);
};
