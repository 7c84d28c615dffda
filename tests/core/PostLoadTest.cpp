/*
 * Loads small level texts and checks what the loader has made of them once every line is read:
 * collapsed wall rings, generated zones, attempt orders, colours, warnings and closed borders. The
 * texts are joined from pieces whose leading tabs decide the nesting, so the order of the pieces
 * matters. Each load builds new levels, which are looked up again by their written id. Log entries
 * pile up within a test, so tests that count warnings clear the log between loads.
 */
#include "LoadTestUtil.h"
#include "hub/Hub.h"
#include "render/Draw.h"

namespace {

// After val 0.7 come zoom, fill and player, all 1: the player is a box filled with walls.
const char* kPlayer = "\tBlock 1 1 9 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0\n";

// A 3x3 level (id 1) beside the player, with the given lines at depth 2.
std::string WithRing(const std::string& inner) {
  // Box 1 is the last one opened, so lines in `inner` with two tabs go inside it, while a line
  // with one tab closes it and lands in the 5x5 root.
  return "version 4\n#\nBlock 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n" + std::string(kPlayer) +
         "\tBlock 3 3 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0\n" + inner;
}

std::string Ring(bool skipLast) {
  std::string s;
  // The border cells of a 3x3 grid, without the centre (1, 1). Skipping the last one leaves a gap
  // at (2, 2).
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (int i = 0; i < (skipLast ? 7 : 8); ++i)
    s += "\t\tWall " + std::to_string(cells[i][0]) + " " + std::to_string(cells[i][1]) + " 0 0 0\n";
  return s;
}

}  // namespace

using PostLoadTest = LoaderTest;

TEST_F(PostLoadTest, OnlyAPlainRingOfWallsCollapsesIntoOneWall) {
  struct Case {
    std::string extra;
    bool skipLast;
    bool fills;
  } cases[] = {
      {"", false, true},
      {"\t\tFloor 1 1 Button\n", false, false},
      {"\t\tBlock 1 1 2 3 3 0.4 0.8 1 1 0 0 0 0 0 0 0\n", false, false},
      {"\t\tWall 1 1 0 0 0\n", false, false},  // a wall off the border
      {"", true, false},
  };
  for (const Case& c : cases) {
    Load(WithRing(Ring(c.skipLast) + c.extra));
    Level* ring = ByID(1);
    EXPECT_EQ(ring->FilledWithWalls, c.fills) << c.extra;
    EXPECT_EQ(ring->width, c.fills ? 1 : 3);
    if (!c.fills) continue;
    ASSERT_NE(ring->GetBlock(0, 0), nullptr);
    EXPECT_TRUE(ring->GetBlock(0, 0)->IsWall());
    // The ring's walls are gone from the world: nothing claims a cell of the old grid, and
    // no wall is left lying nowhere.
    for (Block* b : World::blocks) {
      // Reads as an implication: a block that still names this level must lie in its one remaining
      // cell.
      EXPECT_TRUE(b->OuterLevel != ring || (b->xpos == 0 && b->ypos == 0));
      EXPECT_TRUE(!b->IsWall() || b->OuterLevel);
    }
    // A filled level needs no zone to exit to.
    for (Block* b : World::blocks) EXPECT_FALSE(b->GeneratedInf && b->SubLevel == ring);
  }
}

TEST_F(PostLoadTest, EveryLevelGetsAnExitZoneUnlessTheTextNamedOne) {
  // Read as x 0, y 4, id 1, exit 0, infinite exit 1, number 2. Naming number 2 is enough to stop
  // generation for level 1, so its number 0 stays null.
  Load(WithRing("\tRef 0 4 1 0 1 2 0 0 0 0 0 0 0 0 0\n"));
  Level* root = ByID(0);
  Level* named = ByID(1);
  EXPECT_EQ(named->GetInfExitBlock(0), nullptr);
  Block* generated = root->GetInfExitBlock(0);
  ASSERT_NE(generated, nullptr);
  EXPECT_TRUE(generated->GeneratedInf);
  EXPECT_TRUE(generated->IsSomeInfExitBlock);
  Level* zone = generated->OuterLevel;
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->InfZone);
  EXPECT_EQ(zone->width, 7);
  EXPECT_EQ(zone->height, 7);
  EXPECT_EQ(zone->GetBlock(3, 3), generated);
  EXPECT_NE(root->GetExitBlock(), generated);  // registered after the exit block
  Block* holder = zone->GetExitBlock();
  EXPECT_EQ(holder->OuterLevel, nullptr);
  EXPECT_FLOAT_EQ(holder->val, 0.3f);
  // Zones get no zones of their own; the player's filled interior gets none either.
  for (Level* l : World::levels)
    if (l->InfZone || l->FilledWithWalls) {
      EXPECT_EQ(l->GetInfExitBlock(0), nullptr);
    }

  // The root has no enter block yet, so asking for number 1 must grow the list to two entries.
  LoadLevel::CreateInfEnterZone(root, 1);
  ASSERT_EQ(root->infEnterBlocks.size(), 2u);
  Block* enter = root->infEnterBlocks[1];
  EXPECT_TRUE(enter->IsSomeInfEnterBlock);
  EXPECT_EQ(enter->SomeInfEnterNum, 1);
  EXPECT_EQ(enter->SubLevel->width, 5);
  EXPECT_FLOAT_EQ(enter->startVal, root->GetExitBlock()->val);
}

TEST_F(PostLoadTest, AttemptOrders) {
  using A = World::Attempt;
  // One bad name discards the whole list: "push,fly" does not become push alone. An empty name
  // between commas is bad too, hence the double space in its warning.
  const std::vector<A> defaults = {A::Push, A::Enter, A::Eat, A::Possess};
  struct Case {
    const char* order;
    std::vector<A> expected;
    const char* warning;
  } cases[] = {
      {"push,possess", {A::Push, A::Possess}, nullptr},
      {"eat,enter,push", {A::Eat, A::Enter, A::Push}, nullptr},
      {"push,,eat", defaults, "Unrecognized attempt  in here: push,,eat. Setting to default attempt order."},
      {"push,fly", defaults, "Unrecognized attempt fly in here"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    Load("attempt_order " + std::string(c.order) + "\n#\nBlock 0 0 0 3 3 0 0 0.8 1 0 0 0 0 0 0 0\n" + kPlayer);
    EXPECT_EQ(World::attemptOrder, c.expected) << c.order;
    // Holds after a fallback as well: the flag follows the presence of the key, not its validity.
    EXPECT_TRUE(World::showAttemptOrder);
    EXPECT_EQ(Log::Count("Unrecognized attempt"), c.warning ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(Log::Contains(c.warning, 1)) << c.order;
    }
  }
}

TEST_F(PostLoadTest, PalettesRecolourBoxesByTheirWrittenColour) {
  ASSERT_GE(Hub::palettes.size(), 10u);
  const std::string text = "custom_level_palette 3\n#\n"
                           "Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n" +
                           std::string(kPlayer) +
                           "\tBlock 3 3 1 3 3 0.6 0.8 1 1 0 0 0 0 0 0 0\n"
                           "\tBlock 3 1 2 3 3 0.33 0.8 1 1 0 0 0 0 0 0 0\n";
  Load(text);
  const Hub::Palette& p = Hub::palettes[3];
  EXPECT_EQ(Draw::Palette, 3);
  Block* blue = ByID(1)->GetExitBlock();
  EXPECT_FLOAT_EQ(blue->hue, p.blue.hue);
  EXPECT_FLOAT_EQ(blue->val, p.blue.val);
  EXPECT_FLOAT_EQ(blue->startHue, 0.6f);  // the written colour stays the key
  EXPECT_FLOAT_EQ(ByID(0)->GetExitBlock()->hue, p.root.hue);
  EXPECT_FLOAT_EQ(ByID(9)->GetExitBlock()->val, p.player.val);
  EXPECT_FLOAT_EQ(ByID(2)->GetExitBlock()->hue, 0.33f);  // no palette colour: unchanged
  // The border derives from the recoloured hue, sat and val, so it must be computed after the
  // palette is applied.
  Color expected = Draw::HSVToRGBGUI(blue->hue, blue->sat * 1.2f, blue->val * 0.18f, 1);
  EXPECT_FLOAT_EQ(blue->borderColor.r, expected.r);
  EXPECT_FLOAT_EQ(blue->borderColor.a, 0.5f);

  // In the hub the written colours stay; a custom level without a palette keeps them too.
  Load(text, "hub");
  EXPECT_FLOAT_EQ(ByID(1)->GetExitBlock()->hue, 0.6f);
  // Adding 3 steps over the palette line's newline, the '#' and its newline, so the text resumes
  // at the first Block line.
  Load("#\n" + text.substr(text.find('\n') + 3));
  EXPECT_EQ(Draw::Palette, 0);
  EXPECT_FLOAT_EQ(ByID(1)->GetExitBlock()->hue, 0.6f);
  EXPECT_THROW(LoadLevel::ApplyPalette((int)Hub::palettes.size()), LevelFormatError);
}

TEST_F(PostLoadTest, DesignChecksWarnOnce) {
  const std::string root = "Block 0 0 0 5 5 0 0 0.8 1 0 0 0 0 0 0 0\n";
  Load("#\n" + root);
  EXPECT_EQ(Log::Count("No player found", 1), 1);

  Log::Clear();
  // The fields after the cell are player, possessable and order: three players with orders 1, 1
  // and 2, so one clash.
  Load("#\n" + root + "\tWall 0 0 1 0 1\n\tWall 1 0 1 0 1\n\tWall 2 0 1 0 2\n");
  EXPECT_EQ(World::playerBlocks.size(), 3u);
  EXPECT_EQ(Log::Count("Multiple players with the same PlayerOrder", 1), 1);
  // The first top-level block stands in as the focus of several players.
  EXPECT_EQ(Log::Count("multiple players focus block"), 0);
  EXPECT_EQ(Log::Count("No player found"), 0);
}

TEST_F(PostLoadTest, BordersCountOnlyWallsAsClosed) {
  // y grows upwards, so the top row is y = 2. It holds wall, wall, box: fully occupied, yet still
  // open.
  Load("#\nBlock 0 0 0 3 3 0 0 0.8 1 0 0 0 0 0 0 0\n"
       "\tWall 0 0 0 0 0\n\tWall 0 1 0 0 0\n\tWall 0 2 0 0 0\n"
       "\tWall 1 2 0 0 0\n\tBlock 2 2 1 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0\n");
  Level* l = ByID(0);
  EXPECT_TRUE(l->leftWall);
  EXPECT_FALSE(l->upWall);  // the box at the top right is not a wall
  EXPECT_FALSE(l->rightWall);
  EXPECT_FALSE(l->downWall);
}
