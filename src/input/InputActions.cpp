/*
 * Reads action definitions from text and turns raw keyboard and pad state into a value and a
 * pressed flag per action. Parse fills the shared list of actions. Update then walks that list,
 * finds the control behind each binding's effective path in one lowercase-keyed table, and
 * compares the result with the action's previous activity. Interactive rebinding takes another
 * route: NewlyPressedPaths compares the raw state with the copy made by RememberRawState, so that
 * copy must be taken after the comparison, or no control would look new.
 */
#include "input/InputActions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "core/Log.h"
#include "platform/Files.h"
#include "platform/Input.h"

std::vector<InputAction> InputActions::actions;
bool InputActions::loaded = false;

namespace {

enum class Device { Keyboard, Gamepad };
// Decides which raw array a control's index addresses: keys, pad buttons or pad axes. Triggers and
// sticks both index the axes, but are read differently.
enum class Kind { Key, Button, Trigger, Stick };

struct Control {
  Device device;
  Kind kind;
  int index;            // scancode, pad button or pad axis (the x axis of a stick)
  const char* display;  // keyboard: the key's name; pad: the Xbox-style face
  const char* ps = nullptr;
  const char* nintendo = nullptr;
  // Keeps the mixed-case spelling because the table's key is lowercased; NewlyPressedPaths hands
  // out this one.
  std::string path;     // as bindings write it, e.g. "<Keyboard>/upArrow"
};

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = (char)std::tolower((unsigned char)c);
  return out;
}

// Every control a binding may name, by path in lowercase.
const std::unordered_map<std::string, Control>& ControlTable() {
  // Built on the first call and not changed afterwards, so pointers to its entries stay valid. The
  // control pointer cached in a binding depends on that.
  static std::unordered_map<std::string, Control> table = [] {
    std::unordered_map<std::string, Control> t;
    auto key = [&](const std::string& name, int scancode, const char* display) {
      std::string path = "<Keyboard>/" + name;
      t[Lower(path)] = {Device::Keyboard, Kind::Key, scancode, display, nullptr, nullptr, path};
    };
    static const char* letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Letters have consecutive scancodes: 'a' is 4 and 'z' is 4 + 25 = 29.
    for (int i = 0; i < 26; ++i) key(std::string(1, (char)('a' + i)), 4 + i, letters[i]);
    static const char* digits[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    // Zero comes last, as in the scancode order: "1" is 30 and "0" is 39.
    for (int i = 0; i < 10; ++i) key(digits[i], 30 + i, digits[i]);
    key("enter", 40, "Enter");
    key("escape", 41, "Escape");
    key("backspace", 42, "Backspace");
    key("tab", 43, "Tab");
    key("space", 44, "Space");
    key("minus", 45, "-");
    key("equals", 46, "=");
    key("leftBracket", 47, "[");
    key("rightBracket", 48, "]");
    key("backslash", 49, "\\");
    key("semicolon", 51, ";");
    key("quote", 52, "'");
    key("backquote", 53, "`");
    key("comma", 54, ",");
    key("period", 55, ".");
    key("slash", 56, "/");
    key("capsLock", 57, "Caps Lock");
    static const char* fkeys[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) key(Lower(fkeys[i]), 58 + i, fkeys[i]);
    key("insert", 73, "Insert");
    key("home", 74, "Home");
    key("pageUp", 75, "Page Up");
    key("delete", 76, "Delete");
    key("end", 77, "End");
    key("pageDown", 78, "Page Down");
    key("rightArrow", 79, "Right Arrow");
    key("leftArrow", 80, "Left Arrow");
    key("downArrow", 81, "Down Arrow");
    key("upArrow", 82, "Up Arrow");
    key("numpadDivide", 84, "Num /");
    key("numpadMultiply", 85, "Num *");
    key("numpadMinus", 86, "Num -");
    key("numpadPlus", 87, "Num +");
    key("numpadEnter", 88, "Num Enter");
    static const char* numpad[10] = {"Num 1", "Num 2", "Num 3", "Num 4", "Num 5",
                                     "Num 6", "Num 7", "Num 8", "Num 9", "Num 0"};
    // The digit 0 needs its own case: at i = 9, '1' + i would run past '9' to a colon. The entry
    // becomes numpad0 with scancode 98.
    for (int i = 0; i < 10; ++i) key("numpad" + std::string(1, (char)(i == 9 ? '0' : '1' + i)), 89 + i, numpad[i]);
    key("numpadPeriod", 99, "Num .");
    key("leftCtrl", 224, "Left Ctrl");
    key("leftShift", 225, "Left Shift");
    key("leftAlt", 226, "Left Alt");
    key("leftMeta", 227, "Left System");
    key("rightCtrl", 228, "Right Ctrl");
    key("rightShift", 229, "Right Shift");
    key("rightAlt", 230, "Right Alt");
    key("rightMeta", 231, "Right System");

    auto pad = [&](const std::string& name, Kind kind, int index, const char* xbox, const char* ps,
                   const char* nintendo) {
      std::string path = "<Gamepad>/" + name;
      t[Lower(path)] = {Device::Gamepad, kind, index, xbox, ps, nintendo, path};
    };
    // Face buttons are named by position, so one path carries a different label per pad:
    // buttonSouth reads A, Cross or B.
    pad("buttonSouth", Kind::Button, (int)PadButton::A, "A", "Cross", "B");
    pad("buttonEast", Kind::Button, (int)PadButton::B, "B", "Circle", "A");
    pad("buttonWest", Kind::Button, (int)PadButton::X, "X", "Square", "Y");
    pad("buttonNorth", Kind::Button, (int)PadButton::Y, "Y", "Triangle", "X");
    pad("select", Kind::Button, (int)PadButton::Back, "View", "Share", "-");
    pad("start", Kind::Button, (int)PadButton::Start, "Menu", "Options", "+");
    pad("leftStickPress", Kind::Button, (int)PadButton::LeftStick, "LS", "L3", "LS");
    pad("rightStickPress", Kind::Button, (int)PadButton::RightStick, "RS", "R3", "RS");
    pad("leftShoulder", Kind::Button, (int)PadButton::LeftShoulder, "LB", "L1", "L");
    pad("rightShoulder", Kind::Button, (int)PadButton::RightShoulder, "RB", "R1", "R");
    pad("dpad/up", Kind::Button, (int)PadButton::DpadUp, "D-Pad/Up", "D-Pad/Up", "D-Pad/Up");
    pad("dpad/down", Kind::Button, (int)PadButton::DpadDown, "D-Pad/Down", "D-Pad/Down", "D-Pad/Down");
    pad("dpad/left", Kind::Button, (int)PadButton::DpadLeft, "D-Pad/Left", "D-Pad/Left", "D-Pad/Left");
    pad("dpad/right", Kind::Button, (int)PadButton::DpadRight, "D-Pad/Right", "D-Pad/Right", "D-Pad/Right");
    pad("leftTrigger", Kind::Trigger, (int)PadAxis::TriggerLeft, "LT", "L2", "ZL");
    pad("rightTrigger", Kind::Trigger, (int)PadAxis::TriggerRight, "RT", "R2", "ZR");
    pad("leftStick", Kind::Stick, (int)PadAxis::LeftX, "Left Stick", "Left Stick", "Left Stick");
    pad("rightStick", Kind::Stick, (int)PadAxis::RightX, "Right Stick", "Right Stick", "Right Stick");
    return t;
  }();
  return table;
}

// Ignores case and gives null for a path the table lacks, without adding an entry to it.
const Control* Lookup(const std::string& path) {
  const auto& table = ControlTable();
  auto it = table.find(Lower(path));
  return it == table.end() ? nullptr : &it->second;
}

// Looks the control up again when the effective path's text differs from the cached one, so
// setting or clearing an override needs no notice to this cache. A failed lookup is cached as null
// too. An empty path equals the initial cache and keeps its null control.
const Control* Resolve(const InputBinding& b) {
  const std::string& p = b.effectivePath();
  if (b.resolvedPath != p) {
    b.resolvedPath = p;
    b.control = Lookup(p);
  }
  return static_cast<const Control*>(b.control);
}

// A stick's raw position with its dead zone taken out, y upward.
Vector2 StickValue(int axisX) {
  // The y axis must directly follow its x axis in PadAxis, since a stick stores the x index alone.
  float x = Input::padAxis[(size_t)axisX], y = -Input::padAxis[(size_t)axisX + 1];
  float len = std::sqrt(x * x + y * y);
  constexpr float lo = 0.125f, hi = 0.925f;
  // Returning here also keeps a centred stick, whose length is 0, out of the divisions below.
  if (len < lo) return {0, 0};
  // Rescaling makes the value start from 0 at the edge of the dead zone instead of jumping: a
  // length of 0.525 gives 0.4 / 0.8 = 0.5, and 0.925 or more gives 1.
  float scaled = std::min(1.f, (len - lo) / (hi - lo));
  return {x / len * scaled, y / len * scaled};
}

// Shared by ValueOf and NewlyPressedPaths, so a trigger is captured for a binding at the same pull
// that activates an action.
constexpr float kTriggerPress = 0.5f;

// These start released, so until the first RememberRawState a control that is already held counts
// as newly pressed.
std::array<bool, (int)Key::Count> lastKeys{};
std::array<bool, (int)PadButton::Count> lastPad{};
std::array<float, (int)PadAxis::Count> lastAxes{};

}  // namespace

// Takes the first binding of the group; further bindings in the same group are not reachable
// through this index.
int InputAction::BindingIndex(const std::string& group) const {
  for (size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].group == group) return (int)i;
  return -1;
}

void InputAction::Enable() {
  // Enabling an enabled action must change nothing: setting wasActive again would swallow a press
  // that is about to trigger.
  if (enabled) return;
  enabled = true;
  // A control still held from before does not count as a new press.
  wasActive = true;
}

// Clears the state because Update skips disabled actions, and the last value would otherwise stay
// readable. wasActive can stay as it is, since Enable sets it.
void InputAction::Disable() {
  enabled = false;
  value = 0;
  vector = {0, 0};
  triggered = false;
}

// Drops hyphens and braces wherever they stand, then requires exactly 32 hex digits; another
// character or another count gives an empty string.
std::string InputActions::NormalizeGuid(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c == '-' || c == '{' || c == '}') continue;
    if (!std::isxdigit((unsigned char)c)) return "";
    hex += (char)std::tolower((unsigned char)c);
  }
  if (hex.size() != 32) return "";
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

// Collects into a local list and replaces the shared one only if at least one action was read, so
// a failed parse leaves the earlier actions in place. A successful one invalidates pointers
// obtained from Find.
bool InputActions::Parse(const std::string& text) {
  std::vector<InputAction> parsed;
  std::string map;
  int lineNumber = 0;
  for (const std::string& line : Util::SplitLines(text)) {
    // Counted before blank and comment lines are skipped, so warnings give the line's true
    // position in the text.
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = Util::SplitFields(line);
    std::string where = "input_actions line " + std::to_string(lineNumber) + ": ";
    if (f[0] == "map" && f.size() == 2) {
      // Applies to the actions that follow, until the next map line.
      map = f[1];
    } else if (f[0] == "action" && f.size() == 3 && !map.empty() && (f[2] == "button" || f[2] == "stick")) {
      InputAction a;
      a.name = f[1];
      a.map = map;
      a.stick = f[2] == "stick";
      parsed.push_back(a);
    } else if (f[0] == "binding" && f.size() == 4 && !parsed.empty()) {
      InputBinding b;
      b.id = NormalizeGuid(f[1]);
      b.group = f[2];
      b.path = f[3];
      // A bad id or an unknown control is reported, but the binding is still kept. One whose
      // control is unknown resolves to null and reads as 0.
      if (b.id.empty()) Log::Warning(where + "binding id is not a GUID");
      if (!PathIsKnown(b.path)) Log::Warning(where + "unknown control " + b.path);
      parsed.back().bindings.push_back(b);
    } else {
      // Also reached by an action before the first map and by a binding before the first action;
      // parsing goes on with the next line.
      Log::Warning(where + "not understood");
    }
  }
  if (parsed.empty()) return false;
  actions = std::move(parsed);
  loaded = true;
  return true;
}

bool InputActions::Load() {
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::string text;
  if (!Files::ReadResource("input_actions", text) || !Parse(text)) {
    Log::Error("The input action asset input_actions is missing or has no actions");
    return false;
  }
  return true;
}

// An empty map matches every map, and the first action in list order wins. The pointer refers into
// the shared list and lasts until that list is replaced.
InputAction* InputActions::Find(const std::string& map, const std::string& name) {
  for (InputAction& a : actions)
    if (a.name == name && (map.empty() || a.map == map)) return &a;
  return nullptr;
}

bool InputActions::PathIsKnown(const std::string& path) { return Lookup(path) != nullptr; }

bool InputActions::PathsEqual(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string InputActions::DisplayName(const std::string& path) {
  if (const Control* c = Lookup(path)) {
    // Labels follow the pad style at the time of the call, so text kept by a caller goes stale
    // when the style changes. Other styles use the Xbox-style name.
    if (c->device == Device::Gamepad && Input::padStyle == 1 && c->ps) return c->ps;
    if (c->device == Device::Gamepad && Input::padStyle == 2 && c->nintendo) return c->nintendo;
    return c->display;
  }
  // A control the game does not know reads as the last part of its path.
  size_t slash = path.find('>');
  // For example, "<Mouse>/leftButton" becomes "/leftButton" here and "leftButton" after the slash
  // is removed; a path without '>' is kept whole.
  std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  return rest;
}

namespace {

float ValueOf(const Control* c) {
  if (!c) return 0;
  switch (c->kind) {
    case Kind::Key:
      return c->index > 0 && c->index < (int)Key::Count && Input::keyHeld[(size_t)c->index] ? 1.f : 0.f;
    case Kind::Button:
      return Input::padHeld[(size_t)c->index] ? 1.f : 0.f;
    case Kind::Trigger: {
      float v = Input::padAxis[(size_t)c->index];
      // A pull of 0.4 reads as exactly 0 and one of 0.6 as 0.6, so Update can take any nonzero
      // value as pressed.
      return v >= kTriggerPress ? v : 0.f;
    }
    case Kind::Stick: {
      Vector2 v = StickValue(c->index);
      // Lets a stick drive a button action: its deflection beyond the dead zone is the value,
      // whatever the direction.
      return std::sqrt(v.x * v.x + v.y * v.y);
    }
  }
  return 0;
}

// Keys, buttons and triggers give a zero vector, so bound to a stick action they have no effect.
Vector2 VectorOf(const Control* c) {
  if (!c || c->kind != Kind::Stick) return {0, 0};
  return StickValue(c->index);
}

}  // namespace

float InputActions::ControlValue(const std::string& path) { return ValueOf(Lookup(path)); }
Vector2 InputActions::ControlVector(const std::string& path) { return VectorOf(Lookup(path)); }

// Meant to run once per frame: a second call on the same input would find the actions already
// active and clear their triggered flags.
bool InputActions::Update() {
  bool performed = false;
  for (InputAction& a : actions) {
    if (!a.enabled) continue;
    float value = 0;
    Vector2 vec{0, 0};
    for (const InputBinding& b : a.bindings) {
      const Control* c = Resolve(b);
      if (a.stick) {
        Vector2 v = VectorOf(c);
        // The binding pushed furthest wins rather than the sum, and on a tie the earlier one
        // stays. Comparing squared lengths gives the same order without a root.
        if (v.x * v.x + v.y * v.y > vec.x * vec.x + vec.y * vec.y) vec = v;
      } else {
        // Bindings share one value, so pressing a second key of an action while the first is held
        // does not trigger it again.
        value = std::max(value, ValueOf(c));
      }
    }
    if (a.stick) value = std::sqrt(vec.x * vec.x + vec.y * vec.y);
    a.value = value;
    a.vector = vec;
    bool active = value != 0;
    // Must come before wasActive is overwritten, as it needs the activity of the previous update.
    a.triggered = active && !a.wasActive;
    a.wasActive = active;
    if (a.triggered) performed = true;
  }
  return performed;
}

void InputActions::RememberRawState() {
  lastKeys = Input::keyHeld;
  lastPad = Input::padHeld;
  lastAxes = Input::padAxis;
}

std::vector<std::string> InputActions::NewlyPressedPaths() {
  std::vector<std::string> out;
  for (const auto& [path, c] : ControlTable()) {
    bool now = false, before = false;
    switch (c.kind) {
      case Kind::Key:
        now = Input::keyHeld[(size_t)c.index];
        before = lastKeys[(size_t)c.index];
        break;
      case Kind::Button:
        now = Input::padHeld[(size_t)c.index];
        before = lastPad[(size_t)c.index];
        break;
      case Kind::Trigger:
        now = Input::padAxis[(size_t)c.index] >= kTriggerPress;
        // The old axis value is held to the same threshold, so a pull from 0.4 to 0.6 is reported
        // once and not again while it stays above 0.5.
        before = lastAxes[(size_t)c.index] >= kTriggerPress;
        break;
      // Both flags stay false, so moving a stick is not offered as a new binding.
      case Kind::Stick:
        break;
    }
    if (now && !before) out.push_back(c.path);
  }
  // The table is unordered; a fixed order keeps two keys pressed on one frame predictable.
  std::sort(out.begin(), out.end());
  return out;
}
