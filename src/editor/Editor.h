#pragma once
// The level editor: edits a level document and shows it through the game's own renderer
// (the document's text is loaded into the world after every edit). A room inside a box is
// edited from inside the box, the camera gliding in and out as it does when looking into
// boxes in play. One key plays the level from the state on screen and one key comes back;
// one key asks the solver, which thinks in slices between frames as the hint does.

#include <functional>
#include <string>
#include <vector>

#include "editor/EditorDoc.h"

struct Editor {
  enum class Tool { Wall = 0, Box, Room, Player, Ref, Target, PlayerTarget, Sign, Erase, Move, Count };
  // A question or panel that takes the keys until it is answered.
  enum class Modal { None, LeaveUnsaved, DiskChanged, Autosave, RefList, Settings, Text };
  enum class SolveState { None, Searching, Solved, NoSolution, OverBudget };

  static bool active;       // the editor owns the frame
  static bool playTesting;  // the level is being played from the editor
  static EditorDoc doc;
  static std::vector<EditorDoc> undoStack, redoStack;
  static int room;                 // level id of the room in view
  static int cursorX, cursorY;     // the keyboard cursor, a cell of the room
  static Tool tool;
  static bool dirty;
  static std::string path;         // the file being edited ("" for a new level never saved)
  static std::string diskText;     // the file's text when it was opened or last saved
  static int refTarget;            // the room new references show
  static Modal modal;
  static int modalSelect;
  static std::string message;      // the last thing the editor has to say, in the status strip
  static float messageT;
  static SolveState solveState;
  static std::string solution;
  static long long solvePositions;
  static bool quitRequested;       // the editor was left and the program should end (`nestbox edit`)
  static bool exitToGame;          // entered from the pause menu: leaving returns to the game

  static const char* ToolName(Tool t);  // "wall", "box", ... as `run --dump` prints them

  // Starts editing `file` (a new level when it is empty or missing). Loads the level into
  // the world. fromGame: opened from the pause menu, leaving goes back to the hub.
  static void Open(const std::string& file, bool fromGame = false);
  // Pause -> Extras -> Level editor: the custom level last opened, or a new one.
  static void OpenFromMenu();
  // Stops editing without a question (the game goes on in the hub, or the program ends).
  static void Close();
  // Called first in every frame of the game. True when the editor took the frame (the
  // game's own steps are skipped); false while play-testing, when the game plays on.
  static bool Frame();
  // The play-test reached its win.
  static void PlayTestWon();
  static void DrawOverlay();
  // "editor <tool> <room id> <x> <y> <dirty 0|1>".
  static std::string DumpLine();

  // Edits, for the keys, the pointer and tests. Each records an undo step when it changed
  // the document and loads the result.
  static bool Apply(Tool t, int x, int y);
  static bool Edit(const std::function<bool(EditorDoc&)>& change);
  static void Undo();
  static void Redo();
  static void StartPlayTest();
  static void StopPlayTest();
  static void StepIn(int x, int y);
  static void StepOut();
  static void StartSolve();
  // Saves to `path`, or to custom_levels/NAME.txt in the user folder for a new level.
  // False with the reason in `message` (no player, changed on disk, cannot write).
  static bool Save(bool overwriteChanged = false);
  // Escape in the editor: asks first when there are unsaved changes.
  static void RequestLeave();
  // The copy of the level being edited that every edit writes (one per level, in the
  // editor_autosave folder of the user folder), and the copy that was offered at the start.
  static std::string AutosavePath();
  static std::string AutosavePathFor(const std::string& file);
  static std::string offeredAutosave;
  static std::string CustomLevelsDir();
  // Loads the document into the world and puts the view back on `room`.
  static void Rebuild();
  // realRules: as the game loads it (rooms closed all round filled in), for play and solving.
  static void Rebuild(bool realRules);
};
