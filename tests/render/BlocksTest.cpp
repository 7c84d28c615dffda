/*
 * Checks how blocks are coloured, outlined, shadowed and given faces, by reading back what the
 * headless backend was asked to paint. A test builds small levels after scene::Fresh(), then calls
 * one Draw function or draws a whole scene from a root ticket, and looks at the images, places and
 * colours in Headless::quads. Direct calls append to that list, so it is cleared before them, and
 * the order of its entries is part of what is tested. Draw, World and Autotile hold global state,
 * which is why several tests put values back at the end.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

using scene::Box;
using scene::NewLevel;

namespace {

// The block that stands for the level itself; the tests use it as the main copy, in contrast to
// further boxes showing the same level.
Block* ExitOf(Level* l) { return l->GetExitBlock(); }

int CountTexture(int tex) { return (int)scene::WithTexture(tex).size(); }

}  // namespace

TEST(Blocks, BoxColourDependsOnHueSaturationValueAndScreenFraction) {
  scene::Fresh();
  Level* A = NewLevel(3, 3, 0.25f, 0.8f, 0.8f);
  Level* outer = NewLevel(3, 3);
  Block* clone = Box(outer, 0, 0, A);
  Block* infExit = Box(outer, 1, 0, A);
  // This box is built just like the clone, so the flag alone accounts for its darker colour.
  infExit->IsSomeInfExitBlock = true;
  struct Case {
    const Block* block;
    float f, val, sat;
  };
  // Value scale 0.5 - 0.25 log20(f + 0.005), times 0.9: about 0.46 at 0.82 and 0.77 at 0.01.
  for (Case c : {Case{ExitOf(A), 0.82f, 0.8f * 0.46437f, 0.8f}, Case{ExitOf(A), 0.01f, 0.8f * 0.76541f, 0.8f},
                 Case{clone, 0.82f, 0.8f * 0.46437f + 0.42f, 0.8f * 0.76f},
                 Case{infExit, 0.82f, 0.8f * 0.46437f * 0.55f, 0.8f}}) {
    float h, s, v;
    // At 0.82 the level's value 0.8 gives 0.8 x 0.46437 = 0.37 for the main copy. A clone is
    // lifted by 0.42 to 0.79 and loses saturation, 0.8 to 0.608; the flagged box drops to 0.55 of
    // the value, 0.20.
    Draw::ComputeBlockColor(c.block, c.f, false, h, s, v);
    EXPECT_NEAR(h, 0.25f, 1e-6);
    EXPECT_NEAR(v, c.val, 1e-3) << "f " << c.f;
    EXPECT_NEAR(s, c.sat, 1e-5);
  }
  // While winning, boxes brighten by half.
  World::Winning = true;
  World::WinAnimT = 1;
  float h, s, v;
  Draw::ComputeBlockColor(ExitOf(A), 0.82f, false, h, s, v);
  EXPECT_NEAR(v, 1.5f * 0.8f * 0.46437f, 1e-3);
  World::Winning = false;
  World::WinAnimT = 0;
}

TEST(Blocks, CloneFadeTurnsTheCloneIntoTheMainCopyOverTheGlide) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Block* clone = Box(NewLevel(3, 3), 0, 0, A);
  EXPECT_EQ(Draw::cloneIntensity(clone, false), 1);
  EXPECT_EQ(Draw::cloneIntensity(ExitOf(A), false), 0);
  Draw::cameraMoving = true;
  Draw::AnimLength = 0.5f;
  Draw::AnimT = 0.125f;
  // A quarter of the glide is over, 0.125 of 0.5 s, so three quarters of the clone look remain. At
  // the full 0.5 s nothing of it is left.
  EXPECT_FLOAT_EQ(Draw::cloneIntensity(clone, true), 0.75f);
  Draw::AnimT = 0.5f;
  EXPECT_FLOAT_EQ(Draw::cloneIntensity(clone, true), 0);
}

TEST(Blocks, BorderThicknessIsCappedByTheScreenAndRoundsHalvesToEven) {
  scene::Fresh(1920, 1080);
  struct Case {
    float size;
    bool hubHack;
    float thickness;
  };
  // The cap is 0.00508 x 1080 = 5.49 (twice that for a won hub shortcut).
  for (Case c : {Case{10, false, 1}, Case{75, false, 2}, Case{105, false, 4}, Case{1000, false, 5},
                 Case{1000, true, 11}}) {
    Draw::hubBorderThicknessHack = c.hubHack;
    // The cases fit a thirtieth of the shorter side: 75 gives 2.5 and rounds to 2, 105 gives 3.5
    // and rounds to 4, and 10 is raised to 1. At 1000 the cap takes over, 5.49 to 5, or 10.97 to
    // 11 with the flag. The second side is twice as long and must not count.
    EXPECT_EQ(Draw::ComputeBorderThickness(c.size, c.size * 2), c.thickness) << c.size;
  }
  Draw::hubBorderThicknessHack = false;
  // A bump keeps the line widths of the cell it squashes in.
  Level* A = NewLevel(3, 3);
  Block* b = ExitOf(A);
  b->Moving = true;
  b->Anim = Block::AnimType::BUMP;
  // The block is squashed to 30 while its cell is 300. The bump takes its width from the cell,
  // which reaches the cap of 5; the other animation takes it from the 30 and gets 1.
  EXPECT_EQ(Draw::ComputeBorderThicknessBlock(30, 300, b, 300, 300), 5);
  b->Anim = Block::AnimType::ENTER_EXIT;
  EXPECT_EQ(Draw::ComputeBorderThicknessBlock(30, 300, b, 300, 300), 1);
}

TEST(Blocks, WallTileFollowsTheViewAndLargeWallsUseQuarterTiles) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Block* w = scene::Wall(A, 0, 1);
  // The two indices differ so that the painted texture tells which of them was used.
  w->WallTileIndex = 2;
  w->WallTileIndexFlipH = 5;
  // The quad table is shared, so both entries are saved before being replaced by eight distinct
  // numbers that identify each quarter and its order. Up to the restore only EXPECT is used, since
  // a failing ASSERT would return early and leave the made-up entries in place.
  const Autotile::Quad saved2 = Autotile::quads[2], saved5 = Autotile::quads[5];
  Autotile::quads[2] = {1, 2, 3, 4};
  Autotile::quads[5] = {5, 6, 7, 8};
    struct Case {
    bool flip;
    float size;
    std::vector<int> textures;
  };
  // The switch from one tile to four quarters lies between 255 and 300. The mirrored view changes
  // both the index and the texture set.
  for (const Case& c : {Case{false, 255, {Textures::WallTiles[2]}}, Case{true, 255, {Textures::WallTilesFlip[5]}},
                        Case{false, 300, {Textures::WallBig[1], Textures::WallBig[2], Textures::WallBig[3], Textures::WallBig[4]}},
                        Case{true, 300, {Textures::WallBigFlip[5], Textures::WallBigFlip[6], Textures::WallBigFlip[7], Textures::WallBigFlip[8]}}}) {
    Headless::quads.clear();
    Draw::DrawWall(500, 500, c.size, c.size, w, c.flip, Draw::neutralColor);
    std::vector<int> got;
    for (const auto& q : Headless::quads) got.push_back(q.image);
    EXPECT_EQ(got, c.textures) << "flip " << c.flip << " size " << c.size;
  }
  Autotile::quads[2] = saved2;
  Autotile::quads[5] = saved5;
  // Through the scene: a mirrored box draws its walls with the mirrored tiles.
  Block* holder = Box(NewLevel(1, 1), 0, 0, A);
  holder->FlipH = true;
  scene::Finish();
  // At 300 px the 3x3 interior has cells of 100 px, so the wall is drawn as a single tile.
  Draw::DrawTicket root = scene::Root(ExitOf(A), 300);
  // The wall and its shadow, which is cut from the same tile.
  scene::DrawRoot(root);
  EXPECT_EQ(CountTexture(Textures::WallTiles[2]), 2);
  root.flipH = true;
  // Drawing a root starts from an empty list; otherwise the two tiles of the previous drawing
  // would still be counted below.
  scene::DrawRoot(root);
  EXPECT_EQ(CountTexture(Textures::WallTiles[2]), 0);
  EXPECT_EQ(CountTexture(Textures::WallTilesFlip[5]), 2);
}

TEST(Blocks, ShadowsFallRightAndDownBySizeAndNotInOneByOneLevels) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Block* b = Box(A, 1, 1, NewLevel(2, 2));
  Level* one = NewLevel(1, 1);
  Block* lone = Box(one, 0, 0, NewLevel(2, 2));
  struct Case {
    float size;
    bool flip;
    float dx, dy;
  };
  // Below 13 px a shadow is one pixel off; above, two border thicknesses (2 x 3 at 90 px).
  for (Case c : {Case{12, false, 1, 1}, Case{90, false, 6, 6}, Case{90, true, -6, 6}}) {
    Headless::quads.clear();
    Draw::DrawBlockShadow(500, 500, c.size, c.size, b, c.flip, c.size, c.size);
    ASSERT_EQ(Headless::quads.size(), 1u);
    const PlatformQuad& q = Headless::quads[0];
    // The position is cut to whole pixels. For 90 px the left edge is 500 - 45 + 6 = 461, or 449
    // when mirrored; the top is 461 both times, as mirroring turns only the sideways offset.
    EXPECT_EQ(q.x, (float)(int)(500 - c.size / 2 + c.dx)) << c.size;
    EXPECT_EQ(q.y, (float)(int)(500 - c.size / 2 + c.dy)) << c.size;
    EXPECT_FLOAT_EQ(q.a, Draw::shadowColor.a);
  }
  Headless::quads.clear();
  Draw::DrawBlockShadow(500, 500, 90, 90, lone, false, 90, 90);
  EXPECT_TRUE(Headless::quads.empty());
}

TEST(Blocks, InfiniteZoneBoxIsInvisibleWithAWhiteInnerBorderAndAPulsingOutline) {
  scene::Fresh();
  Level* zone = NewLevel(7, 7, 0, 0, 0.3f);
  zone->InfZone = true;
  Level* inner = NewLevel(3, 3, 0.6f);
  Block* b = Box(zone, 3, 3, inner, true);
  scene::Finish();
  // The zone's own box: transparent fill, white translucent inner border.
  scene::DrawRoot(scene::Root(ExitOf(zone), 700));
  ASSERT_FALSE(Headless::quads.empty());
  // The fill is still submitted as the first quad, only with zero alpha.
  EXPECT_EQ(Headless::quads[0].a, 0);
  int whiteBorders = 0;
  for (const auto& q : Headless::quads)
    if (q.r == 1 && q.g == 1 && q.b == 1 && std::fabs(q.a - 0.2f) < 1e-6) ++whiteBorders;
  // One border is four strips. The whole scene is drawn here, so more matching quads are allowed.
  EXPECT_GE(whiteBorders, 4);
  // The block lying in the zone pulses yellow all around.
  Headless::quads.clear();
  Draw::DrawBlockBorder(500, 500, 100, 100, 100, 100, b, false, 1);
  ASSERT_EQ(Headless::quads.size(), 4u);
  for (const auto& q : Headless::quads) {
    // Only the hue and the order of the channels are checked, because the brightness varies with
    // the pulse.
    EXPECT_NEAR(scene::HueOf(q), 0.15f, 0.01f);
    EXPECT_GT(q.r, q.b);
  }
}

TEST(Blocks, OutlineFollowsTheWallsOnTheInteriorsEdge) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  scene::Wall(A, 0, 0);  // bottom-left: a left strip for row 0 and a bottom strip for column 0
  scene::Finish();
  for (bool flip : {false, true}) {
    Headless::quads.clear();
    Draw::DrawBlockBorder(450, 450, 300, 300, 300, 300, ExitOf(A), flip, 0);
    // Two strips and no full frame: edge cells without a wall get no outline.
    ASSERT_EQ(Headless::quads.size(), 2u);
    // The left strip of the bottom row (x 300, rows of 100 from the top at 300).
    const PlatformQuad& side = Headless::quads[0];
    // Row 0 is the lowest on screen, so its strip starts two rows down, at 300 + 2 x 100.
    EXPECT_EQ(side.y, 500);
    EXPECT_EQ(side.h, 100);
    EXPECT_EQ(side.x, flip ? 600 - side.w : 300) << "mirrored, the left strip moves right";
    const PlatformQuad& bottom = Headless::quads[1];
    // Mirrored, column 0 becomes the rightmost one and starts at 600 - 100 = 500.
    EXPECT_EQ(bottom.x, flip ? 500 : 300);
    EXPECT_EQ(bottom.y + bottom.h, 600);
  }
}

TEST(Blocks, ALockedBoxIsOutlinedInRedEvenOnAButton) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Level* S = NewLevel(1, 1);
  // The wall fills the only cell and touches every edge, which gives the four strips expected
  // below.
  scene::Wall(S, 0, 0);
  Block* b = Box(A, 1, 1, S);
  // The button alone would turn the outline white, so the locked case shows that red takes
  // precedence.
  scene::Put(A, 1, 1, Floor::FloorType::Button);
  scene::Finish();
  for (bool locked : {false, true}) {
    b->Locked = locked;
    Headless::quads.clear();
    Draw::DrawBlockBorder(450, 450, 100, 100, 100, 100, b, false, 1);
    ASSERT_EQ(Headless::quads.size(), 4u);
    for (const PlatformQuad& q : Headless::quads) {
      EXPECT_FLOAT_EQ(q.r, 1);
      EXPECT_FLOAT_EQ(q.g, locked ? 0 : 1) << "white on a button unless locked";
      EXPECT_FLOAT_EQ(q.b, locked ? 0 : 1);
    }
  }
}

TEST(Blocks, FaceMouthDependsOnPlayerOrder) {
  scene::Fresh();
  Level* A = NewLevel(3, 3);
  Block* p = ExitOf(A);
  p->IsPlayer = p->DrawIsPlayer = true;
    struct Case {
    int order;
    bool smile;
    int mouth;  // 0: no mouth
  };
  for (Case c : {Case{0, false, 0}, Case{0, true, Textures::SmileMouthFlip}, Case{1, false, Textures::FrownyMouth},
                 Case{2, false, Textures::FullWhiteTex}, Case{3, false, Textures::VMouth}, Case{7, false, Textures::SquareMouth}}) {
    p->PlayerOrder = c.order;
    World::smile = c.smile;
    Headless::quads.clear();
    Draw::DrawFace(500, 500, 200, 200, p, false, false, false);
    // Both eyes come first and the mouth, if there is one, is the third quad.
    ASSERT_GE(Headless::quads.size(), 2u);
    EXPECT_EQ(Headless::quads[0].image, Textures::EyeOpen);
    EXPECT_EQ(Headless::quads.size(), c.mouth ? 3u : 2u) << "order " << c.order;
    if (c.mouth) {
      EXPECT_EQ(Headless::quads[2].image, c.mouth) << "order " << c.order;
    }
    if (c.order == 2) {
      // This mouth is a plain white texture, so its shape comes from the quad: a flat bar, about
      // 53 by 10 px on a 200 px face.
      EXPECT_NEAR(Headless::quads[2].h / Headless::quads[2].w, 0.05 / 0.2666, 0.05);
    }
  }
  World::smile = false;
  // Small faces use the small eyes; a possessable block has the possession eyes.
  Headless::quads.clear();
  Draw::DrawFace(500, 500, 40, 40, p, false, false, false);
  EXPECT_EQ(Headless::quads[0].image, Textures::EyeOpenSmall);
  p->IsPlayer = p->DrawIsPlayer = false;
  // With the player flags off, being possessable is enough to get a face, though one without a
  // mouth.
  p->Possessable = true;
  Headless::quads.clear();
  Draw::DrawFace(500, 500, 200, 200, p, false, false, false);
  ASSERT_EQ(Headless::quads.size(), 2u);
  EXPECT_EQ(Headless::quads[0].image, Textures::PossessEye);
}

TEST(Blocks, AnOrderSignShowsTheLevelsOwnOrderFirstAttemptLargest) {
  scene::Fresh();
  Level* S = NewLevel(1, 1);
  scene::Wall(S, 0, 0);
  Block* sign = Box(NewLevel(3, 3), 1, 1, S);
  sign->SpecialEffect = 8;
  scene::Finish();
  using A = World::Attempt;
  World::showAttemptOrder = true;
  World::attemptOrder = {A::Eat, A::Push, A::Enter, A::Possess};
  // Listed in the same order as the attempts above, so that index i means the same attempt in
  // both.
  const int icons[] = {Textures::AttemptEat, Textures::AttemptPush, Textures::AttemptEnter, Textures::AttemptPossess};
  for (bool flip : {false, true}) {
    Headless::quads.clear();
    Draw::DrawGlyphs(scene::Root(sign, 100, flip));
    std::vector<PlatformQuad> drawn;
    // The sign may paint other quads too; only the icons are kept, in the order they were drawn.
    for (const PlatformQuad& q : Headless::quads)
      for (int icon : icons)
        if (q.image == icon) drawn.push_back(q);
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(drawn[i].image, icons[i]) << i;
    EXPECT_GT(drawn[0].w, 1.5 * drawn[1].w) << "the attempt tried first stands out";
    // Screen y grows downward, so the first icon sits above the rest.
    EXPECT_LT(drawn[0].y, drawn[1].y);
    // The others read left to right in the order they are tried, in a mirrored view too.
    EXPECT_LT(drawn[1].x, drawn[2].x) << flip;
    EXPECT_LT(drawn[2].x, drawn[3].x) << flip;
  }
  // The attempt order is global and would otherwise carry over to later tests.
  World::DefaultAttemptOrder();
}
