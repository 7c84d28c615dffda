/*
 * Checks the text rendering of levels: which character and colour a cell gets, which levels are
 * listed and lettered, which font size fits, and how the style shortcut cycles. Tests build a
 * small world with scene::Fresh, NewLevel and Box or Put, close it with scene::Finish, then query
 * Draw. Draw and World keep the style, the level list, the animation time and the level name as
 * global state, so tests set what they read and put the draw style back at the end. Cell tests
 * hold a Listed for that list, while DrawTUI is called without one.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/Time.h"

using scene::Box;
using scene::NewLevel;

namespace {

struct Cell {
  char ch;
  Color color;
  bool inverted;
};

// Gathers the three output arguments of TUICell into one value; the cell is zeroed first, so an
// output left unwritten reads as 0 or false.
Cell At(const Level* L, int x, int y) {
  Cell c{};
  Draw::TUICell(L, x, y, c.ch, c.color, c.inverted);
  return c;
}

// Alpha is not compared, so the expected colours below may carry any.
void ExpectColor(Color a, Color b, const char* what) {
  EXPECT_NEAR(a.r, b.r, 1e-5f) << what;
  EXPECT_NEAR(a.g, b.g, 1e-5f) << what;
  EXPECT_NEAR(a.b, b.b, 1e-5f) << what;
}

// Lists the world's levels as the text style does for the duration of one test body.
struct Listed {
  // The list is computed once, here, so a Listed must come after scene::Finish and after any flag
  // that decides which levels are listed.
  Listed() {
    Draw::tuiLevels = Draw::ComputeTUILevels();
    Draw::tuiLevelsSet = true;
  }
  // Runs also when a failed ASSERT leaves the test early, so the list cannot outlive the levels it
  // points to.
  ~Listed() {
    Draw::tuiLevels.clear();
    Draw::tuiLevelsSet = false;
  }
};

}  // namespace

TEST(TUI, CellsShowTheirCharactersInTheirColours) {
  scene::Fresh();
  Draw::DrawStyle = Draw::DS::TUI_COLOR;
  Draw::tuiAnimT = 0;  // animation step 0: no substitutions
  Level* A = NewLevel(5, 3, 0.0f, 0.5f, 0.8f);
  Level* B = NewLevel(3, 3, 0.6f, 1.0f, 1.0f);
  scene::Wall(A, 0, 0);
  Block* exitB = Box(A, 1, 0, B, true);
  Block* clone = Box(A, 2, 0, B);
  scene::Put(A, 3, 0, Floor::FloorType::Button);
  scene::Put(A, 4, 0, Floor::FloorType::PlayerButton);
  scene::Put(A, 0, 1, Floor::FloorType::Info);
  scene::Put(A, 1, 1, Floor::FloorType::BreakFloor);
  scene::Put(A, 2, 1, Floor::FloorType::FastTravel);
  Floor* locked = scene::Put(A, 3, 1, Floor::FloorType::LevelPortal);
  Floor* won = scene::Put(A, 4, 1, Floor::FloorType::LevelPortal);
  // The two portals differ only in these flags: the one left locked takes the locked colour below,
  // this one white.
  won->Unlocked = won->Won = true;
  (void)locked;
  scene::Finish();
  Listed list;
  ASSERT_EQ(Draw::tuiLevels.size(), 2u);
  // A is 5 wide and B 3, so A comes first and gets the character 1.
  EXPECT_EQ(Draw::tuiLevels[0], A) << "widest first";
  EXPECT_EQ(Draw::levelChar(A), "1");
  EXPECT_EQ(Draw::levelChar(B), "2");

  const Color a = Draw::TUILevelColor(A), b = Draw::TUILevelColor(B);
  // The GUI conversion yields half the brightness used for text, so each channel is doubled to get
  // the expected colour.
  Color hsvA = Draw::HSVToRGBGUI(0.0f, 0.5f, 0.8f, 1);
  ExpectColor(a, {hsvA.r * 2, hsvA.g * 2, hsvA.b * 2, 1}, "level colour is full scale");

  struct Case {
    int x, y;
    char ch;
    Color color;
    bool inverted;
  } cases[] = {
      {0, 0, '#', a, false},
      {1, 0, '2', b, false},
      {2, 0, '2', b, true},  // a clone: inverted
      {3, 0, '_', Draw::whiteColor, false},
      {4, 0, '=', Draw::whiteColor, false},
      {0, 1, 'i', Draw::whiteColor, false},
      {1, 1, '[', Draw::whiteColor, false},
      {2, 1, 'v', Draw::whiteColor, false},
      {3, 1, 'O', Draw::lockedPortalTUIColor, false},
      {4, 1, 'O', Draw::whiteColor, false},
      {0, 2, '.', a, false},
  };
  for (const Case& c : cases) {
    Cell got = At(A, c.x, c.y);
    EXPECT_EQ(got.ch, c.ch) << c.x << "," << c.y;
    ExpectColor(got.color, c.color, "cell colour");
    EXPECT_EQ(got.inverted, c.inverted) << c.x << "," << c.y;
  }

  // The all-white style writes every level cell in white.
  Draw::DrawStyle = Draw::DS::TUI;
  ExpectColor(At(A, 0, 0).color, Draw::whiteColor, "wall in TUI");
  ExpectColor(At(A, 1, 0).color, Draw::whiteColor, "box in TUI");

  // Animated marks: a mirrored box shows "/" at step 3, a possessable one ":" at step 1.
  Draw::DrawStyle = Draw::DS::TUI_COLOR;
  exitB->FlipH = true;
  clone->Possessable = true;
  // Both times fit steps of 0.5: 1.6 / 0.5 is 3.2, step 3, and 0.6 / 0.5 is 1.2, step 1.
  Draw::tuiAnimT = 1.6f;  // step 3
  EXPECT_EQ(At(A, 1, 0).ch, '/');
  Draw::tuiAnimT = 0.6f;  // step 1
  EXPECT_EQ(At(A, 2, 0).ch, ':');
  // The mirrored box is back to its level's character, as its mark belongs to step 3 and not to
  // step 1.
  EXPECT_EQ(At(A, 1, 0).ch, '2');
  Draw::DrawStyle = Draw::DS::NORMAL;
}

TEST(TUI, ABoxOfAnUnlistedLevelShowsBOrPAndManyLevelsRunOutOfCharacters) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Level* zone = NewLevel(2, 2);
  zone->InfZone = true;  // unlisted until the player has been in an infinite zone
  Box(A, 0, 0, zone);
  Block* p = Box(A, 1, 0, zone);
  p->IsPlayer = true;
  for (int i = 0; i < 40; ++i) NewLevel(2, 2);
  scene::Finish();
  // Set before Listed, whose constructor decides whether the zone is in the list.
  World::WentToInfZone = false;
  Listed list;
  EXPECT_EQ(At(A, 0, 0).ch, 'b');
  EXPECT_EQ(At(A, 1, 0).ch, 'p');
  EXPECT_EQ(Draw::levelChar(zone), "i");
  // 42 levels were made: A, the zone and 40 fillers. Without the zone 41 remain, with indices 0 to
  // 40.
  ASSERT_EQ(Draw::tuiLevels.size(), 41u);
  // Nine digits and 26 letters make 35 characters, so index 34 is the last with its own; from 35
  // on, levels share the small z.
  EXPECT_EQ(Draw::levelChar(Draw::tuiLevels[34]), "Z");
  EXPECT_EQ(Draw::levelChar(Draw::tuiLevels[35]), "z");
  EXPECT_EQ(Draw::levelChar(Draw::tuiLevels[40]), "z");
}

TEST(TUI, LayoutPicksTheLargestFontThatFits) {
  scene::Fresh(1000, 800);
  Level* A = NewLevel(5, 5);
  scene::Finish();
  int size, limit, columns, lines;
  Draw::TUILayout({A}, 750, 600, size, limit, columns, lines);
  // Five lines of 120 use up exactly the 600 of height.
  EXPECT_EQ(size, 120);
  EXPECT_EQ(columns, 7);
  EXPECT_EQ(lines, 5);
  Draw::TUILayout({}, 750, 600, size, limit, columns, lines);
  // Size 0 is the answer for an empty list, which has nothing to fit.
  EXPECT_EQ(size, 0);

  // The whole picture: the level centred on the screen, in the fixed-width font.
  Draw::DrawStyle = Draw::DS::TUI_COLOR;
  Headless::texts.clear();
  Draw::DrawTUI();
  ASSERT_EQ(Headless::texts.size(), 26u) << "25 cells and the level's own character";
  // Both start beyond any real position, so the first text replaces them.
  float left = 1e9f, right = -1e9f;
  for (const PlatformText& t : Headless::texts) {
    EXPECT_TRUE(t.monospace);
    EXPECT_EQ(t.size, 120);
    left = std::min(left, t.x);
    right = std::max(right, t.x + t.w);
  }
  // Equal margins mean left = 1000 - right, so the sum is the screen width; a sum off by 2 is a
  // picture one pixel off centre.
  EXPECT_NEAR(left + right, 1000, 2) << "centred";
  EXPECT_FALSE(Draw::tuiLevelsSet);
  Draw::DrawStyle = Draw::DS::NORMAL;
}

TEST(TUI, TheShortcutCyclesNormalGridTextAndTheQuickStyleOnOldStyleLevels) {
  scene::Fresh();
  using DS = Draw::DS;
  for (const char* name : {"custom_level", "oldstyle_one"}) {
    World::currentLevelName = name;
    Draw::DrawStyle = DS::NORMAL;
    std::vector<DS> seen;
    // Four presses go once round the longer cycle and one step into the second round of the
    // shorter one.
    for (int i = 0; i < 4; ++i) {
      Draw::CycleDrawStyle();
      seen.push_back(Draw::DrawStyle);
    }
    bool old = std::string(name) == "oldstyle_one";
    std::vector<DS> expected = old ? std::vector<DS>{DS::GRID, DS::TUI_COLOR, DS::QUICK_ANIM, DS::NORMAL}
                                   : std::vector<DS>{DS::GRID, DS::TUI_COLOR, DS::NORMAL, DS::GRID};
    EXPECT_EQ(seen, expected) << name;
  }
  // TUI is not part of the cycle, so the shortcut must leave it alone.
  Draw::DrawStyle = DS::TUI;
  Draw::CycleDrawStyle();
  EXPECT_EQ(Draw::DrawStyle, DS::TUI) << "other styles stay";
  Draw::DrawStyle = DS::NORMAL;
  World::currentLevelName = "custom_level";
}
