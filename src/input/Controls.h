#pragma once
// The input actions read once per frame into flags: held this frame, and pressed (went
// down this frame), for each logical control; the mouse, wheel and first finger; and the
// player's rebinding of the movement, undo, redo and restart actions.

#include <string>
#include <vector>

#include "core/Util.h"
#include "input/InputActions.h"

struct Controls {
  // Held this frame.
  static bool up, down, left, right, undo, redo, restart, escape, confirm, cancel, unbind, hint;
  // Went down this frame.
  static bool upPressed, downPressed, leftPressed, rightPressed, undoPressed, redoPressed, restartPressed,
      escapePressed, confirmPressed, cancelPressed, unbindPressed, hintPressed;

  // Pointer in screen pixels, y from the bottom as the platform reports it.
  static float mouseX, mouseY, mouseXLast, mouseYLast;
  static bool lmb, lmbPressed, lmbReleased, rmb, rmbPressed, rmbReleased;
  static float scrollY;

  // Touch state of the on-screen buttons and swipes.
  static Vector2 touchOrigin;
  static float swipeDX, swipeDY;
  static int buttonTouching;  // -1: none
  static bool leftButtonTouching;
  // The pointer is the first finger this frame (swipes are read only then).
  static bool pointerIsFinger;

  // The fixed keyboard bindings as the controls menu shows them.
  static std::string UpNRDisplayString, DownNRDisplayString, LeftNRDisplayString, RightNRDisplayString,
      UndoNRDisplayString;

  // A running interactive rebinding: which binding waits for a control.
  struct RebindOperation {
    InputAction* action = nullptr;
    int binding = -1;
    std::string group;
    bool directional = false;  // a movement action: a few more keys are refused
  };
  static RebindOperation* rebindOp;  // null when idle
  static InputAction* rebindIA;
  static bool rebindingIgnoreMenuControls;

  // Any action performed this frame (keys or pad): the on-screen buttons give way to them.
  static bool actionPerformedThisFrame;

  // Icons of controls for the menus: per control scheme and pad style, a picture for a
  // control's readable name.
  struct ControlIconEntry {
    std::string controlName;
    int texture = 0;
  };
  static std::vector<ControlIconEntry> KeyboardControls, PSControls, SwitchControls, XboxControls;

  static constexpr const char* KeyboardGroup = "Keyboard&Mouse";
  static constexpr const char* GamepadGroup = "Gamepad";

  static void Init();
  static void Update();

  // The action's value is not 0.
  static bool ReadValue(const InputAction* action);
  static InputAction* FindAction(const std::string& name);
  // The control scheme last used: "Gamepad" after a pad, else "Keyboard&Mouse".
  static std::string CurrentControlScheme();

  // Readable text of an action's binding in a group; every binding's with an empty group.
  static std::string BindingDisplay(const std::string& actionName, const std::string& groupName);
  // The icon of an action's binding in a group (empty group: the current scheme); 0: none.
  static int ControlIcon(const std::string& actionName, const std::string& groupName);

  // Interactive rebinding and unbinding, from the controls menu.
  static void StartRebind(const std::string& actionName, const std::string& groupName);
  static void CancelRebind();
  static void Unbind(const std::string& actionName, const std::string& groupName);
  static void UnbindGroup(const std::string& groupName);
  static void UnbindAll();
  static void SwapIfDuplicate(InputAction* action, const std::string& groupName, const std::string& prevEffectivePath);
  static void RemoveOverrideIfSame(InputAction* action, const std::string& groupName);
  // Completes the running rebinding with a control, as pressing it would (tests, menus).
  static void CompleteRebind(const std::string& path);

  // The rebinding lines kept after the "#" line of the preferences file: one per
  // overridden binding of the rebindable map, "id path".
  static void WriteRebinds(std::vector<std::string>& lines);
  static void ReadRebind(const std::string& guidStr, const std::string& overridePath);
  static void WriteBindings(std::vector<std::string>& lines) { WriteRebinds(lines); }
  static void ReadBindings(const std::vector<std::string>& lines);

  // On-screen buttons and swipes may set further flags (touch screens).
  static void UpdateButtons(bool wasUpPressed, bool wasDownPressed, bool wasLeftPressed, bool wasRightPressed);
  static void ClearAndReloadButtons();
};
