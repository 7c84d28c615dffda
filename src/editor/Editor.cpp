/*
 * Runs the in-game level editor: it changes a text-backed document, reloads the game world from
 * that document after each accepted change, and draws its bars and dialogs over the scene. Frame
 * drives it: keys, dialogs and pointer turn into Apply or Edit calls, and Edit keeps an undo copy,
 * rebuilds the world, rolls back if the loader refuses, and autosaves. Play-testing and solving
 * load the same document under the real rules, then return to the editing view with another
 * Rebuild. The document holds the truth and the world is derived from it, so room, cursor and
 * inspected block must agree after every reload.
 */
#include "editor/Editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "solver/Solver.h"
#include "ui/Hint.h"
#include "ui/PauseMenu.h"

bool Editor::active = false;
bool Editor::playTesting = false;
EditorDoc Editor::doc;
// Both stacks hold whole documents, not differences, so undoing is a plain assignment followed by
// Rebuild. Each accepted edit costs one full copy.
std::vector<EditorDoc> Editor::undoStack, Editor::redoStack;
// An id in the document, not a pointer into the loaded world, so it can be looked up again after
// each reload.
int Editor::room = 0;
int Editor::cursorX = 1, Editor::cursorY = 1;
Editor::Tool Editor::tool = Editor::Tool::Wall;
bool Editor::dirty = false;
// diskText is the file's text as last read or written here. Save compares it with the file to
// notice a change made by another program. An empty path means a level that has not been named
// yet.
std::string Editor::path, Editor::diskText;
// The room that the Ref tool's new references show. The room may have been erased since, so users
// fall back to the main room when the document no longer has it.
int Editor::refTarget = 0;
Editor::Modal Editor::modal = Editor::Modal::None;
int Editor::modalSelect = 0;
std::string Editor::message;
float Editor::messageT = 0;
Editor::SolveState Editor::solveState = Editor::SolveState::None;
std::string Editor::solution;
long long Editor::solvePositions = 0;
// Close sets exactly one outcome: back to the hub when exitToGame is set, otherwise this flag for
// the caller to act on.
bool Editor::quitRequested = false;
bool Editor::exitToGame = false;
std::string Editor::offeredAutosave;

namespace {

using Tool = Editor::Tool;
using Modal = Editor::Modal;

// Both tables are indexed by the Tool value, so their order and length must follow the enum. The
// number keys rely on the same order: key 1 gives index 0 and key 0 gives index 9.
const char* const kToolNames[] = {"wall", "box", "room", "player", "ref", "target", "ptarget", "sign", "erase", "move"};
const char* const kToolKeys[] = {"Editor_Wall", "Editor_Box",  "Editor_Room", "Editor_Player", "Editor_Ref",
                                 "Editor_Target", "Editor_PlayerTarget", "Editor_Sign", "Editor_Erase", "Editor_Move"};

// Key and pad states of the previous frame. A press is a key held now but not then, so these must
// be copied at the end of a frame, after everything that asks about presses.
std::array<bool, (int)Key::Count> lastKeys{};
std::array<bool, (int)PadButton::Count> lastPad{};
float repeatT = 0;     // how long the repeating key has been held
// One key repeats at a time: the last one whose press was seen through Repeating. -1 means none.
int repeatKey = -1;
bool repeatFired = false;

std::string textEntry;       // the text being typed in the Text modal
bool textForSign = false;    // typing a sign's text (else a level name)
int textX = 0, textY = 0;    // the sign's cell
int moveFromX = -1, moveFromY = -1;  // the Move tool's picked cell
bool dragging = false;
int dragX = -1, dragY = -1;
bool leaveAfterSave = false;
std::string loadError;

// Solving and watching the solution.
Solver::Search& TheSearch() {
  // A function-local static, so the search is built on first use, and starting, advancing and
  // cancelling all work on the same object.
  static Solver::Search search;
  return search;
}
std::string playback;  // moves still to watch
// Index of the next move to press. While a key is held it already points past that key, which is
// why the release looks at playbackAt - 1.
size_t playbackAt = 0;
float playbackT = 0;
bool playbackHeld = false;

// The scene is drawn a little smaller while editing, clear of the bars above and below.
constexpr float kEditFocusFract = 0.7f;
// -1 marks that the game's value has not been read yet.
float playFocusFract = -1;  // the game's own, while the editor has it changed
void EditView(bool editing) {
  // The game's value is taken once, before the first change. Reading it again later could pick up
  // the editor's 0.7 and leave play permanently shrunk.
  if (playFocusFract < 0) playFocusFract = Draw::focusFractNormal;
  Draw::focusFractNormal = editing ? kEditFocusFract : playFocusFract;
}

// The play-test comes back to exactly this.
int savedRoom = 0, savedX = 0, savedY = 0;
bool savedFlip = false;

bool Pressed(Key k) { return Input::keyHeld[(size_t)k] && !lastKeys[(size_t)k]; }
bool PadPressed(PadButton b) { return Input::padHeld[(size_t)b] && !lastPad[(size_t)b]; }
bool Shift() { return Input::Held(Key::LeftShift) || Input::Held(Key::RightShift); }
bool Ctrl() { return Input::Held(Key::LeftCtrl) || Input::Held(Key::RightCtrl); }

// A key pressed this frame, or held long enough to repeat (as held undo repeats in play).
bool Repeating(Key k) {
  // The press itself counts as the first firing and takes over the repeat from any other key,
  // restarting the clock.
  if (Pressed(k)) {
    repeatKey = (int)k;
    repeatT = 0;
    repeatFired = false;
    return true;
  }
  if (repeatKey != (int)k || !Input::Held(k)) return false;
  // Set once per frame by UpdateRepeat, so several calls for the same key in one frame agree.
  return repeatFired;
}

// Must run before any key is tested in the frame, since Repeating only reads the flag left here.
void UpdateRepeat() {
  if (repeatKey < 0) return;
  if (!Input::keyHeld[(size_t)repeatKey]) {
    repeatKey = -1;
    return;
  }
  float before = repeatT;
  repeatT += Time::deltaTime;
  // After a third of a second, about twelve times a second.
  const float delay = 0.33f, step = 0.08f;
  // Time after the delay is cut into 0.08 s slots, and the key fires when the slot number changes.
  // From 0.40 s to 0.42 s the value goes from 0.875 to 1.125, so slot 0 becomes 1 and it fires. A
  // long frame that skips several slots still fires once.
  repeatFired = repeatT >= delay && std::floor((repeatT - delay) / step) != std::floor((before - delay) / step);
  if (before < delay && repeatT >= delay) repeatFired = true;
}

// Replaces {0}, {1} and so on by the matching argument, every occurrence of each. Marks without an
// argument stay as they are.
std::string Format(std::string text, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string mark = "{" + std::to_string(i) + "}";
    // The search goes on after the inserted text, so an argument that itself contains "{0}" cannot
    // make the loop run forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
      text.replace(at, mark.size(), args[i]);
  }
  return text;
}

void Say(const std::string& text) {
  Editor::message = text;
  // Restarting the clock gives the new message its four seconds over a solver result in
  // DrawOverlay.
  Editor::messageT = 0;
}

// Width is field 3 and height field 4 of a room's node. An unknown id gives 0, and the callers
// treat that as nothing to draw or point at.
int RoomW(int id) {
  const EditorDoc::Node* r = Editor::doc.Room(id);
  return r ? EditorDoc::Int(r->f[3]) : 0;
}
int RoomH(int id) {
  const EditorDoc::Node* r = Editor::doc.Room(id);
  return r ? EditorDoc::Int(r->f[4]) : 0;
}

// The doc room id of a loaded level, -1 when none.
int IdOf(const Level* level) {
  // A linear search from level to id, the reverse of how the map is keyed. Callers must handle -1
  // for a level that has no id there.
  for (auto& [id, l] : LoadLevel::levelIDs)
    if (l == level) return id;
  return -1;
}

void ClampCursor() {
  // The inner max keeps the upper bound at 0 or more, as std::clamp needs low <= high. With a
  // missing room the width is 0 and the cursor lands on 0.
  Editor::cursorX = std::clamp(Editor::cursorX, 0, std::max(0, RoomW(Editor::room) - 1));
  Editor::cursorY = std::clamp(Editor::cursorY, 0, std::max(0, RoomH(Editor::room) - 1));
}

// The view is mirrored against the room's own left and right.
bool ViewFlipped() { return Draw::FlipH != World::InspectFlipH; }

// The focused room's rectangle on screen, top-left origin: false before the first repaint.
bool RoomRect(double& left, double& top, double& cw, double& ch) {
  // Also keeps the divisions below from a zero width. The rectangle is that of the last drawn
  // picture, which is what the player is pointing at.
  if (Draw::blockWLast <= 0 || Draw::blockHLast <= 0 || RoomW(Editor::room) <= 0) return false;
  cw = Draw::blockWLast / RoomW(Editor::room);
  ch = Draw::blockHLast / RoomH(Editor::room);
  // The block position is its centre, so half the size is taken off to reach the corner.
  left = Draw::blockXLast - Draw::blockWLast / 2;
  top = Draw::blockYLast - Draw::blockHLast / 2;
  return true;
}

bool CellRect(int x, int y, double& l, double& t, double& w, double& h) {
  double left, top;
  if (!RoomRect(left, top, w, h)) return false;
  // Mirrored, column 0 of a room 5 wide is drawn in column 4.
  int sx = ViewFlipped() ? RoomW(Editor::room) - 1 - x : x;
  l = left + sx * w;
  // Screen rows count down while cell rows count up: in a room 5 high, y = 0 is drawn 4 cells
  // below the top edge.
  t = top + (RoomH(Editor::room) - 1 - y) * h;  // y counts up from the bottom row
  return true;
}

// The cell under the pointer, from the picture last drawn.
bool PointerCell(int& x, int& y) {
  double left, top, w, h;
  if (!RoomRect(left, top, w, h)) return false;
  float my = (float)Platform::ScreenHeight() - Controls::mouseY;  // the pointer from the top
  // floor rather than a cast: a pointer just left of the room gives -0.3, which a cast would turn
  // into column 0 and floor turns into -1.
  x = (int)std::floor((Controls::mouseX - left) / w);
  y = RoomH(Editor::room) - 1 - (int)std::floor((my - top) / h);
  if (ViewFlipped()) x = RoomW(Editor::room) - 1 - x;
  return x >= 0 && y >= 0 && x < RoomW(Editor::room) && y < RoomH(Editor::room);
}

// The tool bar's rows at the top of the screen: tool i spans [i * w, (i + 1) * w).
double ToolBarHeight() { return std::max(18.0, 0.045 * std::min(Draw::screenWidth, Draw::screenHeight)); }

std::string autosaveWritten;  // the copy last written (or restored), to move when the level is named

// Writes the document with a first line naming the file it copies, "-" for an unnamed level. That
// line is what lets a later start find the right level, and it is taken off again on restoring.
void AutosaveNow() {
  std::string text = "@ editor autosave of " + (Editor::path.empty() ? std::string("-") : Editor::path) + "\n" +
                     Editor::doc.Text();
  std::string at = Editor::AutosavePath();
  Files::MakeDirectories(at.substr(0, at.find_last_of('/') + 1));
  // A failed write returns before the old copy is removed, so the last good copy survives.
  if (!Files::WriteTextAtomic(at, text)) return;
  // A new level named on saving, or a copy restored from elsewhere: the old copy goes.
  if (!autosaveWritten.empty() && autosaveWritten != at) std::remove(autosaveWritten.c_str());
  autosaveWritten = at;
}

// Removes two paths, as they can differ: after a new level is named, AutosavePath gives the new
// name's copy while autosaveWritten still points to the unnamed one.
void DropAutosave() {
  std::remove(Editor::AutosavePath().c_str());
  if (!autosaveWritten.empty()) std::remove(autosaveWritten.c_str());
  autosaveWritten.clear();
}

// The copy to offer when `file` is opened: its own; for a new level, the newest copy of any
// level (a crash is offered at the next start of the editor, whatever was being edited).
std::string AutosaveToOffer(const std::string& file) {
  std::string own = Editor::AutosavePathFor(file);
  if (Files::Exists(own)) return own;
  // Older versions kept one copy for all levels, its first line naming the level.
  std::string legacy = Files::userDir + "editor_autosave.txt", text, reason;
  // rfind with position 0 can match only at the start, so this is a prefix test. The newline in
  // the prefix keeps a path from matching a longer one that begins with it.
  if (Files::Exists(legacy) && LoadLevel::ReadFile(legacy, text, reason) &&
      text.rfind("@ editor autosave of " + (file.empty() ? std::string("-") : file) + "\n", 0) == 0)
    return legacy;
  // A named level is offered nothing but its own copy. Only an editor started without a file goes
  // on to look at the copies of other levels.
  if (!file.empty()) return "";
  std::string best;
  std::error_code ec;
  std::filesystem::file_time_type newest{};
  std::string dir = own.substr(0, own.find_last_of('/') + 1);
  for (const std::string& name : Files::List(dir)) {
    // Skips temporary files, which may be half written, and whatever does not end in .txt.
    if (Files::IsTempName(name) || name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
    auto t = std::filesystem::last_write_time(dir + name, ec);
    // A file whose time cannot be read, for example because it has just gone, is passed over
    // rather than ending the search.
    if (ec) continue;
    if (best.empty() || t > newest) best = dir + name, newest = t;
  }
  if (best.empty() && Files::Exists(legacy)) best = legacy;
  return best;
}

// The row numbers are shared with ChangeSetting and kSettingKeys, and the count of 6 is written
// out in ModalKeys and DrawOverlay. A new setting has to be added in all of them.
std::string SettingValue(int row) {
  const EditorDoc& d = Editor::doc;
  auto orDefault = [](const std::string& v) { return v.empty() ? Draw::_("Editor_Default") : v; };
  switch (row) {
    case 0: return orDefault(d.Header("custom_level_palette"));
    case 1: return orDefault(d.Header("custom_level_music"));
    case 2: return orDefault(d.Header("attempt_order"));
    case 3: return EditorDoc::Bool(d.Header("shed")) ? Draw::_("Editor_On") : Draw::_("Editor_Off");
    case 4: return EditorDoc::Bool(d.Header("inner_push")) ? Draw::_("Editor_On") : Draw::_("Editor_Off");
    case 5: return orDefault(d.Header("draw_style"));
  }
  return "";
}
const char* const kSettingKeys[] = {"Editor_Palette", "Editor_Music", "Editor_AttemptOrder",
                                    "Editor_Shed", "Editor_InnerPush", "Editor_DrawStyle"};

// Changes a header setting one step; the values cycle through what the format knows.
void ChangeSetting(int row, int dir) {
  // The whole step is one Edit, so each change of a setting can be undone and is checked by the
  // loader like any other edit.
  Editor::Edit([&](EditorDoc& d) {
    auto cycle = [&](const char* key, int low, int high) {
      std::string v = d.Header(key);
      // An empty header stands one place below the lowest value, which puts "default" into the
      // cycle. For music with range 0 to 12, default is -1: one step up gives 0, one step down
      // gives -2, which wraps to 12, and 12 plus one wraps to -1 and clears the header.
      int n = v.empty() ? low - 1 : EditorDoc::Int(v);
      n += dir;
      if (n > high) n = low - 1;
      if (n < low - 1) n = high;
      d.SetHeader(key, n < low ? "" : std::to_string(n));
    };
    static const char* const orders[] = {"", "push,enter,eat,possess", "enter,push,eat,possess",
                                         "push,eat,enter,possess", "eat,push,enter,possess",
                                         "possess,push,enter,eat"};
    static const char* const styles[] = {"", "tui", "grid", "oldstyle"};
    auto list = [&](const char* key, const char* const* values, int count) {
      std::string v = d.Header(key);
      // A value that is not in the list counts as entry 0, the default, so stepping from it gives
      // a known value.
      int at = 0;
      for (int i = 0; i < count; ++i)
        if (v == values[i]) at = i;
      // Adding count before the remainder keeps it from going negative when stepping back from 0:
      // (0 - 1 + 6) % 6 = 5.
      at = (at + dir + count) % count;
      d.SetHeader(key, values[at]);
    };
    switch (row) {
      case 0: cycle("custom_level_palette", 0, std::max(0, (int)Hub::palettes.size() - 1)); break;
      case 1: cycle("custom_level_music", 0, 12); break;
      case 2: list("attempt_order", orders, 6); break;
      // Switching off writes an empty value, not "0".
      case 3: d.SetHeader("shed", EditorDoc::Bool(d.Header("shed")) ? "" : "1"); break;
      case 4: d.SetHeader("inner_push", EditorDoc::Bool(d.Header("inner_push")) ? "" : "1"); break;
      case 5: list("draw_style", styles, 4); break;
    }
    return true;
  });
}

// A character typed this frame (letters, digits and a few signs), 0 for none.
char TypedChar() {
  bool shift = Shift();
  for (int k = (int)Key::A; k <= (int)Key::Z; ++k)
    if (Pressed((Key)k)) return (char)((shift ? 'A' : 'a') + (k - (int)Key::A));
  // Needs the digit keys to run from Num1 up with Num0 last. Num5 gives '1' + 4 = '5'.
  for (int k = (int)Key::Num1; k <= (int)Key::Num0; ++k)
    if (Pressed((Key)k)) return k == (int)Key::Num0 ? '0' : (char)('1' + (k - (int)Key::Num1));
  if (Pressed(Key::Space)) return ' ';
  if (Pressed(Key::Minus)) return shift ? '_' : '-';
  if (Pressed(Key::Period)) return shift ? '!' : '.';
  if (Pressed(Key::Comma)) return ',';
  if (Pressed(Key::Slash)) return shift ? '?' : '/';
  if (Pressed(Key::Apostrophe)) return '\'';
  return 0;
}

std::string NewLevelName() {
  // Takes the lowest free number: with level_1 and level_3 on disk it gives level_2.
  for (int i = 1;; ++i) {
    std::string name = "level_" + std::to_string(i);
    if (!Files::Exists(Editor::CustomLevelsDir() + name + ".txt")) return name;
  }
}

// What the loader or the document says against saving, in the player's language.
std::string ProblemText(const std::string& problem) {
  // These strings are matched word for word against what EditorDoc::SaveProblem returns, so a
  // change of wording there has to be made here as well. Text that matches nothing is shown
  // untranslated.
  if (problem == "no player") return Draw::_("Editor_NoPlayer");
  if (problem == "no room") return Draw::_("Editor_NoRoom");
  const std::string missing = "a reference shows room ";
  // Cuts the room number out from between the prefix and the first comma: "a reference shows room
  // 7, ..." gives "7".
  if (problem.rfind(missing, 0) == 0)
    return Format(Draw::_("Editor_MissingRoom"), {problem.substr(missing.size(), problem.find(',') - missing.size())});
  return problem;
}

void AdvanceSolve() {
  if (Editor::solveState != Editor::SolveState::Searching) return;
  Solver::Search& s = TheSearch();
  // Runs one slice of the search each editing frame, so the editor keeps responding while it
  // works. As long as the status is Running, only the position count shown on the status line
  // changes.
  Solver::Status st = s.Advance(0, 0.004);
  Solver::Result r = s.result();
  Editor::solvePositions = r.statesSeen;
  switch (st) {
    case Solver::Status::Running: return;
    case Solver::Status::Idle: Editor::solveState = Editor::SolveState::None; return;
    case Solver::Status::Solved:
      Editor::solveState = Editor::SolveState::Solved;
      // Taken out before Cancel below, so the moves no longer depend on the search.
      Editor::solution = r.solution;
      break;
    case Solver::Status::NoSolution: Editor::solveState = Editor::SolveState::NoSolution; break;
    case Solver::Status::PositionLimit:
    case Solver::Status::MemoryLimit: Editor::solveState = Editor::SolveState::OverBudget; break;
  }
  // Reached only when the search has ended. StartSolve left the world loaded under the real rules,
  // so it has to be rebuilt for editing.
  s.Cancel();
  Editor::Rebuild();  // back to the editor's view of the level
}

// Plays the found solution's keys in the play-test, one each time the world is at rest.
void AdvancePlayback() {
  if (playback.empty()) return;
  auto key = [](char c) {
    switch (c) {
      case 'U': return Key::Up;
      case 'D': return Key::Down;
      case 'L': return Key::Left;
      default: return Key::Right;
    }
  };
  // The frame after a press does nothing but release the key. Without the release, two equal moves
  // in a row would look like one long hold and the second would not register as a press.
  if (playbackHeld) {
    Input::SetKey(key(playback[playbackAt - 1]), false);
    playbackHeld = false;
    playbackT = 0;
    return;
  }
  playbackT += Time::deltaTime;
  bool busy = World::multiPlayerQueued || World::AnyBlockMoving;
  // A move is over only when the blocks that matter have stopped. Blocks with an inner level,
  // players and possessable blocks are looked at one by one besides the world's own flag.
  for (Block* b : World::blocks)
    if (b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable)) busy = true;
  // The timer restarts at each release, so moves are at least 0.12 s apart even when nothing has
  // to slide.
  if (busy || playbackT < 0.12f) return;
  // The end is noticed only after the last move has come to rest, so the "watching" line stays up
  // until then.
  if (playbackAt >= playback.size()) {
    playback.clear();
    return;
  }
  // Goes through the same input state as a real key, so the game plays the move by its usual path.
  // playbackAt moves on here, before the release.
  Input::SetKey(key(playback[playbackAt++]), true);
  playbackHeld = true;
}

// Acts at the cursor with the current tool. Two tools need more than one step: Move first picks a
// cell and then drops it, and Sign opens the text dialog.
void Place() {
  if (Editor::tool == Tool::Move) {
    // The first call picks, and only a cell that holds something can be picked. The second call
    // drops it and forgets the pick, whether or not the edit goes through.
    if (moveFromX < 0) {
      if (Editor::doc.BlockAt(Editor::room, Editor::cursorX, Editor::cursorY) ||
          Editor::doc.FloorAt(Editor::room, Editor::cursorX, Editor::cursorY)) {
        moveFromX = Editor::cursorX;
        moveFromY = Editor::cursorY;
      }
      return;
    }
    int fx = moveFromX, fy = moveFromY;
    moveFromX = moveFromY = -1;
    // Each cell is packed into one int: from (3, 4) becomes 3004, and Apply takes it apart again.
    // This holds only for y below 1000.
    Editor::Apply(Tool::Move, fx * 1000 + fy, Editor::cursorX * 1000 + Editor::cursorY);
    return;
  }
  if (Editor::tool == Tool::Sign) {
    textForSign = true;
    // The cell is remembered because the sign is placed when the text is confirmed, in a later
    // frame.
    textX = Editor::cursorX;
    textY = Editor::cursorY;
    EditorDoc::Node* f = Editor::doc.FloorAt(Editor::room, textX, textY);
    // An existing sign's text is loaded so that it can be changed. The size check covers a sign
    // node without a text field.
    textEntry = f && f->f[2] == "Info" && f->f.size() > 3 ? EditorDoc::DecodeSign(f->f[3]) : "";
    Editor::modal = Modal::Text;
    return;
  }
  Editor::Apply(Editor::tool, Editor::cursorX, Editor::cursorY);
}

void MoveCursor(int dx, int dy) {
  // Keeps the left key moving left on screen when the room is drawn mirrored. The sides for
  // resizing follow from this as well.
  if (ViewFlipped()) dx = -dx;
  if (Shift() || Ctrl()) {
    // Grow (Shift) or shrink (Ctrl) the room on that side.
    int side = dx < 0 ? 0 : dx > 0 ? 1 : dy < 0 ? 2 : 3;  // 2: the bottom (y = 0), 3: the top
    int by = Shift() ? 1 : -1;
    int r = Editor::room;
    // The cursor is moved only when the resize was accepted.
    if (Editor::Edit([&](EditorDoc& d) { return d.Resize(r, side, by); })) {
      // A column or row added or removed at 0 renumbers the cells after it, so the cursor shifts
      // by the same amount. Changes at the right or top leave the existing numbers alone.
      if (side == 0) Editor::cursorX += by;
      if (side == 2) Editor::cursorY += by;
      ClampCursor();
    }
    return;
  }
  Editor::cursorX += dx;
  Editor::cursorY += dy;
  ClampCursor();
}

// While a dialog is open it gets all the input, since Frame calls this in place of EditKeys and
// PointerInput.
void ModalKeys() {
  switch (Editor::modal) {
    case Modal::None: return;
    case Modal::LeaveUnsaved:
      if (Pressed(Key::Return) || Pressed(Key::KeypadEnter) || PadPressed(PadButton::A)) {
        Editor::modal = Modal::None;
        // Save may not finish at once: it can open the name dialog or the changed-on-disk
        // question. The flag tells those dialogs to close the editor once their own save has
        // succeeded.
        leaveAfterSave = true;
        if (Editor::Save() && Editor::modal == Modal::None) Editor::Close();
      } else if (Pressed(Key::L)) {
        Editor::modal = Modal::None;
        // Leaving without saving also gives up the autosave, otherwise the rejected work would be
        // offered at the next start.
        DropAutosave();
        Editor::Close();
      } else if (Pressed(Key::Escape) || PadPressed(PadButton::B)) {
        Editor::modal = Modal::None;
      }
      return;
    case Modal::DiskChanged:
      if (Pressed(Key::Return) || Pressed(Key::KeypadEnter) || PadPressed(PadButton::A)) {
        Editor::modal = Modal::None;
        // true skips the comparison with the disk that brought up this question.
        if (Editor::Save(true) && leaveAfterSave) Editor::Close();
      } else if (Pressed(Key::Escape) || PadPressed(PadButton::B)) {
        Editor::modal = Modal::None;
        leaveAfterSave = false;
      }
      return;
    case Modal::Autosave:
      if (Pressed(Key::Return) || Pressed(Key::KeypadEnter) || PadPressed(PadButton::A)) {
        Editor::modal = Modal::None;
        std::string text, reason;
        EditorDoc restored;
        std::string error;
        // If the copy cannot be read or parsed, the dialog closes and the open document stays as
        // it was. The copy is not deleted here.
        if (LoadLevel::ReadFile(Editor::offeredAutosave, text, reason) && restored.Parse(text, error)) {
          // The first header line names the file it was a copy of.
          std::string first = restored.header.empty() ? "" : restored.header[0];
          const std::string mark = "@ editor autosave of ";
          if (first.rfind(mark, 0) == 0) {
            std::string p = first.substr(mark.size());
            // The copy may belong to another file than the one opened, so the path follows the
            // copy. diskText stays unchanged: when that other file exists with different text,
            // Save asks before writing over it.
            Editor::path = p == "-" ? "" : p;
            // The marker line must not become part of the level, where the next save would write
            // it out.
            restored.header.erase(restored.header.begin());
          }
          Editor::doc = restored;
          autosaveWritten = Editor::offeredAutosave;  // the next edit writes it where it belongs
          Editor::undoStack.clear();
          Editor::redoStack.clear();
          // The restored text has not been written to the level's own file yet, so leaving has to
          // ask.
          Editor::dirty = true;
          Editor::room = Editor::doc.MainRoom();
          Editor::Rebuild();
        }
      } else if (Pressed(Key::Escape) || PadPressed(PadButton::B)) {
        Editor::modal = Modal::None;
        std::remove(Editor::offeredAutosave.c_str());
      }
      return;
    case Modal::RefList: {
      std::vector<int> ids = Editor::doc.RoomIds();
      int n = (int)ids.size();
      // An empty list closes the dialog at once, since the remainders and the clamp below need n
      // of at least 1.
      if (n == 0 || Pressed(Key::Escape) || PadPressed(PadButton::B)) {
        Editor::modal = Modal::None;
        return;
      }
      if (Repeating(Key::Up) || PadPressed(PadButton::DpadUp)) Editor::modalSelect = (Editor::modalSelect + n - 1) % n;
      if (Repeating(Key::Down) || PadPressed(PadButton::DpadDown)) Editor::modalSelect = (Editor::modalSelect + 1) % n;
      Editor::modalSelect = std::clamp(Editor::modalSelect, 0, n - 1);
      // Or pick it: a click on a box (or reference) in the room chooses the room it shows.
      bool picked = false;
      int px = 0, py = 0;
      // A finger acts on release and a mouse on press, the same choice that PointerInput makes.
      bool click = Controls::pointerIsFinger ? Controls::lmbReleased : Controls::lmbPressed;
      if (click && PointerCell(px, py)) {
        EditorDoc::Node* b = Editor::doc.BlockAt(Editor::room, px, py);
        // A node can be chosen when it shows a room: a reference, or a block that is not solid
        // (field 9). For both, field 2 is the room's id.
        if (b && (b->kind == EditorDoc::Kind::Ref || (b->kind == EditorDoc::Kind::Block && !EditorDoc::Bool(b->f[9]))))
          for (int i = 0; i < n; ++i)
            if (ids[(size_t)i] == EditorDoc::Int(b->f[2])) Editor::modalSelect = i, picked = true;
      }
      if (Shift() && (Pressed(Key::Return) || Pressed(Key::KeypadEnter))) {
        // Shift+Enter: the room the infinite enter of the reference under the cursor leads into.
        Editor::modal = Modal::None;
        // Local copies, as the edit runs a Rebuild that may clamp the editor's own cursor.
        int r = Editor::room, x = Editor::cursorX, y = Editor::cursorY, t = ids[(size_t)Editor::modalSelect];
        Editor::Edit([&](EditorDoc& d) { return d.SetInfEnterRoom(r, x, y, t); });
        return;
      }
      if (picked || Pressed(Key::Return) || Pressed(Key::KeypadEnter) || PadPressed(PadButton::A)) {
        Editor::refTarget = ids[(size_t)Editor::modalSelect];
        Editor::modal = Modal::None;
        Editor::tool = Tool::Ref;
        // A reference under the cursor is turned to the chosen room at once.
        int r = Editor::room, x = Editor::cursorX, y = Editor::cursorY, t = Editor::refTarget;
        // Edit's result is ignored: when nothing changes under the cursor, the choice still stands
        // for the references placed next.
        Editor::Edit([&](EditorDoc& d) { return d.SetRefTarget(r, x, y, t); });
      }
      return;
    }
    case Modal::Settings: {
      const int n = 6;
      if (Pressed(Key::Escape) || Pressed(Key::Return) || PadPressed(PadButton::B)) {
        Editor::modal = Modal::None;
        return;
      }
      if (Repeating(Key::Up) || PadPressed(PadButton::DpadUp)) Editor::modalSelect = (Editor::modalSelect + n - 1) % n;
      if (Repeating(Key::Down) || PadPressed(PadButton::DpadDown)) Editor::modalSelect = (Editor::modalSelect + 1) % n;
      if (Repeating(Key::Left) || PadPressed(PadButton::DpadLeft)) ChangeSetting(Editor::modalSelect, -1);
      if (Repeating(Key::Right) || PadPressed(PadButton::DpadRight)) ChangeSetting(Editor::modalSelect, 1);
      return;
    }
    case Modal::Text: {
      if (Pressed(Key::Escape)) {
        Editor::modal = Modal::None;
        leaveAfterSave = false;
        return;
      }
      // Tested with Repeating, so holding the key goes on deleting.
      if (Repeating(Key::Backspace) && !textEntry.empty()) {
        // One character back (whole UTF-8 sequences).
        do textEntry.pop_back();
        while (!textEntry.empty() && ((unsigned char)textEntry.back() & 0xC0) == 0x80);
      }
      if (Pressed(Key::Return) || Pressed(Key::KeypadEnter)) {
        Editor::modal = Modal::None;
        if (textForSign) {
          int r = Editor::room, x = textX, y = textY;
          std::string t = textEntry;
          Editor::Edit([&](EditorDoc& d) { return d.PlaceSign(r, x, y, t); });
        } else if (!textEntry.empty()) {
          // Only now does the level get a path. If the name belongs to an existing file, diskText
          // is still empty and differs from its text, so Save opens the changed-on-disk question
          // first. An empty entry saves nothing.
          Editor::path = Editor::CustomLevelsDir() + textEntry + ".txt";
          if (Editor::Save() && leaveAfterSave && Editor::modal == Modal::None) Editor::Close();
        }
        return;
      }
      char c = TypedChar();
      if (c && textEntry.size() < 200) {
        // A file name keeps to letters, digits, "-" and "_".
        bool nameChar = std::isalnum((unsigned char)c) || c == '-' || c == '_';
        // Signs accept every character that TypedChar gives. In a name, other characters are
        // dropped silently, so slashes and dots cannot turn it into another path.
        if (textForSign || nameChar) textEntry += c;
      }
      return;
    }
  }
}

// Several keys may act in one frame, in the order written here. Some of them open a dialog, start
// a play-test or close the editor, which is why Frame checks the state again before it handles the
// pointer.
void EditKeys() {
  if (Repeating(Key::Left) || PadPressed(PadButton::DpadLeft)) MoveCursor(-1, 0);
  if (Repeating(Key::Right) || PadPressed(PadButton::DpadRight)) MoveCursor(1, 0);
  if (Repeating(Key::Up) || PadPressed(PadButton::DpadUp)) MoveCursor(0, 1);
  if (Repeating(Key::Down) || PadPressed(PadButton::DpadDown)) MoveCursor(0, -1);
  for (int i = 0; i < 10; ++i) {
    Key k = i == 9 ? Key::Num0 : (Key)((int)Key::Num1 + i);
    if (Pressed(k)) {
      Editor::tool = (Tool)i;
      // Choosing a tool by number drops a half-finished move, so the old pick cannot be used later
      // by surprise.
      moveFromX = moveFromY = -1;
    }
  }
  if (PadPressed(PadButton::RightShoulder)) Editor::tool = (Tool)(((int)Editor::tool + 1) % (int)Tool::Count);
  if (PadPressed(PadButton::LeftShoulder))
    Editor::tool = (Tool)(((int)Editor::tool + (int)Tool::Count - 1) % (int)Tool::Count);
  // Read after the movement keys, so an arrow and an edit key pressed in the same frame act on the
  // new cell.
  int r = Editor::room, x = Editor::cursorX, y = Editor::cursorY;
  if (Pressed(Key::Return) || Pressed(Key::KeypadEnter) || Pressed(Key::Space) || PadPressed(PadButton::A)) Place();
  if (Pressed(Key::Delete) || Pressed(Key::Backspace) || PadPressed(PadButton::X)) Editor::Apply(Tool::Erase, x, y);
  // On a touch screen the on-screen undo, redo and leave buttons do the same.
  bool touch = Input::lastDeviceKind == 2;
  // Plain Z undoes, while Ctrl+Z redoes just as Y does.
  if ((Repeating(Key::Z) && !Ctrl()) || (touch && Controls::undoPressed)) Editor::Undo();
  if (Repeating(Key::Y) || (Ctrl() && Repeating(Key::Z)) || (touch && Controls::redoPressed)) Editor::Redo();
  if (touch && Controls::escapePressed) Editor::RequestLeave();
  if (Pressed(Key::P)) Editor::Edit([&](EditorDoc& d) { return d.TogglePlayer(r, x, y); });
  if (Pressed(Key::O)) Editor::Edit([&](EditorDoc& d) { return d.TogglePossessable(r, x, y); });
  if (Pressed(Key::F)) Editor::Edit([&](EditorDoc& d) { return d.ToggleFlip(r, x, y); });
  if (Pressed(Key::G)) Editor::Edit([&](EditorDoc& d) { return d.CyclePlayerOrder(r, x, y); });
  if (Pressed(Key::V)) Editor::Edit([&](EditorDoc& d) { return d.ToggleLocked(r, x, y); });
  // X and N switch a reference's infinite exit and enter; with Shift or Ctrl they raise or
  // lower its number.
  int by = Shift() ? 1 : Ctrl() ? -1 : 0;
  if (by == 0 && Pressed(Key::X)) Editor::Edit([&](EditorDoc& d) { return d.ToggleInfExit(r, x, y); });
  if (by == 0 && Pressed(Key::N)) Editor::Edit([&](EditorDoc& d) { return d.ToggleInfEnter(r, x, y); });
  if (by != 0 && Repeating(Key::X)) Editor::Edit([&](EditorDoc& d) { return d.ShiftInfNumber(r, x, y, false, by); });
  if (by != 0 && Repeating(Key::N)) Editor::Edit([&](EditorDoc& d) { return d.ShiftInfNumber(r, x, y, true, by); });
  if (Pressed(Key::D)) Editor::Edit([&](EditorDoc& d) { return d.ToggleFill(r, x, y); });
  if (Repeating(Key::U)) Editor::Edit([&](EditorDoc& d) { return d.ShiftZoom(r, Shift() ? -0.25f : 0.25f); });
  if (Pressed(Key::E)) Editor::Edit([&](EditorDoc& d) { return d.ToggleExit(r, x, y); });
  if (Pressed(Key::K)) {
    // The floors beyond the two targets, in turn: the extras' floors and a portal.
    static const char* const kinds[] = {"Break", "FastTravel", "Gallery", "DemoEnd", "Smile", "Show", "Portal"};
    const int n = 7;
    EditorDoc::Node* f = Editor::doc.FloorAt(r, x, y);
    // Without a floor, or with a kind that is not listed, at stays -1 and the cycle starts at the
    // first entry. After "Portal" (6) comes (6 + 1) % 7 = 0, "Break".
    int at = -1;
    for (int i = 0; f && i < n; ++i)
      if (f->f[2] == kinds[i]) at = i;
    int next = (at + 1) % n;
    // Only the portal carries an argument, the level it leads to. The L key then steps it through
    // the puzzles.
    std::string arg = next == n - 1 ? World::FirstLevelName : "";
    Editor::Edit([&](EditorDoc& d) { return d.PlaceFloor(r, x, y, kinds[next], arg); });
  }
  if (Pressed(Key::A)) Editor::Edit([&](EditorDoc& d) { return d.ToggleFloat(r, x, y); });
  if (Repeating(Key::W)) Editor::Edit([&](EditorDoc& d) { return d.CycleEffect(r, x, y, Shift() ? -1 : 1); });
  if (Repeating(Key::L)) {
    // The puzzle a portal leads to, through every puzzle the game knows.
    std::vector<std::string> names;
    for (auto& [name, data] : Hub::puzzleData) names.push_back(name);
    Editor::Edit([&](EditorDoc& d) { return d.CyclePortal(r, x, y, Shift() ? -1 : 1, names); });
  }
  // Ctrl+C changes the shade and plain C the hue, so the two must exclude each other or one press
  // would do both.
  if (Ctrl() && Pressed(Key::C)) Editor::Edit([&](EditorDoc& d) { return d.CycleShade(r, x, y); });
  else if (!Ctrl() && Repeating(Key::C)) Editor::Edit([&](EditorDoc& d) { return d.ShiftHue(r, x, y, Shift() ? -0.05f : 0.05f); });
  if (Pressed(Key::Tab) || Pressed(Key::PageDown) || PadPressed(PadButton::Y)) Editor::StepIn(x, y);
  if (Pressed(Key::Q) || Pressed(Key::PageUp) || PadPressed(PadButton::B)) Editor::StepOut();
  if (Pressed(Key::B)) {
    Editor::modal = Modal::RefList;
    std::vector<int> ids = Editor::doc.RoomIds();
    // Opens on the current target when it still exists, else on the first room.
    Editor::modalSelect = 0;
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == Editor::refTarget) Editor::modalSelect = (int)i;
  }
  if (Pressed(Key::I)) {
    // Picks the room the box under the cursor shows as the room new references show.
    EditorDoc::Node* b = Editor::doc.BlockAt(r, x, y);
    if (b && (b->kind == EditorDoc::Kind::Ref || (b->kind == EditorDoc::Kind::Block && !EditorDoc::Bool(b->f[9])))) {
      Editor::refTarget = EditorDoc::Int(b->f[2]);
      Editor::tool = Tool::Ref;
      Say(Format(Draw::_("Editor_Picked"), {std::to_string(Editor::refTarget)}));
    }
  }
  if (Pressed(Key::M)) {
    Editor::modal = Modal::Settings;
    Editor::modalSelect = 0;
  }
  if (Pressed(Key::T) || PadPressed(PadButton::Back)) Editor::StartPlayTest();
  if (Pressed(Key::H) || PadPressed(PadButton::RightStick)) Editor::StartSolve();
  if (Pressed(Key::J) && Editor::solveState == Editor::SolveState::Solved) {
    std::string moves = Editor::solution;
    Editor::StartPlayTest();
    // Set after StartPlayTest, which clears any playback. The moves only run while a play-test is
    // on, since Frame advances them there alone.
    playback = moves;
    playbackAt = 0;
    playbackT = 0;
  }
  if (Pressed(Key::F2) || (Ctrl() && Pressed(Key::S))) Editor::Save();
  if (Pressed(Key::Escape) || PadPressed(PadButton::Start)) Editor::RequestLeave();
}

void PointerInput() {
  // The tool bar takes clicks and taps on its row.
  bool click = Controls::pointerIsFinger ? Controls::lmbReleased : Controls::lmbPressed;
  double bar = ToolBarHeight();
  float my = (float)Platform::ScreenHeight() - Controls::mouseY;
  if (click && my < bar) {
    // Uses the same equal widths as the drawn bar: with ten tools on a screen 1000 wide, x = 250
    // gives index 2. The range check covers a pointer beyond either edge.
    int i = (int)(Controls::mouseX / (Draw::screenWidth / (double)Tool::Count));
    if (i >= 0 && i < (int)Tool::Count) {
      Editor::tool = (Tool)i;
      moveFromX = moveFromY = -1;
    }
    // A click on the bar must not go on to the cell that may lie beneath it.
    return;
  }
  int x = 0, y = 0;
  bool in = PointerCell(x, y);
  if (Controls::scrollY > 0 && in) Editor::StepIn(x, y);
  if (Controls::scrollY < 0) Editor::StepOut();
  if (!in) {
    // Leaving the room with the button down keeps the stroke alive. On coming back, painting
    // resumes from the last cell inside.
    if (!Controls::lmb) dragging = false;
    return;
  }
  // The controls forget the last pointer place within their own update: keep ours.
  static float lastX = -1, lastY = -1;
  bool moved = Controls::mouseX != lastX || Controls::mouseY != lastY;
  lastX = Controls::mouseX;
  lastY = Controls::mouseY;
  // A resting pointer leaves the cursor alone. Otherwise it would pull the cursor back each frame
  // and the arrow keys would seem dead.
  if (moved || click) {
    Editor::cursorX = x;
    Editor::cursorY = y;
  }
  // With the pointer, Move is one drag: the press picks the cell and the release drops it there,
  // unlike the two separate steps that Place uses for keys.
  if (Editor::tool == Tool::Move) {
    if (Controls::lmbPressed) {
      moveFromX = x;
      moveFromY = y;
    }
    if (Controls::lmbReleased && moveFromX >= 0) {
      int fx = moveFromX, fy = moveFromY;
      moveFromX = moveFromY = -1;
      Editor::Apply(Tool::Move, fx * 1000 + fy, x * 1000 + y);
    }
  } else if (click) {
    Place();
    // Signs open a dialog and a finger's click comes on release, so neither starts a painting
    // stroke.
    dragging = Editor::tool != Tool::Sign && !Controls::pointerIsFinger;
    dragX = x;
    dragY = y;
  } else if (dragging && Controls::lmb && (x != dragX || y != dragY)) {
    // Click and drag paints: each new cell the pointer crosses, one undo step each. A quick
    // stroke may leap cells between two frames: the cells on the line between are painted too.
    int fx = dragX, fy = dragY;
    // The longer of the two distances, so consecutive cells touch. It is at least 1 here because
    // the cell has changed, which keeps the division below valid. From (2, 3) to (5, 4) it is 3
    // and the cells are (3, 3), (4, 4) and (5, 4).
    int steps = std::max(std::abs(x - fx), std::abs(y - fy));
    for (int i = 1; i <= steps; ++i) {
      int cx = fx + (int)std::lround((double)(x - fx) * i / steps);
      int cy = fy + (int)std::lround((double)(y - fy) * i / steps);
      Editor::Apply(Editor::tool, cx, cy);
    }
    dragX = x;
    dragY = y;
  }
  if (!Controls::lmb) dragging = false;
  // The right button erases on the press and, while held, whenever the pointer moves.
  if (Controls::rmbPressed || (Controls::rmb && moved)) Editor::Apply(Tool::Erase, x, y);
}

}  // namespace

// The clamp keeps an out-of-range value, such as Tool::Count itself, inside the table.
const char* Editor::ToolName(Tool t) { return kToolNames[std::clamp((int)t, 0, (int)Tool::Count - 1)]; }

std::string Editor::CustomLevelsDir() { return Files::userDir + "custom_levels/"; }
std::string Editor::AutosavePath() { return AutosavePathFor(path); }

// Gives the same copy path for the same file, however its path is spelled relative to the current
// directory. "my level.txt" becomes "my_level_" plus eight hex digits and ".txt".
std::string Editor::AutosavePathFor(const std::string& file) {
  std::string dir = Files::userDir + "editor_autosave/";
  if (file.empty()) return dir + "new_level.txt";
  // The file's name, and a hash of its whole path: two levels of one name in two folders
  // keep a copy each.
  std::error_code ec;
  std::string full = std::filesystem::absolute(file, ec).lexically_normal().string();
  // If the absolute path cannot be found, the path as given is hashed instead.
  if (ec) full = file;
  // Without a slash, npos + 1 wraps to 0 and the whole string is the name.
  std::string base = file.substr(file.find_last_of('/') + 1);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
  std::string name;
  for (char c : base) name += std::isalnum((unsigned char)c) || c == '-' || c == '_' ? c : '_';
  // Long names are cut. The hash covers the full path, so two names alike in their first 60
  // characters still get different endings.
  if (name.size() > 60) name.resize(60);
  uint32_t h = 2166136261u;
  // The 32-bit FNV-1a hash, which relies on unsigned wrap-around. The cast to uint8_t stops bytes
  // above 127 from being sign-extended where char is signed.
  for (char c : full) h = (h ^ (uint8_t)c) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return dir + name + "_" + hex + ".txt";
}

void Editor::Open(const std::string& file, bool fromGame) {
  active = true;
  // Forgets the copy of the level edited before, otherwise the first autosave of this one would
  // delete it as an outdated path.
  autosaveWritten.clear();
  playTesting = false;
  exitToGame = fromGame;
  quitRequested = false;
  modal = Modal::None;
  undoStack.clear();
  redoStack.clear();
  dirty = false;
  path = file;
  diskText.clear();
  message.clear();
  solveState = SolveState::None;
  solution.clear();
  tool = Tool::Wall;
  refTarget = 0;
  playback.clear();
  doc = EditorDoc::NewLevel();
  std::string text, reason, error;
  if (!file.empty() && Files::Exists(file)) {
    if (!LoadLevel::ReadFile(file, text, reason)) {
      Say(file + ": " + reason);
    } else if (!doc.Parse(text, error)) {
      // diskText stays empty here, so saving the new level to this path later finds different text
      // on disk and asks first.
      Say(file + ":" + error);
      doc = EditorDoc::NewLevel();
    } else {
      diskText = text;
    }
  }
  room = doc.MainRoom();
  cursorX = cursorY = 1;
  ClampCursor();
  refTarget = room;
  // Set before Rebuild, which carries the current mirroring through the load.
  World::InspectFlipH = false;
  Rebuild();
  // Rebuild has just run the real loader, which can refuse text that the document parser accepted.
  if (!loadError.empty()) {
    // A file the game cannot load is not edited (nor overwritten): a new level instead.
    std::string why = file + ": " + loadError;
    doc = EditorDoc::NewLevel();
    // Without a path, Save asks for a new name and the refused file stays untouched.
    path.clear();
    diskText.clear();
    room = doc.MainRoom();
    Rebuild();
    Say(why);
  }
  offeredAutosave = AutosaveToOffer(path);
  if (!offeredAutosave.empty()) modal = Modal::Autosave;
  // Keys that are down now count as already held, so the key that opened the editor does not also
  // act in it.
  for (size_t k = 0; k < lastKeys.size(); ++k) lastKeys[k] = Input::keyHeld[k];
}

void Editor::OpenFromMenu() {
  std::string file;
  // Opened while a custom level is being played, the editor starts on that level's file. From
  // elsewhere it starts on a new level.
  if (World::currentLevelName == "custom_level" && !World::lastLoadedCustomLevelPath.empty())
    file = World::lastLoadedCustomLevelPath;
  PauseMenu::Menu = PauseMenu::M::Pause;
  World::State = World::WS::Playing;
  Open(file, true);
}

// Neither saves nor asks, and leaves the autosave alone. Callers must have settled unsaved work
// before, as RequestLeave and the dialogs do.
void Editor::Close() {
  active = false;
  playTesting = false;
  modal = Modal::None;
  TheSearch().Cancel();
  solveState = SolveState::None;
  World::ResetInspect();
  EditView(false);
  if (exitToGame) {
    World::State = World::WS::Playing;
    World::GoToHub();
  } else {
    quitRequested = true;
  }
}

void Editor::Rebuild() { Rebuild(false); }

// Reloads the world from the document. With realRules false, empty rooms are kept and the normal
// drawing style is used, for editing. With true, the level loads as the game would play it, for
// the solver and the play-test. Problems end up in loadError, which Edit, Open and Save read
// afterwards.
void Editor::Rebuild(bool realRules) {
  bool flip = World::InspectFlipH;
  World::currentLevelName = "custom_level";
  World::lastLoadedCustomLevelPath = path;
  loadError.clear();
  const bool captureWas = Log::capture;
  // Capturing is switched on for the load so that errors which are only logged can be found. The
  // earlier setting is put back further down.
  Log::capture = true;
  LoadLevel::keepEmptyRooms = !realRules;
  size_t logged = Log::captured.size();
  try {
    LoadLevel::Load(doc.Text());
  } catch (const std::exception& e) {
    loadError = e.what();
  }
  // Reset even after an exception, since the flag is global and would otherwise affect levels
  // loaded by the game itself.
  LoadLevel::keepEmptyRooms = false;
  // An error the loader only logs (an unsupported version sends it to the hub) counts too.
  for (size_t i = logged; i < Log::captured.size() && loadError.empty(); ++i)
    if (Log::captured[i].level == 2) loadError = Log::captured[i].text;
  // Set a second time because the loader may have changed it. A different name would also look to
  // Frame as if the player had left the level during a play-test.
  World::currentLevelName = "custom_level";
  // The cells are edited in the normal drawing; the level's own style is for playing it.
  if (!realRules) Draw::DrawStyle = Draw::DS::NORMAL;
  // Follows playTesting, so StopPlayTest clears that flag before rebuilding, while StartPlayTest,
  // which sets it only afterwards, switches the view itself.
  EditView(!playTesting);
  if (!captureWas) Log::captured.resize(std::min(logged, Log::captured.size()));  // kept only to be read here
  Log::capture = captureWas;
  World::State = World::WS::Playing;
  World::Transitioning = false;  // a level change the game had under way is over
  World::PostInitializingT = std::max(World::PostInitializingT, World::initFadeLength);
  // An undo or an erase may have removed the room being edited. The main room takes its place.
  if (!doc.Room(room)) room = doc.MainRoom();
  // The inspected block is looked up again by room id after each load, as the world has just been
  // loaded anew. Pointers to blocks or levels should not be kept across a Rebuild.
  auto it = LoadLevel::levelIDs.find(room);
  World::InspectBlock = it != LoadLevel::levelIDs.end() ? it->second->GetExitBlock() : nullptr;
  World::InspectFlipH = flip;
  Draw::ResetCameraOffset();
  ClampCursor();
}

// The way for a change to enter the document with undo, loader check and autosave. The callback
// returns whether it changed anything. On false nothing is restored, so a callback must leave the
// document untouched in that case.
bool Editor::Edit(const std::function<bool(EditorDoc&)>& change) {
  EditorDoc before = doc;
  if (!change(doc)) return false;
  undoStack.push_back(std::move(before));
  redoStack.clear();
  dirty = true;
  Rebuild();
  if (!loadError.empty()) {
    // The loader refuses the result: take the edit back and say why.
    std::string why = loadError;
    // The second Rebuild brings the world back in line with the old document and clears loadError.
    // That is why the reason is copied first.
    doc = undoStack.back();
    undoStack.pop_back();
    Rebuild();
    Say(Format(Draw::_("Editor_LoadError"), {why}));
    return false;
  }
  // A finished result belongs to the level before the edit and is dropped, so J cannot play moves
  // found for another layout.
  if (solveState != SolveState::Searching) solveState = SolveState::None;
  AutosaveNow();
  return true;
}

// Carries out one tool on one cell of the current room as one undo step. Returns false when the
// document did not change or the loader refused it.
bool Editor::Apply(Tool t, int x, int y) {
  int r = room;
  switch (t) {
    case Tool::Wall: return Edit([&](EditorDoc& d) { return d.PlaceWall(r, x, y); });
    case Tool::Box: return Edit([&](EditorDoc& d) { return d.PlaceBox(r, x, y, 0, 0, 0.1f, 0.8f, 1.0f); });
    case Tool::Room:
      return Edit([&](EditorDoc& d) {
        if (!d.PlaceBox(r, x, y, 5, 5, 0.6f, 0.8f, 1.0f)) return false;
        // The new room comes framed by walls with a door in the middle of each side (a
        // room closed all round would be as solid as a wall).
        int id = EditorDoc::Int(d.BlockAt(r, x, y)->f[2]);
        for (int i = 0; i < 5; ++i)
          for (int j = 0; j < 5; ++j)
            if ((i == 0 || j == 0 || i == 4 || j == 4) && i != 2 && j != 2) d.PlaceWall(id, i, j);
        return true;
      });
    case Tool::Player: return Edit([&](EditorDoc& d) { return d.PlacePlayer(r, x, y); });
    case Tool::Ref: {
      // The target room may have been erased since it was picked. DrawOverlay shows the same
      // fallback beside the cursor.
      int target = doc.Room(refTarget) ? refTarget : doc.MainRoom();
      return Edit([&](EditorDoc& d) { return d.PlaceRef(r, x, y, target); });
    }
    case Tool::Target: return Edit([&](EditorDoc& d) { return d.PlaceFloor(r, x, y, "Button"); });
    case Tool::PlayerTarget: return Edit([&](EditorDoc& d) { return d.PlaceFloor(r, x, y, "PlayerButton"); });
    case Tool::Sign: return Edit([&](EditorDoc& d) { return d.PlaceSign(r, x, y, "?"); });
    case Tool::Erase: return Edit([&](EditorDoc& d) { return d.Erase(r, x, y); });
    case Tool::Move:
      // x and y carry the cells as 1000 * x + y (from, to).
      return Edit([&](EditorDoc& d) { return d.Move(r, x / 1000, x % 1000, y / 1000, y % 1000); });
    case Tool::Count: break;
  }
  return false;
}

void Editor::Undo() {
  if (undoStack.empty()) return;
  // The current document moves to the other stack before it is replaced, so Redo can bring it
  // back. Redo mirrors this, and neither goes through Edit, which would clear the redo stack.
  redoStack.push_back(doc);
  doc = undoStack.back();
  undoStack.pop_back();
  // Marked unsaved even if this step returns to the text on disk, as no comparison is made.
  dirty = true;
  Rebuild();
  AutosaveNow();
}

void Editor::Redo() {
  if (redoStack.empty()) return;
  undoStack.push_back(doc);
  doc = redoStack.back();
  redoStack.pop_back();
  dirty = true;
  Rebuild();
  AutosaveNow();
}

void Editor::StepIn(int x, int y) {
  if (!World::InspectBlock || !World::InspectBlock->SubLevel) return;
  Level* L = World::InspectBlock->SubLevel;
  Block* b = L->GetBlock(x, y);
  // Refuses empty cells, blocks without an inner level, and rooms filled solid, where there is
  // nothing to edit.
  if (!b || !b->SubLevel || b->SubLevel->FilledWithWalls) return;
  int id = IdOf(b->SubLevel);
  if (id < 0) return;
  // The inspected block and the room id describe the same place in two forms, so they change
  // together here and in StepOut. No reload is needed because the document stays the same.
  World::PushInspect(b);
  room = id;
  // Starts in the middle: in a room 5 wide, column 2.
  cursorX = RoomW(id) / 2;
  cursorY = RoomH(id) / 2;
  ClampCursor();
}

void Editor::StepOut() {
  Block* from = World::InspectBlock;
  if (!from) return;
  if (!from->OuterLevel) {
    // Outside every room: the main room is the way back in.
    if (room != doc.MainRoom()) {
      room = doc.MainRoom();
      // The room changed without a block to step through, so Rebuild finds the inspected block for
      // the main room.
      Rebuild();
    }
    return;
  }
  // Remembered before leaving, so the cursor lands on the box just stepped out of.
  int fromX = from->xpos, fromY = from->ypos;
  int id = IdOf(from->OuterLevel);
  if (id < 0) return;
  World::PopInspect();
  room = id;
  cursorX = fromX;
  cursorY = fromY;
  ClampCursor();
}

void Editor::StartPlayTest() {
  if (playTesting) return;
  std::string problem = doc.SaveProblem();
  // Only these two stop a play-test. Other save problems still allow trying the level out.
  if (problem == "no player" || problem == "no room") {
    Say(Format(Draw::_("Editor_CannotPlay"), {ProblemText(problem)}));
    return;
  }
  // Saved before the load below, which may move the room or clamp the cursor.
  savedRoom = room;
  savedX = cursorX;
  savedY = cursorY;
  savedFlip = World::InspectFlipH;
  TheSearch().Cancel();
  if (solveState == SolveState::Searching) solveState = SolveState::None;
  // Loads from the document, not the file, so unsaved edits are part of the test.
  Rebuild(true);
  World::ResetInspect();
  Draw::ResetCameraOffset();
  playTesting = true;
  EditView(false);
  playback.clear();
  Say(Draw::_("Editor_PlayTest"));
}

void Editor::StopPlayTest() {
  if (!playTesting) return;
  // A playback key may still be down, and nothing would release it once playback is cleared. All
  // four directions are let go, so there is no need to know which one it was.
  if (playbackHeld && playbackAt > 0) {
    Input::SetKey(Key::Up, false);
    Input::SetKey(Key::Down, false);
    Input::SetKey(Key::Left, false);
    Input::SetKey(Key::Right, false);
  }
  playback.clear();
  playbackHeld = false;
  playTesting = false;
  // Room, cursor and mirroring are put back before Rebuild, which uses them to choose the
  // inspected block and to clamp the cursor.
  room = savedRoom;
  cursorX = savedX;
  cursorY = savedY;
  World::InspectFlipH = savedFlip;
  World::State = World::WS::Playing;
  Rebuild();
  message.clear();
}

void Editor::PlayTestWon() {
  // Read before StopPlayTest reloads the level. The message comes after it, because StopPlayTest
  // clears the message.
  int moves = World::MoveCount;
  StopPlayTest();
  Say(Format(Draw::_("Editor_PlayTestWon"), {std::to_string(moves)}));
}

void Editor::StartSolve() {
  std::string problem = doc.SaveProblem();
  if (problem == "no player" || problem == "no room") {
    Say(Format(Draw::_("Editor_CannotPlay"), {ProblemText(problem)}));
    return;
  }
  // The search starts from the level as written, on the real rules.
  Rebuild(true);
  Solver::Limits limits;
  // Uses the hint system's limits, so a search here gives up at the same size as one made for a
  // hint. Reaching either limit shows as OverBudget.
  limits.maxPositions = Hint::maxPositions;
  limits.maxBytes = Hint::maxBytes;
  TheSearch().Begin(limits);
  solveState = SolveState::Searching;
  solvePositions = 0;
  solution.clear();
  message.clear();
}

// Returns true only when the file was written. False means either a refusal with a message or a
// dialog left open whose own handler calls Save again, so callers that want to close must look at
// the result.
bool Editor::Save(bool overwriteChanged) {
  std::string problem = doc.SaveProblem();
  // The document's own complaint comes first. loadError still holds the verdict of the last
  // Rebuild.
  if (problem.empty() && !loadError.empty()) problem = loadError;
  if (!problem.empty()) {
    Say(Format(Draw::_("Editor_CannotSave"), {ProblemText(problem)}));
    // A refused save cancels the wish to leave, so the editor does not close on a later, unrelated
    // save.
    leaveAfterSave = false;
    return false;
  }
  if (path.empty()) {
    // A new level is named first.
    textForSign = false;
    textEntry = NewLevelName();
    modal = Modal::Text;
    return false;
  }
  if (!overwriteChanged && Files::Exists(path)) {
    std::string now, reason;
    // Compares whole texts rather than file times, so a file touched without a change raises no
    // question.
    if (LoadLevel::ReadFile(path, now, reason) && now != diskText) {
      modal = Modal::DiskChanged;
      return false;
    }
  }
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  if (!dir.empty()) Files::MakeDirectories(dir);
  std::string text = doc.Text();
  if (!Files::WriteTextAtomic(path, text)) {
    Say(Format(Draw::_("Editor_CannotSave"), {path}));
    leaveAfterSave = false;
    return false;
  }
  // The file now holds exactly this text, which becomes the base for the next comparison.
  diskText = text;
  dirty = false;
  DropAutosave();
  Say(Format(Draw::_("Editor_Saved"), {path}));
  return true;
}

void Editor::RequestLeave() {
  if (dirty) {
    modal = Modal::LeaveUnsaved;
    return;
  }
  DropAutosave();
  Close();
}

// Called once per frame. True means that the editor took the frame, and false leaves it to the
// game: when the editor is closed, and while a play-test is running.
bool Editor::Frame() {
  if (!active) return false;
  UpdateRepeat();
  bool took = true;
  if (playTesting) {
    // T comes back to editing, exactly where it was left; the game plays everything else.
    // Leaving the level from the pause menu comes back too.
    bool left = World::currentLevelName != "custom_level";
    if (Pressed(Key::F5)) {
      // Reloading plays the level being edited from its start, not the file on disk.
      Rebuild(true);
      World::ResetInspect();
      Draw::ResetCameraOffset();
      // This path returns early, so the keys are copied here. Without it, a held F5 would count as
      // pressed in every frame and restart the level again and again.
      for (size_t k = 0; k < lastKeys.size(); ++k) lastKeys[k] = Input::keyHeld[k];
      return true;
    }
    // Back on the pad counts only while playing, so it can do its usual work in the menus.
    if (left || Pressed(Key::T) || (World::State == World::WS::Playing && PadPressed(PadButton::Back))) {
      StopPlayTest();
    } else {
      AdvancePlayback();
      // The game reads the keys itself in this frame, including the one AdvancePlayback may just
      // have set.
      took = false;
    }
  } else {
    messageT += Time::deltaTime;
    if (modal != Modal::None) ModalKeys();
    else {
      EditKeys();
      // EditKeys may have closed the editor, started a play-test or opened a dialog in this very
      // frame. The pointer must not then act on a state that is gone.
      if (active && !playTesting && modal == Modal::None) PointerInput();
    }
    AdvanceSolve();
    Particle::Update();
    Draw::Update(true);
  }
  // Last, after everything that asks about presses, so the next frame compares with this one.
  for (size_t k = 0; k < lastKeys.size(); ++k) lastKeys[k] = Input::keyHeld[k];
  for (size_t k = 0; k < lastPad.size(); ++k) lastPad[k] = Input::padHeld[k];
  return took;
}

// One line of state: tool, room, cursor x and y, and 1 for unsaved. A fresh level with room 0 and
// the cursor at (1, 1) gives "editor wall 0 1 1 0".
std::string Editor::DumpLine() {
  return std::string("editor ") + ToolName(tool) + " " + std::to_string(room) + " " + std::to_string(cursorX) + " " +
         std::to_string(cursorY) + " " + (dirty ? "1" : "0");
}

// ---------------------------------------------------------------------------------------
// Drawing, over the scene.

namespace {

void Panel(double x, double y, double w, double h, float alpha = 0.72f) {
  // Drawing works through a current rectangle, which each texture or text call then fills. It has
  // to be set anew before each one.
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, alpha});
}

// The four strips lie inside the rectangle, so the frame does not spill into neighbouring cells.
void Outline(double l, double t, double w, double h, float thick, Color c) {
  Draw::SetDrawRect(l, t, w, thick);
  Draw::DrawTexture(Textures::FullWhiteTex, c);
  Draw::SetDrawRect(l, t + h - thick, w, thick);
  Draw::DrawTexture(Textures::FullWhiteTex, c);
  Draw::SetDrawRect(l, t, thick, h);
  Draw::DrawTexture(Textures::FullWhiteTex, c);
  Draw::SetDrawRect(l + w - thick, t, thick, h);
  Draw::DrawTexture(Textures::FullWhiteTex, c);
}

void Text(const std::string& s, double x, double y, double w, double h, int size,
          Draw::TextAnchor a = Draw::TextAnchor::MiddleLeft, Color c = Color{1, 1, 1, 0.95f}) {
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawText(s, c, a, size);
}

// Describes block and floor of a cell in the player's language, joined by " · ". An empty cell
// gives an empty string. The field numbers differ by kind of node, so they must follow the layout
// that EditorDoc uses.
std::string CellWords(int x, int y) {
  EditorDoc::Node* b = Editor::doc.BlockAt(Editor::room, x, y);
  EditorDoc::Node* f = Editor::doc.FloorAt(Editor::room, x, y);
  std::string s;
  if (b) {
    switch (b->kind) {
      case EditorDoc::Kind::Wall: s = Draw::_("Editor_Wall"); break;
      case EditorDoc::Kind::Block:
        s = EditorDoc::Bool(b->f[9]) ? Draw::_("Editor_Box")
                                     : Draw::_("Editor_Room") + " " + b->f[2];
        break;
      case EditorDoc::Kind::Ref: s = Draw::_("Editor_Ref") + " → " + b->f[2]; break;
      case EditorDoc::Kind::Floor: break;
      default: break;
    }
    // The player flag is field 2 of a wall, 10 of a block and 9 of a reference.
    size_t playerField = b->kind == EditorDoc::Kind::Wall ? 2 : b->kind == EditorDoc::Kind::Block ? 10 : 9;
    if (EditorDoc::Bool(b->f[playerField])) s += " · " + Draw::_("Editor_Player");
    if (b->kind == EditorDoc::Kind::Ref) {
      // On a reference, fields 4 and 5 hold the infinite exit's flag and number, and 6 and 7 the
      // same for the infinite enter.
      if (EditorDoc::Bool(b->f[4])) s += " · " + Format(Draw::_("Editor_InfExit"), {b->f[5]});
      if (EditorDoc::Bool(b->f[6])) s += " · " + Format(Draw::_("Editor_InfEnter"), {b->f[7]});
    }
    // Field 9 marks a solid block and fields 3 and 4 its size. A solid 5 by 5 block was a room and
    // gets the extra word, while a plain box does not.
    if (b->kind == EditorDoc::Kind::Block && EditorDoc::Bool(b->f[9]) &&
        (EditorDoc::Int(b->f[3]) > 1 || EditorDoc::Int(b->f[4]) > 1))
      s += " · " + Draw::_("Editor_Filled");  // a room filled in (a solid box says "box" already)
    if (b->kind != EditorDoc::Kind::Wall) {
      // The effect is one field further along in a block than in a reference.
      int effect = EditorDoc::Int(b->f[b->kind == EditorDoc::Kind::Block ? 15 : 14]);
      if (effect != 0) s += " · " + Format(Draw::_("Editor_Effect"), {std::to_string(effect)});
    }
  }
  if (f) {
    if (!s.empty()) s += " · ";
    s += f->f[2] == "Button" ? Draw::_("Editor_Target")
         : f->f[2] == "PlayerButton" ? Draw::_("Editor_PlayerTarget")
         : f->f[2] == "Info" ? Draw::_("Editor_Sign") + " \"" + EditorDoc::DecodeSign(f->f.size() > 3 ? f->f[3] : "") + "\""
         : f->f[2] == "Portal" ? Format(Draw::_("Editor_PortalTo"), {f->f.size() > 3 ? f->f[3] : ""})
                             : f->f[2];
  }
  return s;
}

}  // namespace

void Editor::DrawOverlay() {
  if (!active) return;
  double W = Draw::screenWidth, H = Draw::screenHeight;
  double m = std::min(W, H);
  int size = (int)std::max(11.0, 0.024 * m);
  if (playTesting) {
    Panel(0, 0, W, size * 1.8, 0.5f);
    std::string line = Draw::_("Editor_PlayTest");
    if (!playback.empty()) line += " · " + Format(Draw::_("Editor_Watching"), {std::to_string(playbackAt), std::to_string(playback.size())});
    Text(line, 0, 0, W, size * 1.8, size, Draw::TextAnchor::MiddleCenter);
    return;
  }

  // The room's cells: a faint grid, the hovered cell and the cursor.
  double left, top, cw, ch;
  // The rectangle comes from the last picture drawn, so the grid is left out while the camera is
  // moving.
  if (RoomRect(left, top, cw, ch) && !Draw::cameraMoving) {
    int w = RoomW(room), h = RoomH(room);
    Color grid{0.5f, 0.5f, 0.5f, 0.18f};
    for (int i = 0; i <= w; ++i) {
      // Lines are one pixel wide and set back by half, so that they sit centred on the cell edges.
      // w cells need w + 1 of them.
      Draw::SetDrawRect(left + i * cw - 0.5, top, 1, h * ch);
      Draw::DrawTexture(Textures::FullWhiteTex, grid);
    }
    for (int j = 0; j <= h; ++j) {
      Draw::SetDrawRect(left, top + j * ch - 0.5, w * cw, 1);
      Draw::DrawTexture(Textures::FullWhiteTex, grid);
    }
    if (moveFromX >= 0) {
      double l, t, a, b;
      if (CellRect(moveFromX, moveFromY, l, t, a, b)) Outline(l, t, a, b, 3, Color{0.2f, 0.45f, 0.5f, 0.9f});
    }
    double l, t, a, b;
    if (CellRect(cursorX, cursorY, l, t, a, b)) {
      // Swings between 0.5 and 1, on the same clock that times messages.
      float pulse = 0.75f + 0.25f * std::sin(messageT * 6);
      Outline(l, t, a, b, std::max(2.0f, (float)(a * 0.06)), Color{0.5f, 0.5f, 0.25f, pulse});
      // What a click does here: the tool, and what it would take away or move.
      std::string what = Draw::_(kToolKeys[(int)tool]);
      if (tool == Tool::Ref) what += " → " + std::to_string(doc.Room(refTarget) ? refTarget : doc.MainRoom());
      std::string there = CellWords(cursorX, cursorY);
      // Names what is in the cell only when the tool would take it: Erase, or Move before anything
      // has been picked.
      if ((tool == Tool::Erase || (tool == Tool::Move && moveFromX < 0)) && !there.empty()) what += ": " + there;
      // As wide as its words, kept on the screen.
      PlatformText measure;
      measure.text = what;
      // The size is rounded down as in the Text call below, so that the measured width fits what
      // is drawn.
      measure.size = (float)(int)(size * 0.85);
      double hw = std::min(W, std::max(a, (double)Platform::MeasureText(measure) + 12));
      // Pushes the label left when it would run off the screen: with W = 1000 and a label 200
      // wide, a cell at 900 puts it at 800.
      double hl = std::clamp(l, 0.0, std::max(0.0, W - hw));
      Panel(hl, t + b, hw, size * 1.5, 0.6f);
      Text(what, hl + 4, t + b, hw - 4, size * 1.5, (int)(size * 0.85));
    }
  }

  // The tool bar, every tool with its key.
  double bar = ToolBarHeight();
  Panel(0, 0, W, bar);
  // Must match the width that PointerInput divides by, or clicks would choose a neighbouring tool.
  double tw = W / (double)Tool::Count;
  for (int i = 0; i < (int)Tool::Count; ++i) {
    if (i == (int)tool) {
      Draw::SetDrawRect(i * tw, 0, tw, bar);
      Draw::DrawTexture(Textures::FullWhiteTex, Color{0.5f, 0.5f, 0.5f, 0.35f});
    }
    // The label shows the key, so the tenth tool reads 0.
    std::string label = std::to_string((i + 1) % 10) + " " + Draw::_(kToolKeys[i]);
    Text(label, i * tw, 0, tw, bar, (int)(bar * 0.42), Draw::TextAnchor::MiddleCenter);
  }

  // The way back out, always shown while inside a box.
  int parent = -1;
  if (World::InspectBlock && World::InspectBlock->OuterLevel) parent = IdOf(World::InspectBlock->OuterLevel);
  std::string out = room != doc.MainRoom() || parent >= 0
                        ? Format(Draw::_("Editor_Out"), {std::to_string(parent >= 0 ? parent : doc.MainRoom())})
                        : Draw::_("Editor_InMain");
  Panel(0, bar, W, size * 1.6, 0.45f);
  Text(out, 10, bar, W - 20, size * 1.6, size, Draw::TextAnchor::MiddleLeft);

  // The status line: tool, cell and room, always.
  double sh = size * 1.7;
  // One row for the status, one for messages and 1.9 for the key list add up to the 3.9 used here.
  double y0 = H - sh * 3.9;  // room for the key list to wrap to three rows
  Panel(0, y0, W, sh * 3.9);
  std::string status = Format(Draw::_("Editor_Status"),
                              {Draw::_(kToolKeys[(int)tool]), std::to_string(room), std::to_string(RoomW(room)),
                               std::to_string(RoomH(room)), std::to_string(cursorX), std::to_string(cursorY)});
  std::string cell = CellWords(cursorX, cursorY);
  if (!cell.empty()) status += " · " + cell;
  if (const EditorDoc::Node* r = doc.Room(room); r && EditorDoc::Float(r->f[8]) != 1.0f)
    status += " · " + Format(Draw::_("Editor_Zoom"), {r->f[8]});
  if (int floating = doc.FloatingIn(room)) status += " · " + Format(Draw::_("Editor_Floating"), {std::to_string(floating)});
  if (dirty) status += " · " + Draw::_("Editor_Unsaved");
  Text(status, 10, y0, W - 20, sh, size);
  std::string info = message;
  switch (solveState) {
    case SolveState::Searching: info = Format(Draw::_("Editor_Solving"), {std::to_string(solvePositions)}); break;
    case SolveState::Solved:
      info = Format(Draw::_("Editor_Solved"), {std::to_string(solution.size()), std::to_string(solvePositions)});
      break;
    case SolveState::NoSolution: info = Format(Draw::_("Editor_NoSolution"), {std::to_string(solvePositions)}); break;
    case SolveState::OverBudget: info = Format(Draw::_("Editor_OverBudget"), {std::to_string(solvePositions)}); break;
    case SolveState::None: break;
  }
  // A solver result takes the message row for as long as it stands. A new message, such as one
  // from saving, shows over it for four seconds and then gives way.
  if (!message.empty() && solveState != SolveState::None && messageT < 4) info = message;
  Text(info, 10, y0 + sh, W - 20, sh, size, Draw::TextAnchor::MiddleLeft, Color{1, 0.92f, 0.6f, 1});
  Text(Draw::_("Editor_Keys"), 10, y0 + 2 * sh, W - 20, sh * 1.9, (int)(size * 0.72), Draw::TextAnchor::UpperLeft,
       Color{1, 1, 1, 0.7f});

  // Panels and questions.
  auto dialog = [&](const std::string& title, const std::vector<std::string>& rows, int select) {
    double pw = std::min(W * 0.8, size * 34.0), rh = size * 1.6;
    double ph = rh * (rows.size() + 1.5);
    // Centred, but not higher than just below the tool bar and the way-out line.
    double px = (W - pw) / 2, py = std::max(bar + size * 2.0, (H - ph) / 2);
    Panel(px, py, pw, ph, 0.85f);
    Text(title, px + 10, py + 4, pw - 20, rh, size, Draw::TextAnchor::MiddleCenter, Color{1, 0.92f, 0.6f, 1});
    for (size_t i = 0; i < rows.size(); ++i) {
      double ry = py + 4 + rh * (i + 1.2);
      if ((int)i == select) {
        Draw::SetDrawRect(px + 6, ry, pw - 12, rh);
        Draw::DrawTexture(Textures::FullWhiteTex, Color{0.5f, 0.5f, 0.5f, 0.3f});
      }
      Text(rows[i], px + 16, ry, pw - 32, rh, size);
    }
  };
  switch (modal) {
    case Modal::None: break;
    case Modal::LeaveUnsaved: dialog(Draw::_("Editor_LeaveUnsaved"), {}, -1); break;
    case Modal::DiskChanged: dialog(Draw::_("Editor_DiskChanged"), {}, -1); break;
    case Modal::Autosave: dialog(Draw::_("Editor_Autosave"), {}, -1); break;
    case Modal::RefList: {
      std::vector<std::string> rows;
      for (int id : doc.RoomIds()) {
        std::string row = Draw::_("Editor_Room") + " " + std::to_string(id) + "  (" + std::to_string(RoomW(id)) + "×" +
                          std::to_string(RoomH(id)) + ")";
        if (id == doc.MainRoom()) row += " · " + Draw::_("Editor_MainRoom");
        rows.push_back(row);
      }
      dialog(Draw::_("Editor_RefList"), rows, modalSelect);
      break;
    }
    case Modal::Settings: {
      std::vector<std::string> rows;
      for (int i = 0; i < 6; ++i) rows.push_back(Draw::_(kSettingKeys[i]) + ":  " + SettingValue(i));
      dialog(Draw::_("Editor_Settings"), rows, modalSelect);
      break;
    }
    case Modal::Text:
      // The added underscore stands for the text cursor and is not part of the entry.
      dialog(Draw::_(textForSign ? "Editor_SignText" : "Editor_Name"), {textEntry + "_"}, 0);
      break;
  }
}
