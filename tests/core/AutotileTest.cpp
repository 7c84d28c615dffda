#include "LoadTestUtil.h"
#include "core/Autotile.h"

using AutotileTest = LoaderTest;

namespace {

// A 4x4 level whose cells are given row by row from the top: '#' wall, 'o' box, '.' empty.
Level* LoadPicture(const char* rows) {
  std::string text = "#\nBlock 0 0 0 4 4 0 0 0.8 1 0 0 0 0 0 0 0\n";
  int id = 1;
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 4; ++x) {
      char c = rows[row * 4 + x];
      std::string cell = std::to_string(x) + " " + std::to_string(3 - row);
      if (c == '#') text += "\tWall " + cell + " 0 0 0\n";
      if (c == 'o') text += "\tBlock " + cell + " " + std::to_string(id++) + " 3 3 0.4 0.8 1 1 1 0 0 0 0 0 0\n";
    }
  World::currentLevelName = "custom_level";
  LoadLevel::Load(text);
  return World::levels[0];
}

}  // namespace

TEST_F(AutotileTest, NeighbourhoodsPickTheirTiles) {
  struct Case {
    const char* rows;
    int x, y;
    int index, indexFlipH;
  } cases[] = {
      {"...."
       ".#.."
       "...."
       "....", 1, 2, 47, 47},  // alone
      {"...."
       "...."
       "...."
       "#...", 0, 0, 26, 34},  // the outside counts as wall: left, down, bottom-left
      {"...."
       ".#.."
       ".##."
       "....", 1, 1, 6, 3},  // up and right, top-right empty: mask 18
      {"...."
       ".##."
       ".##."
       "....", 1, 1, 7, 4},  // top-right filled: mask 22
      {"...."
       "##.."
       "...."
       "....", 1, 2, 2, 5},  // only a left neighbour; mirrored it is on the right
      {"...."
       "o#.."
       "...."
       "....", 1, 2, 47, 47},  // a box is no wall
  };
  for (const Case& c : cases) {
    Level* l = LoadPicture(c.rows);
    Block* wall = l->GetBlock(c.x, c.y);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->WallTileIndex, c.index) << c.rows;
    EXPECT_EQ(wall->WallTileIndexFlipH, c.indexFlipH) << c.rows;
  }
}

TEST_F(AutotileTest, EveryThresholdMaskIsItsOwnTile) {
  const int thresholds[46] = {2,   8,   10,  11,  16,  18,  22,  24,  26,  27,  30,  31,  64,  66,  72,  74,
                              75,  80,  82,  86,  88,  90,  91,  94,  95,  104, 106, 107, 120, 122, 123, 126,
                              127, 208, 210, 214, 216, 218, 219, 222, 223, 248, 250, 251, 254, 255};
  auto index = [](int m) {
    return Autotile::ComputeIndex(m & 2, m & 64, m & 8, m & 16, m & 4, m & 1, m & 128, m & 32);
  };
  for (int k = 0; k < 46; ++k) EXPECT_EQ(index(thresholds[k]), k + 1);
  EXPECT_EQ(index(0), 47);
  EXPECT_EQ(index(1), 47);
  EXPECT_EQ(index(9), 2);  // between thresholds: the largest one below
}

TEST_F(AutotileTest, ShippedTableMatchesTheQuarterKinds) {
  // Each quarter judged by its side neighbours and diagonal (see Autotile.h).
  auto kind = [](bool vertical, bool horizontal, bool diagonal) {
    if (!vertical && !horizontal) return Autotile::OuterCorner;
    if (!vertical) return Autotile::HorizontalEdge;
    if (!horizontal) return Autotile::VerticalEdge;
    return diagonal ? Autotile::Full : Autotile::InnerCorner;
  };
  for (int mask = 0; mask < 256; ++mask) {
    bool tl = mask & 1, up = mask & 2, tr = mask & 4, left = mask & 8, right = mask & 16, bl = mask & 32,
         down = mask & 64, br = mask & 128;
    // Only neighbourhoods a wall can have: corners count with both sides.
    if ((tl && !(up && left)) || (tr && !(up && right)) || (bl && !(down && left)) || (br && !(down && right)))
      continue;
    const Autotile::Quad& q = Autotile::quads[(size_t)Autotile::ComputeIndex(up, down, left, right, tr, tl, br, bl)];
    EXPECT_EQ(q.TL, kind(up, left, tl) * 4 + 0) << mask;
    EXPECT_EQ(q.TR, kind(up, right, tr) * 4 + 1) << mask;
    EXPECT_EQ(q.BL, kind(down, left, bl) * 4 + 2) << mask;
    EXPECT_EQ(q.BR, kind(down, right, br) * 4 + 3) << mask;
  }
}

TEST_F(AutotileTest, MalformedTablesFailWithTheirLine) {
  std::string good;
  for (int i = 0; i < 48; ++i) good += "0 1 2 3\n";
  auto message = [](const std::string& text) {
    try {
      Autotile::ParseTable(text);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("ok");
  };
  EXPECT_EQ(message("\r\n" + good + "\n"), "ok");  // empty lines and carriage returns are skipped
  EXPECT_EQ(message(good.substr(8)), "wall_big_data: 47 tiles, expected 48");
  EXPECT_EQ(message(good + "0 1 2 3\n"), "wall_big_data:49: more than 48 tiles");
  EXPECT_EQ(message("0 1 2\n" + good), "wall_big_data:1: expected four quarter numbers TL TR BL BR");
  EXPECT_EQ(message("0 1 2 x\n" + good), "wall_big_data:1: Unable to parse int: x");
  EXPECT_EQ(message("0 1 2 20\n" + good), "wall_big_data:1: quarter number 20 is outside 0..19");
  Autotile::Init();  // the shipped table again
}

TEST_F(AutotileTest, MovingAWallRetilesItsNeighbourhoodAndBorders) {
  Level* l = LoadPicture("...."
                         "...."
                         "...."
                         "###.");
  EXPECT_FALSE(l->downWall);
  Block* a = l->GetBlock(2, 0);
  // Fill the last bottom cell by hand, as a move would.
  Block* moved = Block::Create();
  moved->Init(3, 0, l, nullptr);
  Autotile::DoAutotileAroundPosition(l, 3, 0);
  EXPECT_TRUE(l->downWall);
  EXPECT_EQ(a->WallTileIndex, 42);  // left, right, down and both lower corners: mask 248
}
