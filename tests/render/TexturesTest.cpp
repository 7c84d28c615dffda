/*
 * Checks the wall pictures made from neighbour masks and the packing of all pictures into the
 * atlas. The first two tests build images directly from a mask or from single neighbours and
 * compare alpha for the shape and red for the shade, pixel by pixel. The last one needs
 * Textures::Init, which fills the texture ids, and Autotile::Init, which fills the table of
 * quarters; it then looks up each id's region and measures the distances between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/Autotile.h"
#include "render/Textures.h"

namespace {

// The left-right mirror of a neighbour mask (top-left 1, up 2, top-right 4, left 8,
// right 16, bottom-left 32, down 64, bottom-right 128).
int MirrorMask(int m) {
  // Reads one bit as 0 or 1, to be multiplied by the weight of the opposite side. Mask 16, right
  // only, gives 1 * 8, left only; up and down keep their weights, and mirroring twice gives the
  // mask back.
  auto bit = [&](int b) { return (m & b) ? 1 : 0; };
  return bit(4) * 1 + bit(2) * 2 + bit(1) * 4 + bit(16) * 8 + bit(8) * 16 + bit(128) * 32 + bit(64) * 64 +
         bit(32) * 128;
}

TEST(Textures, WallTilesFollowTheirNeighbours) {
  const int size = 16;
  // Tile 47 is the wall without neighbours. Limits of 10 instead of 0 leave room for a faint
  // smoothed edge in the corner pixels.
  Textures::Image lone = Textures::WallTileImage(Textures::TileMask(47), size);
  EXPECT_LT(lone.Alpha(0, 0), 10) << "a lone wall has rounded corners";
  EXPECT_LT(lone.Alpha(size - 1, size - 1), 10);
  EXPECT_EQ(lone.Alpha(size / 2, size / 2), 255);
  EXPECT_EQ(lone.Alpha(size / 2, 0), 255) << "edges run to the cell's border";

  // All eight bits set is a wall surrounded by walls, so no pixel may be transparent.
  Textures::Image full = Textures::WallTileImage(255, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) ASSERT_EQ(full.Alpha(x, y), 255) << x << "," << y;

  // A wall continuing to the right only: square on the right, rounded on the left.
  Textures::Image bar = Textures::WallTileImage(16, size);
  EXPECT_LT(bar.Alpha(0, 0), 10);
  EXPECT_EQ(bar.Alpha(size - 1, 0), 255);

  // Every tile mirrored is the tile of the mirrored neighbourhood, so mirrored levels can
  // use the plain pictures with the mirrored tile number.
  for (int tile = 1; tile <= 47; ++tile) {
    int mask = Textures::TileMask(tile);
    Textures::Image a = Textures::WallTileImage(mask, size);
    Textures::Image b = Textures::WallTileImage(MirrorMask(mask), size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Column x is compared with its mirror column: at size 16, column 0 with column 15.
        ASSERT_EQ(a.Alpha(x, y), b.Alpha(size - 1 - x, y)) << "tile " << tile << " at " << x << "," << y;
        ASSERT_EQ(a.Red(x, y), b.Red(size - 1 - x, y)) << "tile " << tile << " at " << x << "," << y;
      }
  }
}

TEST(Textures, FourQuartersMakeTheWholeTile) {
  const int q = 12;
  for (int tile = 1; tile <= 47; ++tile) {
    int m = Textures::TileMask(tile);
    bool tl = m & 1, up = m & 2, tr = m & 4, left = m & 8, right = m & 16, bl = m & 32, down = m & 64, br = m & 128;
    Textures::Image whole = Textures::WallTileImage(m, 2 * q);
    // Each quarter depends only on the three neighbours it touches, passed as the side, the one
    // above or below, and the diagonal between them. Corners count 0 top left, 1 top right, 2
    // bottom left, 3 bottom right.
    Textures::Image parts[4] = {Textures::WallQuarterImage(0, left, up, tl, q),
                                Textures::WallQuarterImage(1, right, up, tr, q),
                                Textures::WallQuarterImage(2, left, down, bl, q),
                                Textures::WallQuarterImage(3, right, down, br, q)};
    for (int c = 0; c < 4; ++c)
      for (int y = 0; y < q; ++y)
        for (int x = 0; x < q; ++x) {
          // The remainder picks the column and the quotient the row: corner 3 starts at (12, 12)
          // in the 24-pixel tile, corner 1 at (12, 0).
          int wx = x + (c % 2) * q, wy = y + (c / 2) * q;
          ASSERT_EQ(parts[c].Alpha(x, y), whole.Alpha(wx, wy)) << "tile " << tile << " corner " << c;
          ASSERT_EQ(parts[c].Red(x, y), whole.Red(wx, wy)) << "tile " << tile << " corner " << c;
        }
  }
}

TEST(Textures, EveryPictureHasItsOwnPlaceInTheAtlas) {
  Textures::Init();
  // Every quarter number the wall table uses has a picture.
  Autotile::Init();
  for (const Autotile::Quad& quad : Autotile::quads)
    for (int n : {quad.TL, quad.TR, quad.BL, quad.BR}) {
      // An ASSERT, because the next line uses the number as an index.
      ASSERT_LT(n, (int)Textures::WallBig.size());
      EXPECT_NE(Textures::WallBig[(size_t)n], 0) << n;
    }
  // A set keeps an id used by several entries once; otherwise its region would be compared with
  // itself below and count as an overlap.
  std::set<int> ids(Textures::WallTiles.begin(), Textures::WallTiles.end());
  ids.insert(Textures::WallBig.begin(), Textures::WallBig.end());
  for (int id : {Textures::FullWhiteTex, Textures::CenterGradientTex, Textures::EyeOpen, Textures::EyeClosedSmall,
                 Textures::PossessEye, Textures::SmileMouth, Textures::SmileMouthFlip, Textures::SquareMouth,
                 Textures::Order, Textures::AttemptPush, Textures::AttemptEnter, Textures::AttemptEat,
                 Textures::AttemptPossess, Textures::InfParticleOutlineTex, Textures::PlayerButtonOnlyEyesTex,
                 Textures::InfoFloorTex, Textures::UpArrow, Textures::DownArrow, Textures::QuickAnimBlockTex})
    ids.insert(id);
  // Id 0 marks an entry that never got a picture, and any such entry ends up in the set as 0.
  EXPECT_EQ(ids.count(0), 0u) << "a texture was left without a picture";
  // Checked by itself, since the set would silently merge two names that share an id.
  EXPECT_NE(Textures::SmileMouth, Textures::SmileMouthFlip);

  // Pictures never share pixels, margins included, so filtering cannot mix them.
  std::vector<const Textures::Region*> regions;
  for (int id : ids) regions.push_back(Textures::Find(id));
  for (size_t i = 0; i < regions.size(); ++i) {
    const Textures::Region* a = regions[i];
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->u0, 0);
    EXPECT_LE(a->u1, 1);
    EXPECT_GE(a->v0, 0);
    EXPECT_LE(a->v1, 1);
    for (size_t j = i + 1; j < regions.size(); ++j) {
      const Textures::Region* b = regions[j];
      if (a->page != b->page) continue;
      // The page size in pixels follows from the region: a picture 64 pixels wide that spans 1/16
      // of the page means a page of 1024.
      float pageW = (float)a->width / (a->u1 - a->u0), pageH = (float)a->height / (a->v1 - a->v0);
      // One of the two differences is the real gap, whichever picture comes first; both are
      // negative when the pictures overlap on this axis.
      float gapX = std::max(b->u0 - a->u1, a->u0 - b->u1) * pageW;
      float gapY = std::max(b->v0 - a->v1, a->v0 - b->v1) * pageH;
      // Being apart on one axis is enough, hence the larger gap. The limit of 31.5 accepts a gap
      // of 32 pixels that rounding made slightly smaller.
      EXPECT_GE(std::max(gapX, gapY), 31.5f) << "pictures " << i << " and " << j << " lie too close";
    }
  }
}

}  // namespace
