#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "ui/PauseMenu.h"

namespace {

class EditorTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char name[] = "/tmp/nestbox_editor_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = std::string(name) + "/";
    Log::echo = false;
    ScriptedRun::Begin(dir);
  }
  void TearDown() override {
    Editor::active = false;
    Editor::playTesting = false;
    Editor::modal = Editor::Modal::None;
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  void Play(const std::string& seq) {
    std::string error;
    ASSERT_TRUE(ScriptedRun::Play(seq, error)) << error;
  }
  std::string Line() { return Editor::DumpLine(); }
  // Player at (1,1), box at (3,1), box target at (4,1), player target at (3,2): R R pushes
  // the box home and U steps onto the player target. The cursor ends on the box.
  void SmallPuzzle() { Play("{4} c {2} RR c {6} R c {7} UL c D"); }
};

TEST_F(EditorTest, KeysPlaceUndoRedoAndTheDumpLineFollows) {
  Editor::Open("");
  EXPECT_EQ(Line(), "editor wall 0 1 1 0");
  Play("{4} c");
  EXPECT_EQ(Line(), "editor player 0 1 1 1");
  Play("{1} R c RU c");
  EXPECT_EQ(Editor::undoStack.size(), 3u);
  std::string two = Editor::doc.Text();
  Play("z z");
  ASSERT_NE(Editor::doc.BlockAt(0, 1, 1), nullptr);
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 1), nullptr);
  Play("y y");
  EXPECT_EQ(Editor::doc.Text(), two);
  // Held undo repeats, as in play: everything goes back to the empty level.
  Play("z++++++++");
  EXPECT_TRUE(Editor::undoStack.empty());
  EXPECT_EQ(Editor::doc, EditorDoc::NewLevel());
  // The dump names the editor right after the current line.
  std::string dump = ScriptedRun::Dump();
  EXPECT_EQ(dump.substr(0, dump.find('\n', dump.find('\n') + 1)), "current custom_level Playing\n" + Line());
}

TEST_F(EditorTest, StepsIntoABoxAndBackOut) {
  Editor::Open("");
  Play("{3} RR UU c {Tab}");
  int inner = Editor::room;
  EXPECT_NE(inner, 0);
  EXPECT_EQ(Line(), "editor room " + std::to_string(inner) + " 2 2 1");
  ASSERT_NE(World::InspectBlock, nullptr);
  EXPECT_EQ(World::InspectBlock->SubLevel, LoadLevel::levelIDs[inner]);
  // An edit inside is made in the inner room and keeps the view there.
  Play("{1} c");
  EXPECT_NE(Editor::doc.BlockAt(inner, 2, 2), nullptr);
  EXPECT_EQ(Editor::room, inner);
  Play("{q}");
  EXPECT_EQ(Line(), "editor wall 0 3 3 1");  // back on the box's own cell
  Play("{PageUp}");  // already outermost: nothing to leave
  EXPECT_EQ(Editor::room, 0);
}

TEST_F(EditorTest, ReferencesShowTheRoomChosenFromTheListOrPicked) {
  Editor::Open("");
  Play("{3} RR c");  // a box with room 1 at (3,1)
  Play("{5} U c");   // a reference at (3,2): to the main room, until another is chosen
  EXPECT_EQ(Editor::doc.BlockAt(0, 3, 2)->f[2], "0");
  Play("{b} D c");   // the list: room 0, room 1; the reference under the cursor follows
  EXPECT_EQ(Editor::refTarget, 1);
  EXPECT_EQ(Editor::doc.BlockAt(0, 3, 2)->f[2], "1");
  Play("R c");
  EXPECT_EQ(Editor::doc.BlockAt(0, 4, 2)->f[2], "1");
  Play("{x} {n} {f}");  // infinite exit, infinite enter (into this room), mirrored
  const auto& f = Editor::doc.BlockAt(0, 4, 2)->f;
  EXPECT_EQ(f[4] + f[6] + f[8] + f[12], "1101");
  Play("{1} LLLLL c {i}");  // a wall has no room to pick: nothing changes
  EXPECT_EQ(Editor::refTarget, 1);
  Play("{b} U c");
  EXPECT_EQ(Editor::refTarget, 0);
  Play("RRR {i}");  // picked from the scene: the reference at (3,2) shows room 1
  EXPECT_EQ(Editor::refTarget, 1);
}

TEST_F(EditorTest, PlayTestPlaysTheRealRulesAndComesBackWhereItWas) {
  Editor::Open("");
  SmallPuzzle();
  std::string text = Editor::doc.Text();
  std::string before = Line();
  Play("{t} R");
  ASSERT_TRUE(Editor::playTesting);
  Block* p = World::FindPlayerBlock();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->xpos, 2);
  Play("z");  // undo is the game's own
  EXPECT_EQ(World::FindPlayerBlock()->xpos, 1);
  Play("{t}");
  EXPECT_FALSE(Editor::playTesting);
  EXPECT_EQ(Line(), before);
  EXPECT_EQ(Editor::doc.Text(), text);
  // Winning the play-test comes back to the editor too.
  Play("{t} RRU ______");
  EXPECT_FALSE(Editor::playTesting);
  EXPECT_EQ(Line(), before);
}

TEST_F(EditorTest, SolveInSlicesAndWatchTheSolution) {
  Editor::Open("");
  Play("{h}");
  EXPECT_EQ(Editor::solveState, Editor::SolveState::None);  // no player: nothing to solve
  SmallPuzzle();
  Play("{h} __");
  ASSERT_EQ(Editor::solveState, Editor::SolveState::Solved);
  EXPECT_EQ(Editor::solution, "RRU");
  EXPECT_GT(Editor::solvePositions, 0);
  Play("{j} ________");
  EXPECT_FALSE(Editor::playTesting);  // the playback won, and the editor is back
  // A box with no way to its target: no solution.
  Play("{1} L c {h} __");  // a wall where the player must stand to push
  EXPECT_EQ(Editor::solveState, Editor::SolveState::NoSolution);
}

TEST_F(EditorTest, LeavingWithUnsavedChangesAsksFirst) {
  Editor::Open("");
  Play("{1} c e");
  EXPECT_TRUE(Editor::active);
  EXPECT_EQ(Editor::modal, Editor::Modal::LeaveUnsaved);
  Play("e");  // stay
  EXPECT_EQ(Editor::modal, Editor::Modal::None);
  // Saving needs a player first, and says so.
  Play("e c");
  EXPECT_TRUE(Editor::active);
  EXPECT_NE(Editor::message.find("no player"), std::string::npos);
  Play("e {l}");  // leave without saving: the autosave goes too
  EXPECT_FALSE(Editor::active);
  EXPECT_FALSE(Files::Exists(Editor::AutosavePath()));
}

TEST_F(EditorTest, AFileTheGameCannotLoadIsNotEditedNorOverwritten) {
  std::string path = std::string(NESTBOX_FIXTURE_DIR) + "/check_bad.txt";
  Editor::Open(path);
  EXPECT_EQ(Editor::path, "");
  EXPECT_NE(Editor::message.find("check_bad.txt: Wall at (7, 1) lies outside"), std::string::npos) << Editor::message;
  EXPECT_EQ(Editor::doc, EditorDoc::NewLevel());
  Editor::Open(std::string(NESTBOX_FIXTURE_DIR) + "/check_version.txt");
  EXPECT_EQ(Editor::path, "");
  EXPECT_NE(Editor::message.find("Unsupported level version 5"), std::string::npos) << Editor::message;
  EXPECT_EQ(World::currentLevelName, "custom_level");
}

TEST_F(EditorTest, SavesANewLevelIntoCustomLevelsAndItLoads) {
  Editor::Open("");
  SmallPuzzle();
  Play("{F2}");
  ASSERT_EQ(Editor::modal, Editor::Modal::Text);  // a new level is named first
  Play("{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace} {m}{i}{n}{e} c");
  std::string path = Editor::CustomLevelsDir() + "mine.txt";
  EXPECT_EQ(Editor::path, path);
  EXPECT_EQ(Line().back(), '0');
  std::string error;
  EXPECT_TRUE(ScriptedRun::LoadFile(path, error)) << error;
  EXPECT_FALSE(Files::Exists(Editor::AutosavePath()));
  // The browser lists it.
  PauseMenu::CustomLevelSubdirs.clear();
  std::vector<std::string> rows = PauseMenu::BuildCustomLevelsOptions();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "mine"), rows.end());
}

TEST_F(EditorTest, AutosaveIsOfferedAtTheNextStartAndAFileChangedOnDiskIsNotOverwritten) {
  std::string path = dir + "level.txt";
  EditorDoc start = EditorDoc::NewLevel();
  start.PlacePlayer(0, 1, 1);
  start.PlaceFloor(0, 3, 3, "PlayerButton");
  ASSERT_TRUE(Files::WriteTextAtomic(path, start.Text()));
  Editor::Open(path);
  Play("{1} RR c");
  std::string edited = Editor::doc.Text();
  // A crash here: the next start offers the copy, and restores it with its file name.
  Editor::active = false;
  Editor::Open(path);
  ASSERT_EQ(Editor::modal, Editor::Modal::Autosave);
  Play("c");
  EXPECT_EQ(Editor::doc.Text(), edited);
  EXPECT_EQ(Editor::path, path);
  EXPECT_EQ(Line().back(), '1');

  // Someone else writes the file meanwhile: saving asks, and Escape keeps their text.
  EditorDoc other = start;
  other.PlaceWall(0, 5, 5);
  ASSERT_TRUE(Files::WriteTextAtomic(path, other.Text()));
  Play("{F2}");
  EXPECT_EQ(Editor::modal, Editor::Modal::DiskChanged);
  Play("e");
  std::string text, reason;
  ASSERT_TRUE(LoadLevel::ReadFile(path, text, reason));
  EXPECT_EQ(text, other.Text());
  Play("{F2} c");
  ASSERT_TRUE(LoadLevel::ReadFile(path, text, reason));
  EXPECT_EQ(text, edited);
  EXPECT_EQ(Line().back(), '0');
}

TEST_F(EditorTest, KeysFloatABoxTurnItsEffectAndChooseAPortalsPuzzle) {
  Editor::Open("");
  Play("{4} c R {2} c {a}");  // a player at (1,1), a box at (2,1) lifted into space
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 1), nullptr);
  EXPECT_EQ(Editor::doc.FloatingIn(0), 1);
  Play("U {a}");  // and down again at (2,2)
  ASSERT_NE(Editor::doc.BlockAt(0, 2, 2), nullptr);
  EXPECT_EQ(Editor::doc.FloatingIn(0), 0);
  Play("{w} {w}");
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 2)->f[15], "2");
  Play("{Shift+w} {Shift+w} {Shift+w}");
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 2)->f[15], "14");
  // K turns a floor round to a portal; L walks it through the puzzles, Shift+L back.
  Play("R {k} {k} {k} {k} {k} {k} {k}");
  EditorDoc::Node* portal = Editor::doc.FloorAt(0, 3, 2);
  ASSERT_NE(portal, nullptr);
  ASSERT_EQ(portal->f[2], "Portal");
  std::string first = portal->f[3];
  Play("{l}");
  std::string next = Editor::doc.FloorAt(0, 3, 2)->f[3];
  EXPECT_NE(next, first);
  EXPECT_EQ(Hub::puzzleData.count(next), 1u);
  Play("{Shift+l}");
  EXPECT_EQ(Editor::doc.FloorAt(0, 3, 2)->f[3], first);
  // Each is an undo step.
  size_t steps = Editor::undoStack.size();
  Play("z");
  EXPECT_EQ(Editor::undoStack.size(), steps - 1);
  EXPECT_EQ(Editor::doc.FloorAt(0, 3, 2)->f[3], next);
  // A reference's infinite exit and its number; a box's filling; the room's zoom.
  Play("R {5} c {x} {Shift+x} {Shift+x} {Ctrl+x}");
  EditorDoc::Node* ref = Editor::doc.BlockAt(0, 4, 2);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->f[4] + ref->f[5], "11");
  Play("LL {d} {u} {u}");
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 2)->f[9], "0");  // the solid box opens into a room of one cell
  EXPECT_EQ(Editor::doc.Room(0)->f[8], "1.5");
}

TEST_F(EditorTest, EachLevelKeepsItsOwnAutosave) {
  EditorDoc start = EditorDoc::NewLevel();
  start.PlacePlayer(0, 1, 1);
  std::string a = dir + "a.txt", b = dir + "sub/a.txt";
  Files::MakeDirectories(dir + "sub/");
  ASSERT_TRUE(Files::WriteTextAtomic(a, start.Text()));
  ASSERT_TRUE(Files::WriteTextAtomic(b, start.Text()));
  EXPECT_NE(Editor::AutosavePathFor(a), Editor::AutosavePathFor(b));  // one name, two folders
  // Edits to both, each ended by a crash.
  Editor::Open(a);
  Play("R {1} c");
  std::string editedA = Editor::doc.Text();
  Editor::active = false;
  Editor::Open(b);
  Play("U {1} c");
  std::string editedB = Editor::doc.Text();
  Editor::active = false;
  // Each file is offered its own copy.
  Editor::Open(a);
  ASSERT_EQ(Editor::modal, Editor::Modal::Autosave);
  Play("c");
  EXPECT_EQ(Editor::doc.Text(), editedA);
  EXPECT_EQ(Editor::path, a);
  Play("e {l}");  // left without saving: only a's copy goes
  EXPECT_FALSE(Files::Exists(Editor::AutosavePathFor(a)));
  ASSERT_TRUE(Files::Exists(Editor::AutosavePathFor(b)));
  Editor::Open(a);
  EXPECT_EQ(Editor::modal, Editor::Modal::None);
  // A new level with no copy of its own is offered the newest copy there is, with its file.
  Editor::active = false;
  Editor::Open("");
  ASSERT_EQ(Editor::modal, Editor::Modal::Autosave);
  Play("c");
  EXPECT_EQ(Editor::path, b);
  EXPECT_EQ(Editor::doc.Text(), editedB);
  Editor::active = false;

  // A new level's copy follows it when it is named.
  std::remove(Editor::AutosavePathFor(b).c_str());
  Editor::Open("");
  SmallPuzzle();
  ASSERT_TRUE(Files::Exists(Editor::AutosavePathFor("")));
  Play("{F2} {Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace} {n} c");
  std::string named = Editor::CustomLevelsDir() + "n.txt";
  ASSERT_EQ(Editor::path, named);
  Play("{1} c");
  EXPECT_FALSE(Files::Exists(Editor::AutosavePathFor("")));
  EXPECT_TRUE(Files::Exists(Editor::AutosavePathFor(named)));
}

TEST_F(EditorTest, PointerPlacesPicksToolsAndTheWheelStepsInAndOut) {
  Editor::Open("");
  // The main room fills the screen's middle.
  Play("m640,360;");  // centre cell (3,3)
  EXPECT_EQ(Line(), "editor wall 0 3 3 0");
  Play("k");
  EXPECT_NE(Editor::doc.BlockAt(0, 3, 3), nullptr);
  Play("m200,16; k");  // the tool bar: the second tool
  EXPECT_EQ(Editor::tool, Editor::Tool::Box);
  // The wheel goes into the room of the box under the pointer, and back out.
  Play("m320,16; k m640,440; k");
  ASSERT_NE(Editor::doc.BlockAt(0, 3, 2), nullptr);
  Play("w+");
  EXPECT_NE(Editor::room, 0);
  Play("w-");
  EXPECT_EQ(Editor::room, 0);
}

TEST_F(EditorTest, DraggingPaintsACellAtATimeAndTheRightButtonErases) {
  Editor::Open("");
  Play("m470,360;");  // cell (1,3); every frame is painted from here on
  Input::mouseHeld[0] = true;
  for (int x = 470; x <= 810; x += 20) {  // across to cell (5,3), on a 1280-wide screen
    Input::mouseX = (float)x * (float)Platform::ScreenWidth() / 1280.0f;
    ScriptedRun::Frame();
  }
  Input::mouseHeld[0] = false;
  ScriptedRun::Frame();
  for (int x = 1; x <= 5; ++x) EXPECT_NE(Editor::doc.BlockAt(0, x, 3), nullptr) << x;
  EXPECT_EQ(Editor::undoStack.size(), 5u);  // one step per cell
  Input::mouseHeld[1] = true;
  ScriptedRun::Frame();
  Input::mouseHeld[1] = false;
  ScriptedRun::Frame();
  EXPECT_EQ(Editor::doc.BlockAt(0, 5, 3), nullptr);
}

TEST_F(EditorTest, AScriptedDragPaintsEveryCellItLeapsAndXErases) {
  Editor::Open("");
  // From cell (1,3) to (5,3) in one leap of the pointer, then down to (5,1).
  Play("m470,360; [ m810,360; m810,500; ]");
  for (int x = 1; x <= 5; ++x) EXPECT_NE(Editor::doc.BlockAt(0, x, 3), nullptr) << x;
  EXPECT_NE(Editor::doc.BlockAt(0, 5, 2), nullptr);
  EXPECT_EQ(Editor::undoStack.size(), 7u);  // one step per cell
  EXPECT_FALSE(Input::mouseHeld[0]);
  Play("m640,360; x");
  EXPECT_EQ(Editor::doc.BlockAt(0, 3, 3), nullptr);
  EXPECT_NE(Editor::doc.BlockAt(0, 2, 3), nullptr);
  // Moving without the button paints nothing.
  Play("m470,430; m810,430;");
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(Editor::doc.BlockAt(0, x, 2), nullptr) << x;
}

TEST_F(EditorTest, ATapPlaces) {
  Editor::Open("");
  Play("m640,360;");  // paints the picture the tap lands on
  float x = 640.0f * (float)Platform::ScreenWidth() / 1280.0f, y = 360.0f * (float)Platform::ScreenHeight() / 720.0f;
  Input::lastDeviceKind = 2;
  auto frame = [] {
    Time::Advance(ScriptedRun::frameTime);
    World::Update();
  };
  Input::touches = {TouchPoint{1, x, y, true, false}};
  frame();
  EXPECT_EQ(Editor::doc.BlockAt(0, 3, 3), nullptr);  // a finger places when it lifts
  Input::touches[0].began = false;
  Input::touches[0].ended = true;
  frame();
  Input::touches.clear();
  frame();
  Input::lastDeviceKind = 0;
  EXPECT_NE(Editor::doc.BlockAt(0, 3, 3), nullptr);
}

TEST_F(EditorTest, ThePadMovesPlacesAndChangesTools) {
  Editor::Open("");
  auto press = [](PadButton b) {
    Input::padHeld[(size_t)b] = true;
    ScriptedRun::Frame();
    Input::padHeld[(size_t)b] = false;
    ScriptedRun::Frame();
  };
  press(PadButton::RightShoulder);
  press(PadButton::RightShoulder);
  press(PadButton::RightShoulder);
  EXPECT_EQ(Editor::tool, Editor::Tool::Player);
  press(PadButton::DpadRight);
  press(PadButton::A);
  EXPECT_EQ(Line(), "editor player 0 2 1 1");
  press(PadButton::X);
  EXPECT_EQ(Editor::doc.BlockAt(0, 2, 1), nullptr);
}

}  // namespace

namespace {

TEST(EditorFromThePauseMenu, EditsTheCustomLevelBeingPlayedAndLeavesToTheHub) {
  Log::echo = false;
  ScriptedRun::Begin("");
  std::string path = std::string(NESTBOX_FIXTURE_DIR) + "/extras_floors.txt";
  std::string error;
  ASSERT_TRUE(ScriptedRun::Open(path, error)) << error;
  ASSERT_TRUE(ScriptedRun::Play("e DDD c DDDDD c", error)) << error;
  ASSERT_TRUE(Editor::active);
  EXPECT_EQ(Editor::path, path);
  EXPECT_EQ(World::State, World::WS::Playing);
  ASSERT_TRUE(ScriptedRun::Play("e", error)) << error;  // nothing changed: no question
  EXPECT_FALSE(Editor::active);
  EXPECT_EQ(World::currentLevelName, "hub");
  std::remove(Editor::AutosavePath().c_str());
}

}  // namespace
