/*
 * Gathers keys, pads, stick, mouse and touch into static flags that the rest of the game reads,
 * and manages the player's rebindings. Init has to run before Update, since it looks up the
 * actions that Update polls. Each Update first advances a running rebinding, then reads the
 * actions, lays the stick and the pointer over them, and finishes with the on-screen buttons. A
 * rebinding goes from StartRebind through StepRebind to CompleteRebind or CancelRebind. Changes
 * live as override paths on the bindings, which WriteRebinds and ReadBindings turn into text lines
 * and back.
 */
#include "input/Controls.h"
#include "input/TouchControls.h"

#include <cmath>

#include "audio/AudioDirector.h"
#include "core/Log.h"
#include "core/World.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

// These follow whether a control is held, while the Pressed flags below mark the frame in which it
// was triggered. Update rewrites both sets on every call.
bool Controls::up = false, Controls::down = false, Controls::left = false, Controls::right = false,
     Controls::undo = false, Controls::redo = false, Controls::restart = false, Controls::escape = false,
     Controls::confirm = false, Controls::cancel = false, Controls::unbind = false, Controls::hint = false;
bool Controls::upPressed = false, Controls::downPressed = false, Controls::leftPressed = false,
     Controls::rightPressed = false, Controls::undoPressed = false, Controls::redoPressed = false,
     Controls::restartPressed = false, Controls::escapePressed = false, Controls::confirmPressed = false,
     Controls::cancelPressed = false, Controls::unbindPressed = false, Controls::hintPressed = false;
// The Last pair holds the pointer position of the previous Update, against which the mouse branch
// detects movement.
float Controls::mouseX = 0, Controls::mouseY = 0, Controls::mouseXLast = 0, Controls::mouseYLast = 0;
bool Controls::lmb = false, Controls::lmbPressed = false, Controls::lmbReleased = false, Controls::rmb = false,
     Controls::rmbPressed = false, Controls::rmbReleased = false;
float Controls::scrollY = 0;
Vector2 Controls::touchOrigin;
float Controls::swipeDX = 0, Controls::swipeDY = 0;
int Controls::buttonTouching = -1;
bool Controls::leftButtonTouching = false;
bool Controls::pointerIsFinger = false;
std::string Controls::UpNRDisplayString, Controls::DownNRDisplayString, Controls::LeftNRDisplayString,
    Controls::RightNRDisplayString, Controls::UndoNRDisplayString;
// Non-null exactly while a rebinding runs. It points at the file-local operation object, so it
// must not be deleted.
Controls::RebindOperation* Controls::rebindOp = nullptr;
InputAction* Controls::rebindIA = nullptr;
bool Controls::rebindingIgnoreMenuControls = false;
bool Controls::actionPerformedThisFrame = false;
// ControlIcon searches these from the front, so the first entry with a matching name wins.
std::vector<Controls::ControlIconEntry> Controls::KeyboardControls, Controls::PSControls, Controls::SwitchControls,
    Controls::XboxControls;

namespace {

// The map name decides what a player may change: rebinding, unbinding and storing all skip actions
// outside this map.
constexpr const char* kRebindable = "Rebindable";
constexpr const char* kNonrebindable = "Nonrebindable";

// The eighteen actions, found by name at start.
struct Actions {
  InputAction *up = nullptr, *down = nullptr, *left = nullptr, *right = nullptr, *undo = nullptr, *redo = nullptr,
              *restart = nullptr, *hint = nullptr;
  // Fixed partners of the five actions above; Update merges each pair into one flag. A null
  // pointer here reads as not pressed.
  InputAction *upNR = nullptr, *downNR = nullptr, *leftNR = nullptr, *rightNR = nullptr, *undoNR = nullptr;
  InputAction *pause = nullptr, *submit = nullptr, *cancel = nullptr, *unbind = nullptr, *stick = nullptr;
} A;

Controls::RebindOperation operation;
// The path the action had before the running rebinding. CompleteRebind passes it on to an action
// whose control was taken. SwapIfDuplicate has a parameter of the same name that hides this
// variable.
std::string prevEffectivePath;

// Controls a rebinding never takes: the fixed movement keys, the pads' sticks and menu
// button, and keys the keyboard reports in ways that do not name one key.
const char* const kNeverBound[] = {"<Keyboard>/upArrow",  "<Keyboard>/downArrow", "<Keyboard>/leftArrow",
                                   "<Keyboard>/rightArrow", "<Keyboard>/anyKey",  "<Keyboard>/backspace",
                                   "<Keyboard>/#(7)",      "<Keyboard>/#(8)",     "<Keyboard>/#(9)",
                                   "<Gamepad>/leftStick",  "<Gamepad>/rightStick", "<Gamepad>/start"};
// Movement would clash with confirming and restarting.
const char* const kNeverBoundToMove[] = {"<Keyboard>/enter", "<Keyboard>/space", "<Keyboard>/R"};

// With a start position of 0, rfind can match only at the very beginning, so the rest of the
// string is not searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool Held(const InputAction* a) { return Controls::ReadValue(a); }
bool Triggered(const InputAction* a) { return a && a->enabled && a->triggered; }

void FindActions() {
  A.up = InputActions::Find(kRebindable, "Up");
  A.down = InputActions::Find(kRebindable, "Down");
  A.left = InputActions::Find(kRebindable, "Left");
  A.right = InputActions::Find(kRebindable, "Right");
  A.undo = InputActions::Find(kRebindable, "Undo");
  A.redo = InputActions::Find(kRebindable, "Redo");
  A.restart = InputActions::Find(kRebindable, "Restart");
  A.hint = InputActions::Find(kRebindable, "Hint");
  A.upNR = InputActions::Find(kNonrebindable, "UpNR");
  A.downNR = InputActions::Find(kNonrebindable, "DownNR");
  A.leftNR = InputActions::Find(kNonrebindable, "LeftNR");
  A.rightNR = InputActions::Find(kNonrebindable, "RightNR");
  A.undoNR = InputActions::Find(kNonrebindable, "UndoNR");
  A.pause = InputActions::Find(kNonrebindable, "Pause");
  A.submit = InputActions::Find(kNonrebindable, "Submit");
  A.cancel = InputActions::Find(kNonrebindable, "Cancel");
  A.unbind = InputActions::Find(kNonrebindable, "Unbind");
  A.stick = InputActions::Find(kNonrebindable, "Stick");
}

// Shared ending for finished, cancelled and interrupted rebindings. It enables the action that
// StartRebind disabled and leaves the binding alone, so after a cancel the old control still
// applies.
void CleanUpRebind() {
  if (Controls::rebindIA) Controls::rebindIA->Enable();
  Controls::rebindIA = nullptr;
  Controls::rebindOp = nullptr;
  operation = {};
}

// Watches for the control that completes (or the one that cancels) a running rebinding.
void StepRebind() {
  Controls::RebindOperation* op = Controls::rebindOp;
  if (!op) return;
  bool pad = op->group == Controls::GamepadGroup;
  std::vector<std::string> pressed = InputActions::NewlyPressedPaths();
  const char* cancelPath = pad ? "<Gamepad>/start" : "<Keyboard>/escape";
  // Cancelling gets its own pass so that it wins over any other control pressed in the same frame,
  // whatever their order in the list.
  for (const std::string& p : pressed) {
    if (InputActions::PathsEqual(p, cancelPath)) {
      Controls::CancelRebind();
      return;
    }
  }
  for (const std::string& p : pressed) {
    // Only the device being rebound counts: a key press is ignored while a pad binding is awaited,
    // and the other way round.
    if (!StartsWith(p, pad ? "<Gamepad>" : "<Keyboard>")) continue;
    bool refused = false;
    for (const char* never : kNeverBound) refused = refused || InputActions::PathsEqual(p, never);
    // Space, for example, can be given to Undo but not to Up.
    if (op->directional)
      for (const char* never : kNeverBoundToMove) refused = refused || InputActions::PathsEqual(p, never);
    // A refused control does not end the rebinding; the next pressed path is tried, and failing
    // that the wait goes on into the next frame.
    if (refused) continue;
    Controls::CompleteRebind(p);
    return;
  }
}

// The pressed-this-frame flag for a stick direction; the held flag of last frame decides.
void StickDirection(bool& held, bool& pressed, bool heldLastFrame) {
  held = true;
  if (!heldLastFrame) pressed = true;
}

}  // namespace

void Controls::Init() {
  // Loading happens once. A later Init keeps the loaded actions with their overrides and resets
  // only the input state.
  if (!InputActions::loaded) InputActions::Load();
  FindActions();
  // A rebinding still running would otherwise keep pointing at its action and block the next
  // StartRebind.
  if (rebindOp) CleanUpRebind();
  rebindingIgnoreMenuControls = false;
  up = down = left = right = undo = redo = restart = escape = confirm = cancel = unbind = false;
  upPressed = downPressed = leftPressed = rightPressed = undoPressed = redoPressed = restartPressed = false;
  escapePressed = confirmPressed = cancelPressed = unbindPressed = hint = hintPressed = false;
  lmb = lmbPressed = lmbReleased = rmb = rmbPressed = rmbReleased = false;
  scrollY = 0;
  buttonTouching = -1;
  leftButtonTouching = false;
  swipeDX = swipeDY = 0;
  for (InputAction& a : InputActions::actions) {
    a.Enable();
    a.wasActive = false;
  }
  InputActions::RememberRawState();
  // Phones and tablets start with the on-screen buttons; elsewhere the first touch brings them.
  TouchControls::buttons.clear();
  if (Platform::IsMobile()) ClearAndReloadButtons();
  // These texts can be taken once, because the rebinding code changes only actions in the
  // Rebindable map.
  UpNRDisplayString = BindingDisplay("UpNR", KeyboardGroup);
  DownNRDisplayString = BindingDisplay("DownNR", KeyboardGroup);
  LeftNRDisplayString = BindingDisplay("LeftNR", KeyboardGroup);
  RightNRDisplayString = BindingDisplay("RightNR", KeyboardGroup);
  UndoNRDisplayString = BindingDisplay("UndoNR", KeyboardGroup);
}

// Null, disabled and idle actions all read as false, so an action being rebound does not act in
// the game.
bool Controls::ReadValue(const InputAction* action) { return action && action->enabled && action->value != 0; }

InputAction* Controls::FindAction(const std::string& name) { return InputActions::Find("", name); }

// Only device kind 1 selects the pad; everything else, touch included, counts as the keyboard
// scheme.
std::string Controls::CurrentControlScheme() { return Input::lastDeviceKind == 1 ? GamepadGroup : KeyboardGroup; }

void Controls::Update() {
  // Saved before the flags are overwritten, since the stick and the on-screen buttons both need to
  // know what was held in the last frame.
  bool lastUp = up, lastDown = down, lastLeft = left, lastRight = right;

  // Comes before InputActions::Update, so a rebinding completed in this frame already has its new
  // path when the actions are evaluated.
  StepRebind();
  actionPerformedThisFrame = InputActions::Update();
  // A key or pad at work: the on-screen buttons give way until the next touch.
  if (actionPerformedThisFrame) TouchControls::buttons.clear();

  up = Held(A.up) || Held(A.upNR);
  down = Held(A.down) || Held(A.downNR);
  left = Held(A.left) || Held(A.leftNR);
  right = Held(A.right) || Held(A.rightNR);
  undo = Held(A.undo) || Held(A.undoNR);
  // Each of the two actions can trigger by itself, so pressing the second key while the first is
  // held still counts as a new press.
  upPressed = Triggered(A.up) || Triggered(A.upNR);
  downPressed = Triggered(A.down) || Triggered(A.downNR);
  leftPressed = Triggered(A.left) || Triggered(A.leftNR);
  rightPressed = Triggered(A.right) || Triggered(A.rightNR);
  undoPressed = Triggered(A.undo) || Triggered(A.undoNR);
  redo = Held(A.redo);
  redoPressed = Triggered(A.redo);
  restart = Held(A.restart);
  restartPressed = Triggered(A.restart);
  escape = Held(A.pause);
  escapePressed = Triggered(A.pause);
  confirm = Held(A.submit);
  confirmPressed = Triggered(A.submit);
  cancel = Held(A.cancel);
  cancelPressed = Triggered(A.cancel);
  unbind = Held(A.unbind);
  unbindPressed = Triggered(A.unbind);
  hint = Held(A.hint);
  hintPressed = Triggered(A.hint);

  // The stick snaps to the nearest of four directions; an exact diagonal goes to the one
  // clockwise from it.
  if (A.stick && A.stick->enabled && (A.stick->vector.x != 0 || A.stick->vector.y != 0)) {
    // Directions come out as 0 right, 1 down, 2 left, 3 up. Straight up (0, 1) gives an angle of
    // -90, floor(-0.5) is -1, and -90 becomes 270, which is direction 3. The diagonal (1, 1) gives
    // -45, the floor of about 0.0001 is 0, and the result is right.
    Vector2 v = A.stick->vector;
    float angle = -std::atan2(v.y, v.x) * 57.29578f;  // from v to the right, counter-clockwise positive
    // Rounding noise must not tip an exact diagonal to the other side.
    float snapped = std::floor((angle + 45) / 90 + 1e-4f) * 90;
    // The angle lies between -180 and 180, so snapped is at least -180 and one added turn is
    // enough.
    if (snapped < 0) snapped += 360;
    int dir = ((int)std::lround(snapped) % 360) / 90;
    if (dir == 0) StickDirection(right, rightPressed, lastRight);
    else if (dir == 1) StickDirection(down, downPressed, lastDown);
    else if (dir == 2) StickDirection(left, leftPressed, lastLeft);
    else StickDirection(up, upPressed, lastUp);
  }

  // Pointer: on phones and tablets the first finger is the left button.
  bool focus = Platform::HasFocus();
  float screenH = (float)Platform::ScreenHeight();
  // A touch screen on a desktop reports fingers too (lastDeviceKind 2): they act the same.
  pointerIsFinger = (Platform::IsMobile() || Input::lastDeviceKind == 2) && !Input::touches.empty();
  if (pointerIsFinger) {
    const TouchPoint& t = Input::touches.front();
    // The frame a finger lifts still belongs to it: that is when a tap is let go
    // (lmbReleased, the inspect tap).
    bool active = true;
    if (active) {
      if (TouchControls::buttons.empty()) ClearAndReloadButtons();
      // Flips the vertical axis: on a screen 1080 high, a touch at y 100 becomes 980. The mouse
      // branch does the same, so both share one coordinate system.
      float x = t.x, y = screenH - t.y;
      bool wasHeld = lmb;
      // If the first finger lifts and another moves to the front of the list, began is false for
      // it, so no press is reported.
      lmbPressed = t.began && !wasHeld && focus;
      lmbReleased = t.ended;
      // Must run before mouseX and mouseY are updated. Requiring wasHeld leaves out the landing
      // frame, where the jump from the old pointer position is not a slide.
      if (wasHeld && !lmbPressed && (x != mouseX || y != mouseY)) World::InspectMovedSinceTouch = true;
      mouseX = x;
      mouseY = y;
    } else {
      lmbPressed = lmbReleased = false;
      World::InspectMovedSinceTouch = false;
    }
    // Already false in the frame that reports the release. A tap that begins and ends within one
    // frame gives pressed and released without ever being held.
    lmb = active && !t.ended;
  } else {
    if (Input::touches.empty()) World::InspectMovedSinceTouch = false;  // no finger down
    bool wasL = lmb, wasR = rmb;
    mouseX = Input::mouseX;
    mouseY = screenH - Input::mouseY;
    lmb = Input::mouseHeld[0];
    rmb = Input::mouseHeld[1];
    // A press counts even when the button was let go again before this frame (a quick
    // touchpad tap): it was pressed, and released, this frame.
    lmbPressed = (Input::mousePresses[0] > 0 || (lmb && !wasL)) && focus;
    lmbReleased = Input::mouseReleases[0] > 0 || (!lmb && wasL);
    rmbPressed = (Input::mousePresses[1] > 0 || (rmb && !wasR)) && focus;
    rmbReleased = Input::mouseReleases[1] > 0 || (!rmb && wasR);
    scrollY = Input::mouseWheel;
    // Playing by keys or pad hides the cursor, but only while it is over the window. The hint
    // control is not in this list and leaves the cursor as it is.
    bool anyHeld = up || down || left || right || undo || redo || restart || escape || confirm || cancel || unbind;
    if (anyHeld && Platform::PointerInWindow()) {
      Platform::SetCursorVisible(false);
      World::InspectMouseIdle = true;
    }
    // Checked after the hiding above, so a mouse moved or clicked in the same frame as a held key
    // keeps the cursor visible.
    bool moved = Input::mouseMoved || mouseX != mouseXLast || mouseY != mouseYLast;
    if (moved || lmb || rmb) {
      Platform::SetCursorVisible(true);
      World::InspectMouseIdle = false;
    }
  }
  // Saved after both branches, so a finger's last position is also what the next mouse frame is
  // compared with.
  mouseXLast = mouseX;
  mouseYLast = mouseY;

  // The members already hold this frame's keys and stick, so the previous directions have to be
  // passed in.
  UpdateButtons(lastUp, lastDown, lastLeft, lastRight);
  // Stays at the end, after StepRebind and InputActions::Update have both looked at this frame's
  // input.
  InputActions::RememberRawState();
}

// ---------------------------------------------------------------------------------------
// Binding texts and icons

std::string Controls::BindingDisplay(const std::string& actionName, const std::string& groupName) {
  InputAction* a = FindAction(actionName);
  if (!a) return "";
  if (groupName.empty()) {
    std::string all;
    for (const InputBinding& b : a->bindings) {
      if (!all.empty()) all += " | ";
      all += InputActions::DisplayName(b.effectivePath());
    }
    return all;
  }
  int i = a->BindingIndex(groupName);
  return i < 0 ? "" : InputActions::DisplayName(a->bindings[(size_t)i].effectivePath());
}

// Looks the icon up by the display name of the binding, so the names in the icon tables must match
// what BindingDisplay returns. The result is 0 when no entry matches.
int Controls::ControlIcon(const std::string& actionName, const std::string& groupName) {
  std::string group = groupName.empty() ? CurrentControlScheme() : groupName;
  std::string name = BindingDisplay(actionName, group);
  bool keyboard = CurrentControlScheme() == KeyboardGroup;
  const std::vector<ControlIconEntry>* set = &XboxControls;
  // Asking for the pad group while the keyboard is in use still selects a pad set. Pad styles
  // other than 1 and 2 keep XboxControls.
  if (keyboard && group != GamepadGroup) set = &KeyboardControls;
  else if (Input::padStyle == 1) set = &PSControls;
  else if (Input::padStyle == 2) set = &SwitchControls;
  for (const ControlIconEntry& e : *set)
    if (e.controlName == name) return e.texture;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Rebinding

void Controls::StartRebind(const std::string& actionName, const std::string& groupName) {
  // All refusals come before the first change of state, so an early return leaves nothing to undo.
  if (rebindOp) {
    Log::Warning("Attempted to start rebind while one was already ongoing");
    return;
  }
  if (groupName != CurrentControlScheme()) return;
  InputAction* a = InputActions::Find(kRebindable, actionName);
  if (!a) return;
  int i = a->BindingIndex(groupName);
  if (i < 0) return;
  // Disabled so that the key being replaced does not trigger its own action while the player
  // chooses. CleanUpRebind enables it again.
  a->Disable();
  // Has to be read before CompleteRebind writes the override, or the old control could not be
  // handed to a displaced action.
  prevEffectivePath = a->bindings[(size_t)i].effectivePath();
  rebindingIgnoreMenuControls = true;
  operation = {};
  operation.action = a;
  operation.binding = i;
  operation.group = groupName;
  operation.directional = actionName == "Up" || actionName == "Down" || actionName == "Left" || actionName == "Right";
  rebindOp = &operation;
  rebindIA = a;
}

void Controls::CancelRebind() {
  if (!rebindOp) return;
  CleanUpRebind();
  PauseMenu::rebindIgnoreCancel = 0;
  AudioDirector::PlayMenuSelect();
}

void Controls::CompleteRebind(const std::string& path) {
  if (!rebindOp) return;
  InputAction* a = rebindOp->action;
  std::string group = rebindOp->group;
  // The new path must be in place first, because SwapIfDuplicate reads it back from the binding to
  // look for the same control elsewhere.
  a->bindings[(size_t)rebindOp->binding].overridePath = path;
  SwapIfDuplicate(a, group, prevEffectivePath);
  RemoveOverrideIfSame(a, group);
  CleanUpRebind();
  // Saved once the swap and the tidying are done, so both affected actions are in their final
  // state.
  Prefs::Save();
  PauseMenu::rebindIgnoreCancel = 0;
  AudioDirector::PlayMenuSelect();
}

// Keeps a control from serving two rebindable actions in one group. If Undo is on Z and Restart on
// R, moving Undo to R puts Restart on Z. It stops at the first match, which is enough as long as
// there was no duplicate before the change.
void Controls::SwapIfDuplicate(InputAction* action, const std::string& groupName,
                               const std::string& prevEffectivePath) {
  if (!action) return;
  int i = action->BindingIndex(groupName);
  if (i < 0) return;
  std::string path = action->bindings[(size_t)i].effectivePath();
  for (InputAction& other : InputActions::actions) {
    if (other.map != kRebindable || other.name == action->name) continue;
    int j = other.BindingIndex(groupName);
    if (j < 0) continue;
    InputBinding& b = other.bindings[(size_t)j];
    if (InputActions::PathsEqual(b.effectivePath(), path)) {
      b.overridePath = prevEffectivePath;
      return;
    }
  }
}

// Choosing the default control again removes the override, and WriteRebinds then stores nothing
// for that binding.
void Controls::RemoveOverrideIfSame(InputAction* action, const std::string& groupName) {
  if (!action) return;
  int i = action->BindingIndex(groupName);
  if (i < 0) return;
  InputBinding& b = action->bindings[(size_t)i];
  if (InputActions::PathsEqual(b.overridePath, b.path)) b.overridePath.clear();
}

// Returns the action to its default control rather than leaving it empty. Suppose Undo, by default
// on Z, was moved to X and Restart then took Z: afterwards Undo has Z again and Restart receives
// X.
void Controls::Unbind(const std::string& actionName, const std::string& groupName) {
  InputAction* a = InputActions::Find(kRebindable, actionName);
  if (!a) return;
  int i = a->BindingIndex(groupName);
  if (i < 0) return;
  // Remembered before the override is cleared, since this path goes to the action that holds the
  // default control.
  std::string remembered = a->bindings[(size_t)i].effectivePath();
  a->bindings[(size_t)i].overridePath.clear();
  SwapIfDuplicate(a, groupName, remembered);
}

// No swapping is needed, because every rebindable action of the group goes back to its default
// together. Unlike CompleteRebind, this does not save the preferences.
void Controls::UnbindGroup(const std::string& groupName) {
  for (InputAction& a : InputActions::actions) {
    if (a.map != kRebindable) continue;
    for (InputBinding& b : a.bindings)
      if (b.group == groupName) b.overridePath.clear();
  }
}

void Controls::UnbindAll() {
  for (InputAction& a : InputActions::actions)
    if (a.map == kRebindable)
      for (InputBinding& b : a.bindings) b.overridePath.clear();
}

// ---------------------------------------------------------------------------------------
// Stored rebindings

void Controls::WriteRebinds(std::vector<std::string>& lines) {
  for (const InputAction& a : InputActions::actions) {
    if (a.map != kRebindable) continue;
    for (const InputBinding& b : a.bindings)
      if (!b.overridePath.empty()) lines.push_back(b.id + " " + b.overridePath);
  }
}

void Controls::ReadRebind(const std::string& guidStr, const std::string& overridePath) {
  // Brings the stored id into the form that the comparison with b.id below expects.
  std::string id = InputActions::NormalizeGuid(guidStr);
  if (id.empty() || overridePath.empty()) return;
  // A control this game does not know would leave the action dead; keep the default.
  if (!InputActions::PathIsKnown(overridePath)) {
    Log::Warning("Ignoring a rebinding to an unknown control: " + overridePath);
    return;
  }
  // An id that matches no rebindable binding changes nothing. Duplicates are not swapped here, as
  // both sides of an earlier swap were stored as overrides of their own.
  for (InputAction& a : InputActions::actions) {
    if (a.map != kRebindable) continue;
    for (InputBinding& b : a.bindings)
      if (b.id == id) b.overridePath = overridePath;
  }
}

// Lines with fewer than two fields are skipped and extra fields ignored. Nothing is cleared
// beforehand, so an override that the lines do not mention stays in force.
void Controls::ReadBindings(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::vector<std::string> f = Util::SplitFields(line);
    if (f.size() >= 2) ReadRebind(f[0], f[1]);
  }
}

// ---------------------------------------------------------------------------------------
// On-screen buttons: drawn and hit-tested on touch screens only.

