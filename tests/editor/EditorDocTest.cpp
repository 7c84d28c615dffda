/*
 * Checks the document behind the level editor: text is parsed into header lines and a tree of
 * nodes, edited through methods that return whether they changed anything, and written back as
 * text. Small levels are compared as exact text, while the shipped levels are also loaded through
 * ScriptedRun so that their world dumps can be compared. A block holds its contents as children
 * and its room number in its third field, which a reference uses to name the room it shows, so
 * edits have to keep tree, numbers and references in step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "editor/EditorDoc.h"
#include "platform/Files.h"

namespace {

// The state a custom level text loads to, as `run --dump` prints it (or the load's failure).
std::string DumpOf(const std::string& text) {
  ScriptedRun::Begin("");
  Log::echo = false;
  World::currentLevelName = "custom_level";
  try {
    LoadLevel::Load(text);
  } catch (const std::exception& e) {
    // A failed load becomes a result like any other, so two texts that fail alike compare equal;
    // the prefix lets the caller tell failures from dumps.
    return std::string("failed: ") + e.what();
  }
  // Both texts of a pair are dumped after settling, so they are compared at the same stage of the
  // load.
  ScriptedRun::Settle();
  return ScriptedRun::Dump();
}

TEST(EditorDoc, EveryShippedLevelReadAndWrittenLoadsToTheSameWorld) {
  ScriptedRun::Begin("");
  std::vector<std::string> names = Files::List(Files::dataDir + "levels");
  // Guards against an empty or wrong directory, with which the loop below would check next to
  // nothing and still pass.
  ASSERT_GT(names.size(), 50u);
  size_t loaded = 0;
  for (const std::string& name : names) {
    std::string text;
    // The resource is asked for by its name without the extension, so the name is cut at its last
    // dot.
    ASSERT_TRUE(Files::ReadResource("levels/" + name.substr(0, name.rfind('.')), text)) << name;
    EditorDoc doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, error)) << name << ": " << error;
    std::string again = doc.Text();
    std::string want = DumpOf(text);
    // rfind with position 0 matches at the start alone, so this adds 1 for a dump and 0 for a text
    // beginning with "failed".
    loaded += want.rfind("failed", 0) != 0;
    EXPECT_EQ(DumpOf(again), want) << name;
    // Written twice, the text is the same: nothing drifts with each save.
    EditorDoc second;
    ASSERT_TRUE(second.Parse(again, error));
    EXPECT_EQ(second.Text(), again) << name;
  }
  // The comparison in the loop accepts a level that fails the same way before and after the
  // rewrite; this count does not.
  EXPECT_EQ(loaded, names.size());
}

TEST(EditorDoc, NestingFollowsTheLoaderRules) {
  // Extra tabs belong to the innermost room; an empty line closes every room; comments do not.
  const char* text =
      "version 4\n@ a comment\n#\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n"
      "\tBlock 1 1 1 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n\t\t\tWall 0 0 0 0 0\n@ still inside\n\t\tWall 1 0 0 0 0\n"
      "\tWall 4 4 0 0 0\n\nBlock 0 0 2 2 2 0 0 0.8 1 0 0 0 0 0 0 0\n";
  EditorDoc doc;
  std::string error;
  ASSERT_TRUE(doc.Parse(text, error)) << error;
  // The two top nodes are blocks 0 and 2, as the empty line closed room 0 before block 2 was read.
  ASSERT_EQ(doc.top.size(), 2u);
  // Block 1 and the wall at (4,4), whose single tab leads back out of room 1.
  ASSERT_EQ(doc.top[0].children.size(), 2u);
  // The wall with three tabs and the one with two both land in room 1, and the comment between
  // them neither closes the room nor counts as a child.
  EXPECT_EQ(doc.top[0].children[0].children.size(), 2u);
  // The "#" line ends the header and is not kept in it; a comment above it is.
  EXPECT_EQ(doc.header, (std::vector<std::string>{"version 4", "@ a comment"}));
  EXPECT_EQ(doc.ParentOf(1), 0);
  // -1 stands for a block at the top level, with no room around it.
  EXPECT_EQ(doc.ParentOf(2), -1);

  EXPECT_FALSE(doc.Parse("#\nWall 0 0 0 0 0\n", error));
  EXPECT_EQ(error, "2: Wall line outside any block");
  EXPECT_FALSE(doc.Parse("#\nBlock 0 0 0 5 5\n", error));
  EXPECT_EQ(error, "2: Block line with too few fields");
}

TEST(EditorDoc, CommentsInTheBodyStayWhereTheyWereThroughEdits) {
  const std::string text =
      "version 4\n@ header note\n#\n@ the main room\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n"
      "\tWall 0 0 0 0 0\n@ a room inside\n\tBlock 1 1 1 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n"
      "@ still inside\n\t\tWall 1 0 0 0 0\n@ the end\n";
  EditorDoc doc;
  std::string error;
  ASSERT_TRUE(doc.Parse(text, error)) << error;
  // Checked before any edit, so that a later mismatch can be put down to the edits and not to
  // reading and writing.
  EXPECT_EQ(doc.Text(), text);
  // The wall goes after the last child of room 1, with two tabs, and the next one after the whole
  // of block 1, with one tab. The closing comment has to stay behind both, and "@ still inside" in
  // front of the wall it preceded.
  ASSERT_TRUE(doc.PlaceWall(1, 2, 2));
  ASSERT_TRUE(doc.PlaceWall(0, 3, 3));
  EXPECT_EQ(doc.Text(),
            "version 4\n@ header note\n#\n@ the main room\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n"
            "\tWall 0 0 0 0 0\n@ a room inside\n\tBlock 1 1 1 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n"
            "@ still inside\n\t\tWall 1 0 0 0 0\n\t\tWall 2 2 0 0 0\n\tWall 3 3 0 0 0\n@ the end\n");
}

// Each edit on a small level, and the body lines of room 0 it must leave.
TEST(EditorDoc, EditsGiveTheirLevelTextAndUndoToTheSameText) {
  // Room 0 is 4 wide and 3 high. It holds a wall at (0,0), the solid player block 1 at (2,1), box
  // 2 with a 3 by 3 room at (1,1) and a button at (3,2). Numbers 0 to 2 are taken, so a block
  // placed by a case below gets number 3.
  const std::string base =
      "version 4\n#\nBlock 0 0 0 4 3 0 0 0.8 1 0 0 0 0 0 0 0\n"
      "\tWall 0 0 0 0 0\n"
      "\tBlock 2 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n"
      "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n"
      "\tFloor 3 2 Button\n";
  struct Case {
    const char* name;
    // Returns what the edit methods return; a case that chains several with && also requires each
    // step to have the stated result.
    std::function<bool(EditorDoc&)> edit;
    // Left empty for an edit that must be refused: it has to return false and leave the document
    // equal to its copy.
    std::string body;  // the text after the header's "#" line
  };
  // In this line the width is the character at index 12, which the case that shrinks the right
  // side replaces with 3.
  const std::string room = "Block 0 0 0 4 3 0 0 0.8 1 0 0 0 0 0 0 0\n";
  // One string per line of the room, so that a case spells out just the line it changes. Their
  // order matters too: a changed or moved node keeps its place in the text, while a newly placed
  // one goes to the end.
  const std::string wall = "\tWall 0 0 0 0 0\n", player = "\tBlock 2 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n",
                    box = "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n", button = "\tFloor 3 2 Button\n";
  // Several results come from wrapping or shifting. Hue 0.1 plus 0.95 is 1.05, which wraps to
  // 0.05, and stepping the effect down from 0 gives 14, the value that locking also writes. In
  // Resize, side 0 is the left, 1 the right and 2 the bottom. Growing on the left moves the
  // contents one cell right, so the wall goes from x 0 to 1. Shrinking at the bottom drops row 0
  // with its wall and lowers the rest by one, so the player goes from y 1 to 0.
  std::vector<Case> cases = {
      {"wall", [](EditorDoc& d) { return d.PlaceWall(0, 3, 0); }, room + wall + player + box + button + "\tWall 3 0 0 0 0\n"},
      {"wall over a box", [](EditorDoc& d) { return d.PlaceWall(0, 1, 1); },
       room + wall + player + button + "\tWall 1 1 0 0 0\n"},
      {"solid box", [](EditorDoc& d) { return d.PlaceBox(0, 3, 1, 0, 0, 0.5f, 0.5f, 1); },
       room + wall + player + box + button + "\tBlock 3 1 3 1 1 0.5 0.5 1 1 1 0 0 0 0 0 0\n"},
      {"box with a room", [](EditorDoc& d) { return d.PlaceBox(0, 3, 1, 5, 4, 0.5f, 0.5f, 1); },
       room + wall + player + box + button + "\tBlock 3 1 3 5 4 0.5 0.5 1 1 0 0 0 0 0 0 0\n"},
      {"player", [](EditorDoc& d) { return d.PlacePlayer(0, 0, 2); },
       room + wall + player + box + button + "\tBlock 0 2 3 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n"},
      {"reference", [](EditorDoc& d) { return d.PlaceRef(0, 3, 0, 2); },
       room + wall + player + box + button + "\tRef 3 0 2 0 0 0 0 0 0 0 0 0 0 0 0\n"},
      {"reference to no room", [](EditorDoc& d) { return d.PlaceRef(0, 3, 0, 9); }, ""},
      {"box target over a button", [](EditorDoc& d) { return d.PlaceFloor(0, 3, 2, "PlayerButton"); },
       room + wall + player + box + "\tFloor 3 2 PlayerButton\n"},
      {"same floor again", [](EditorDoc& d) { return d.PlaceFloor(0, 3, 2, "Button"); }, ""},
      {"sign", [](EditorDoc& d) { return d.PlaceSign(0, 0, 1, "push it\\in\nnow"); },
       room + wall + player + box + button + "\tFloor 0 1 Info push_it\\\\in\\nnow\n"},
      {"erase a block", [](EditorDoc& d) { return d.Erase(0, 0, 0); }, room + player + box + button},
      {"erase a floor", [](EditorDoc& d) { return d.Erase(0, 3, 2); }, room + wall + player + box},
      {"erase nothing", [](EditorDoc& d) { return d.Erase(0, 3, 0); }, ""},
      {"move", [](EditorDoc& d) { return d.Move(0, 0, 0, 3, 0); },
       room + "\tWall 3 0 0 0 0\n" + player + box + button},
      {"move onto a block", [](EditorDoc& d) { return d.Move(0, 0, 0, 1, 1); }, ""},
      {"move out of the room", [](EditorDoc& d) { return d.Move(0, 0, 0, 4, 0); }, ""},
      {"player flag", [](EditorDoc& d) { return d.TogglePlayer(0, 0, 0); }, room + "\tWall 0 0 1 0 0\n" + player + box + button},
      {"possessable", [](EditorDoc& d) { return d.TogglePossessable(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 1 0 0 0 0\n" + button},
      {"mirror", [](EditorDoc& d) { return d.ToggleFlip(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 1 0 0\n" + button},
      {"mirror a wall", [](EditorDoc& d) { return d.ToggleFlip(0, 0, 0); }, ""},
      {"locked", [](EditorDoc& d) { return d.ToggleLocked(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 14\n" + button},
      {"special effect up", [](EditorDoc& d) { return d.CycleEffect(0, 1, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 1\n" + button},
      {"special effect down wraps", [](EditorDoc& d) { return d.CycleEffect(0, 1, 1, -1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 14\n" + button},
      {"special effect of a wall", [](EditorDoc& d) { return d.CycleEffect(0, 0, 0, 1); }, ""},
      {"float in space", [](EditorDoc& d) { return d.ToggleFloat(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 1 0\n" + button},
      {"float and come back down elsewhere",
       [](EditorDoc& d) { return d.ToggleFloat(0, 1, 1) && d.FloatingIn(0) == 1 && !d.BlockAt(0, 1, 1) && d.ToggleFloat(0, 3, 0); },
       room + wall + player + "\tBlock 3 0 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n" + button},
      {"nothing floats to bring down", [](EditorDoc& d) { return d.ToggleFloat(0, 3, 0); }, ""},
      {"portal to the next puzzle",
       [](EditorDoc& d) { return d.PlaceFloor(0, 0, 1, "Portal", "b") && d.CyclePortal(0, 0, 1, 1, {"a", "b", "c"}); },
       room + wall + player + box + button + "\tFloor 0 1 Portal c\n"},
      {"portal back round", [](EditorDoc& d) { return d.PlaceFloor(0, 0, 1, "Portal", "a") && d.CyclePortal(0, 0, 1, -1, {"a", "b", "c"}); },
       room + wall + player + box + button + "\tFloor 0 1 Portal c\n"},
      {"portal on a button", [](EditorDoc& d) { return d.CyclePortal(0, 3, 2, 1, {"a"}); }, ""},
      {"infinite exit number",
       [](EditorDoc& d) { return d.PlaceRef(0, 3, 0, 2) && d.ToggleInfExit(0, 3, 0) && d.ShiftInfNumber(0, 3, 0, false, 1); },
       room + wall + player + box + button + "\tRef 3 0 2 0 1 1 0 0 0 0 0 0 0 0 0\n"},
      {"infinite enter number",
       [](EditorDoc& d) {
         // The flag picks the number to change: true for enter, false for exit. Two steps bring
         // the enter number to 2, and the exit number is refused because this reference has its
         // infinite exit off.
         return d.PlaceRef(0, 3, 0, 2) && d.ToggleInfEnter(0, 3, 0) && d.ShiftInfNumber(0, 3, 0, true, 1) &&
                d.ShiftInfNumber(0, 3, 0, true, 1) && !d.ShiftInfNumber(0, 3, 0, false, 1);
       },
       room + wall + player + box + button + "\tRef 3 0 2 0 0 0 1 2 0 0 0 0 0 0 0\n"},
      {"infinite enter into another room",
       [](EditorDoc& d) { return d.PlaceRef(0, 3, 0, 2) && d.ToggleInfEnter(0, 3, 0) && d.SetInfEnterRoom(0, 3, 0, 2); },
       room + wall + player + box + button + "\tRef 3 0 2 0 0 0 1 0 2 0 0 0 0 0 0\n"},
      {"infinite enter room while it is off", [](EditorDoc& d) { return d.SetInfEnterRoom(0, 1, 1, 0); }, ""},
      {"infinite number of a box", [](EditorDoc& d) { return d.ShiftInfNumber(0, 1, 1, false, 1); }, ""},
      {"fill with walls", [](EditorDoc& d) { return d.ToggleFill(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0\n" + button},
      {"zoom in", [](EditorDoc& d) { return d.ShiftZoom(0, 0.25f); },
       "Block 0 0 0 4 3 0 0 0.8 1.25 0 0 0 0 0 0 0\n" + wall + player + box + button},
      {"zoom out stops at a quarter", [](EditorDoc& d) { return d.ShiftZoom(0, -5) && !d.ShiftZoom(0, -0.25f); },
       "Block 0 0 0 4 3 0 0 0.8 0.25 0 0 0 0 0 0 0\n" + wall + player + box + button},
      {"player order", [](EditorDoc& d) { return d.CyclePlayerOrder(0, 2, 1); },
       room + wall + "\tBlock 2 1 1 1 1 0.9 1 0.7 1 1 1 0 1 0 0 0\n" + box + button},
      {"colour", [](EditorDoc& d) { return d.ShiftHue(0, 1, 1, 0.95f); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.05 0.8 1 1 0 0 0 0 0 0 0\n" + button},
      {"shade", [](EditorDoc& d) { return d.CycleShade(0, 1, 1); },
       room + wall + player + "\tBlock 1 1 2 3 3 0.1 0.4 1 1 0 0 0 0 0 0 0\n" + button},
      {"shade of a player from its own", [](EditorDoc& d) { return d.CycleShade(0, 2, 1); },
       room + wall + "\tBlock 2 1 1 1 1 0.9 0.8 1 1 1 1 0 0 0 0 0\n" + box + button},
      {"grow right", [](EditorDoc& d) { return d.Resize(0, 1, 1); },
       "Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0\n" + wall + player + box + button},
      {"grow left shifts", [](EditorDoc& d) { return d.Resize(0, 0, 1); },
       "Block 0 0 0 5 3 0 0 0.8 1 0 0 0 0 0 0 0\n\tWall 1 0 0 0 0\n\tBlock 3 1 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n"
       "\tBlock 2 1 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n\tFloor 4 2 Button\n"},
      {"shrink the bottom drops its row", [](EditorDoc& d) { return d.Resize(0, 2, -1); },
       "Block 0 0 0 4 2 0 0 0.8 1 0 0 0 0 0 0 0\n\tBlock 2 0 1 1 1 0.9 1 0.7 1 1 1 0 0 0 0 0\n"
       "\tBlock 1 0 2 3 3 0.1 0.8 1 1 0 0 0 0 0 0 0\n\tFloor 3 1 Button\n"},
      {"shrink the right side", [](EditorDoc& d) { return d.Resize(0, 1, -1); }, room.substr(0, 12) + "3" + room.substr(13) + wall + player + box},
      {"shrink a solid box", [](EditorDoc& d) { return d.Resize(1, 1, -1); }, ""},
  };
  for (const Case& c : cases) {
    EditorDoc doc;
    std::string error;
    // Parsed afresh for each case, so no case sees the edits of the one before it.
    ASSERT_TRUE(doc.Parse(base, error));
    // A plain copy serves as the undo state, so it must share no nodes with doc; if it did, the
    // edit would show up in it and the last check of the loop would fail.
    EditorDoc before = doc;
    bool changed = c.edit(doc);
    // The return value has to be exact in both directions: a refused edit that reports a change is
    // as wrong as a silent one.
    EXPECT_EQ(changed, !c.body.empty()) << c.name;
    // The header is part of the comparison, so an edit to a room must not touch it.
    if (changed) EXPECT_EQ(doc.Text(), "version 4\n#\n" + c.body) << c.name;
    else EXPECT_EQ(doc, before) << c.name;
    // Undo is the document as it was: its text loads to the very same world.
    EXPECT_EQ(before.Text(), base) << c.name;
  }
}

TEST(EditorDoc, ErasingAShownBoxKeepsItsRoomAndReferencesStayValid) {
  EditorDoc doc = EditorDoc::NewLevel(5, 5);
  // The first box in a new level gets number 1, as the main room is 0; the reference and the wall
  // below rely on that.
  ASSERT_TRUE(doc.PlaceBox(0, 1, 1, 3, 3));
  ASSERT_TRUE(doc.PlaceRef(0, 2, 2, 1));
  ASSERT_TRUE(doc.PlaceWall(1, 0, 0));
  ASSERT_TRUE(doc.Erase(0, 1, 1));
  // Erasing the box took it out of room 0, but the reference at (2,2) still shows room 1, so the
  // room moves to the top level beside the main room, with its wall inside.
  ASSERT_EQ(doc.top.size(), 2u);
  EXPECT_EQ(doc.ParentOf(1), -1);
  EXPECT_EQ(doc.Room(1)->children.size(), 1u);
  // Without a reference, the room goes with its box.
  ASSERT_TRUE(doc.PlaceBox(0, 3, 3, 2, 2));
  ASSERT_TRUE(doc.Erase(0, 3, 3));
  // The box had number 2, the next after 0 and 1, so no room may answer to it now.
  EXPECT_EQ(doc.Room(2), nullptr);
  // Shrinking the room away from under a shown box keeps its room too.
  ASSERT_TRUE(doc.PlaceBox(0, 4, 2, 2, 2));
  // The number is read back from the block's third field instead of assumed, since number 2 was
  // freed by the erase above.
  int shown = EditorDoc::Int(doc.BlockAt(0, 4, 2)->f[2]);
  ASSERT_TRUE(doc.PlaceRef(0, 2, 3, shown));
  // The width goes from 5 to 4, so column 4 and the box at (4,2) are dropped; the reference at
  // (2,3) is outside that column and stays.
  ASSERT_TRUE(doc.Resize(0, 1, -1));
  EXPECT_EQ(doc.BlockAt(0, 4, 2), nullptr);
  EXPECT_NE(doc.Room(shown), nullptr);
  EXPECT_EQ(doc.SaveProblem(), "no player");  // and no reference left without its room
}

TEST(EditorDoc, SaveProblemsAndHeaderSettings) {
  EditorDoc doc = EditorDoc::NewLevel();
  EXPECT_EQ(doc.SaveProblem(), "no player");
  ASSERT_TRUE(doc.PlacePlayer(0, 2, 2));
  // An empty string means that nothing stands in the way of saving.
  EXPECT_EQ(doc.SaveProblem(), "");
  ASSERT_TRUE(doc.PlaceRef(0, 3, 3, 0));
  // The reference was placed last and so is the last child. Its field is written directly because
  // PlaceRef refuses a room that does not exist, as the case "reference to no room" shows.
  doc.Room(0)->children.back().f[2] = "7";
  EXPECT_EQ(doc.SaveProblem(), "a reference shows room 7, which does not exist");
  // Put back, because this same document is saved and loaded at the end of the test.
  doc.Room(0)->children.back().f[2] = "0";

  doc.SetHeader("custom_level_palette", "3");
  doc.SetHeader("attempt_order", "push,enter,eat,possess");
  // Setting a key again replaces its value in place; a second line for it would show in the header
  // comparison below.
  doc.SetHeader("custom_level_palette", "4");
  EXPECT_EQ(doc.Header("custom_level_palette"), "4");
  // An empty value removes the line altogether.
  doc.SetHeader("attempt_order", "");
  EXPECT_EQ(doc.header, (std::vector<std::string>{"version 4", "custom_level_palette 4"}));

  // A saved new level passes the loader as a custom level.
  ScriptedRun::Begin("");
  std::string path = Files::userDir + "editor_new.txt";
  // The loader is given a path, so the text has to be on disk first.
  ASSERT_TRUE(Files::WriteTextAtomic(path, doc.Text()));
  std::string error;
  EXPECT_TRUE(ScriptedRun::LoadFile(path, error)) << error;
  // Space, backslash and newline are the characters that would break a one-line, space-separated
  // field. They are written as an underscore, a doubled backslash and a backslash with n, and must
  // all come back unchanged.
  EXPECT_EQ(EditorDoc::DecodeSign(EditorDoc::EncodeSign("a b\\c\nd")), "a b\\c\nd");
}

}  // namespace
