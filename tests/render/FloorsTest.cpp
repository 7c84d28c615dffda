/*
 * Checks how the floor tiles of a level are painted, by drawing them headless and reading back the
 * recorded quads and texts. A typical test starts a fresh scene, puts floors in a small level,
 * empties the record, makes one draw call and then compares textures, sizes, colours or paint
 * order. Floors that belong to a later layer leave a ticket in a queue instead of a quad, so the
 * queues are inspected as well. The record, the queues, the draw style, the world state and the
 * thumbnail cache are global, which is why tests clear or restore what they touch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "SceneFixture.h"
#include "hub/Hub.h"
#include "platform/Files.h"

using scene::Box;
using scene::NewLevel;
using FT = Floor::FloorType;

namespace {

// Keeps paint order and repeats, so a comparison with a list checks the number of quads and their
// order as well as the textures.
std::vector<int> PaintedTextures() {
  std::vector<int> out;
  for (const auto& q : Headless::quads) out.push_back(q.image);
  return out;
}

// Counts from head, since the items in front of it no longer wait in the queue.
int Queued(Draw::TicketQueue& q) { return (int)(q.items.size() - q.head); }

// Takes tickets out without drawing them until Dequeue reports that none is left, so that one
// case's tickets cannot be counted in the next.
void DropQueues() {
  Draw::DrawTicket t;
  while (Draw::Dequeue(t)) {
  }
}

// A data folder of our own with level texts for thumbnails.
struct DataDir {
  // Initialised before the constructor body runs, so it holds the old folder by the time dataDir
  // is replaced.
  std::string saved = Files::dataDir;
  std::string dir;
  DataDir() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = (std::filesystem::temp_directory_path() / ("nestbox-thumbs-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(dir + "levels");
    Files::dataDir = dir;
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk when
  // this returns.
  void Level(const std::string& name, const std::string& text) { std::ofstream(dir + "levels/" + name + ".txt") << text; }
  // Puts the old folder back even when a failed ASSERT leaves the test early.
  ~DataDir() {
    Files::dataDir = saved;
    std::filesystem::remove_all(dir);
  }
};

// A 5 x 5 puzzle: walls along the bottom row, an orange player box in the middle.
const char* puzzleText = R"(version 4
#
Block 0 0 0 5 5 0.6 0.8 0.8 1 0 0 0 0 0 0 0
	Wall 0 0 0 0 0
	Wall 1 0 0 0 0
	Wall 2 0 0 0 0
	Wall 3 0 0 0 0
	Wall 4 0 0 0 0
	Block 2 2 1 3 3 0.1 0.8 0.8 1 0 1 0 0 0 0 0
)";

}  // namespace

TEST(Floors, EachFloorTypeDrawsItsSymbolOrQueuesItsTicket) {
  scene::Fresh();
    // The table below copies texture ids, so they must stay the same through the Fresh call of
    // each case.
    const int W = Textures::FullWhiteTex;
  struct Case {
    FT type;
    std::vector<int> textures;
    Draw::TicketQueue* queue;
  };
  std::vector<Case> cases = {
      {FT::Button, {W, W, W, W}, nullptr},
      {FT::PlayerButton, {W, W, W, W, Textures::PlayerButtonOnlyEyesSmallTex}, nullptr},
      {FT::Info, {W, W, W, W, Textures::InfoFloorTex}, &Draw::qInfo},
      {FT::DemoEnd, {W, W, W, W, Textures::InfoFloorTex}, &Draw::qHighFloor},
      {FT::LevelPortal, {W}, &Draw::qPortalMarker},  // the shadow now, the portal later
      {FT::BreakFloor, std::vector<int>(9, W), nullptr},
      {FT::FastTravel, {Textures::UpArrow, Textures::DownArrow}, nullptr},
      {FT::GalleryFloor, {W, W}, nullptr},
      {FT::Smile, {Textures::SmileFloorTex}, nullptr},
      {FT::Item, {}, nullptr},
  };
  for (const Case& c : cases) {
    scene::Fresh();
    Level* A = NewLevel(3, 3);
    Floor* f = scene::Put(A, 1, 1, c.type);
    f->SceneName = "nowhere";
    Draw::DrawTicket parent = scene::Root(A->GetExitBlock(), 300);
    // Drops what building the scene may have recorded; the comparison below expects the floor's
    // quads alone.
    Headless::quads.clear();
    Draw::DrawOrEnqueueFloor(f, 960, 540, 100, 100, parent);
    EXPECT_EQ(PaintedTextures(), c.textures) << FloorTypeName(c.type);
    if (c.queue) {
      EXPECT_EQ(Queued(*c.queue), 1) << FloorTypeName(c.type);
    }
    // A portal leaves two tickets, one in the queue named in the table and one here.
    if (c.type == FT::LevelPortal) {
      EXPECT_EQ(Queued(Draw::qStill), 1);
    }
    DropQueues();
  }
  // In the simplified style buttons wait for the last layer.
  scene::Fresh();
  Draw::DrawStyle = Draw::DS::QUICK_ANIM;
  Level* A = NewLevel(3, 3);
  Floor* f = scene::Put(A, 1, 1, FT::Button);
  Headless::quads.clear();
  Draw::DrawOrEnqueueFloor(f, 960, 540, 100, 100, scene::Root(A->GetExitBlock(), 300));
  EXPECT_TRUE(Headless::quads.empty());
  EXPECT_EQ(Queued(Draw::qQuickAnimButtons), 1);
  DropQueues();
  Draw::DrawStyle = Draw::DS::NORMAL;
}

TEST(Floors, ButtonFrameKeepsHairlinesAndDropsLinesThatRoundAway) {
  struct Case {
    float cell;
    size_t quads;
    float line;
  };
  // 10 px: 0.725 lies in (0.2, 1] and becomes 1; 2 px: 0.145 rounds to 0; 100 px: 7.25 -> 7.
  for (Case c : {Case{10, 4, 1}, Case{2, 0, 0}, Case{100, 4, 7}}) {
    scene::Fresh();
    Level* A = NewLevel(3, 3);
    Floor* f = scene::Put(A, 1, 1, FT::Button);
    Headless::quads.clear();
    Draw::DrawButton(500, 500, c.cell, c.cell, f, false, false, Draw::neutralColor);
    // The four bars of the frame share one thickness, so they vanish together: a 2 px cell gives
    // no quads at all.
    ASSERT_EQ(Headless::quads.size(), c.quads) << c.cell;
    if (c.quads) {
      EXPECT_EQ(Headless::quads[0].h, c.line) << c.cell;
    }
  }
}

TEST(Floors, OpenUnwonPortalsLieAboveTheOtherFloors) {
  scene::Fresh();
  Level* A = NewLevel(3, 1);
  Floor* open = scene::Put(A, 0, 0, FT::LevelPortal);
  open->Unlocked = true;
  Floor* locked = scene::Put(A, 1, 0, FT::LevelPortal);
  Floor* won = scene::Put(A, 2, 0, FT::LevelPortal);
  won->Unlocked = won->Won = true;
  // All three share a name without a level text, so each is painted with the plain white texture
  // that the filter below looks for.
  for (Floor* f : {open, locked, won}) f->SceneName = "missing_puzzle";
  scene::Finish();
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 900);
  // The level is 3 x 1, so a 900 px width needs a 300 px height to keep the cells square.
  root.height = root.staticHeight = 300;
  scene::DrawRoot(root);
  // Thumbnails are the only textured squares of cell size (300 px) after the box.
  std::vector<float> order;
  for (const auto& q : Headless::quads)
    if (q.w == 300 && q.h == 300 && q.image == Textures::FullWhiteTex && q.a == 0.5f) order.push_back(q.x);
  ASSERT_GE(order.size(), 3u);
  // The row is centred on 960, so its left edge is 960 - 450 = 510. The open portal was also put
  // down first, so plain creation order would paint it first, not last.
  EXPECT_EQ(order.back(), 510) << "the open portal at the left is drawn last";
}

TEST(Floors, MissingThumbnailIsAPlainSquareRememberedAsMissing) {
  scene::Fresh();
  DataDir data;  // after the start, which reads the real data folder
  Level* A = NewLevel(2, 1);
  Floor* open = scene::Put(A, 0, 0, FT::LevelPortal);
  open->Unlocked = true;
  Floor* locked = scene::Put(A, 1, 0, FT::LevelPortal);
  open->SceneName = locked->SceneName = "not_a_puzzle";
  scene::Finish();
  Draw::ClearThumbnailCache();
  // Counts attempts to make a thumbnail, failed ones included; zeroing it before a draw shows what
  // that draw alone tried.
  Draw::numPortalTexLoaded = 0;
  Headless::quads.clear();
  Draw::DrawPortal(500, 500, 100, 100, open);
  Draw::DrawPortal(700, 500, 100, 100, locked);
  EXPECT_EQ(Draw::numPortalTexLoaded, 1) << "one attempt for the name, shared by both portals";
  ASSERT_EQ(Headless::quads.size(), 2u);
  EXPECT_EQ(Headless::quads[0].image, Textures::FullWhiteTex);
  EXPECT_FLOAT_EQ(Headless::quads[0].r, Draw::wonPortalColor.r);
  EXPECT_FLOAT_EQ(Headless::quads[1].r, Draw::lockedPortalColor.r);
  Draw::numPortalTexLoaded = 0;
  Draw::DrawPortal(500, 500, 100, 100, open);
  EXPECT_EQ(Draw::numPortalTexLoaded, 0) << "not tried again";
}

TEST(Floors, ThumbnailsAreMadeFromTheLevelTextAtMostThirtyPerRepaint) {
  scene::Fresh();
  DataDir data;  // after the start, which reads the real data folder
  Level* A = NewLevel(31, 1);
  for (int i = 0; i < 31; ++i) {
    std::string name = "thumb_" + std::to_string(i);
    data.Level(name, puzzleText);
    Floor* f = scene::Put(A, i, 0, FT::LevelPortal);
    f->SceneName = name;
    f->Unlocked = true;
    f->Won = true;
  }
  scene::Finish();
  Draw::ClearThumbnailCache();
  // Picks the portal squares by size, alpha and red from the quads recorded at the time of the
  // call. Index 30 means the last portal only while the record holds a single repaint.
  auto portalTextures = [&] {
    std::vector<int> tex;
    for (const auto& q : Headless::quads)
      if (q.w == q.h && q.w >= 50 && q.w <= 62 && q.a == 0.5f && q.r == 0.5f) tex.push_back(q.image);
    return tex;
  };
  // A row of 60 px cells across the screen.
  Draw::DrawTicket root = scene::Root(A->GetExitBlock(), 1860);
  // 1860 / 31 = 60, so this height makes the cells square.
  root.height = root.staticHeight = 60;
  Draw::numPortalTexLoaded = 0;
  scene::DrawRoot(root);
  EXPECT_EQ(Draw::numPortalTexLoaded, 30);
  std::vector<int> first = portalTextures();
  ASSERT_EQ(first.size(), 31u);
  EXPECT_EQ(first[30], Textures::FullWhiteTex) << "the 31st waits for the next repaint";
  for (int i = 0; i < 30; ++i) EXPECT_NE(first[(size_t)i], Textures::FullWhiteTex);
  // Zeroing the counter stands for the start of a new repaint. The 30 finished thumbnails come
  // from the cache, so only the last one is made now.
  Draw::numPortalTexLoaded = 0;
  scene::DrawRoot(root);
  EXPECT_EQ(Draw::numPortalTexLoaded, 1);
  EXPECT_NE(portalTextures()[30], Textures::FullWhiteTex);
  Draw::ClearThumbnailCache();
}

TEST(Floors, ThumbnailShowsThePlayersLevelWithItsWallsAndBoxes) {
  std::vector<uint8_t> px;
  ASSERT_TRUE(Draw::RenderThumbnail(puzzleText, "some_puzzle", 50, px));
  ASSERT_EQ(px.size(), 50u * 50 * 4);
  // Four bytes per pixel, top row first. With 5 cells across 50 px a cell takes 10 px, so y = 45
  // falls in the bottom row of cells, 15 in the second from the top and 22 in the middle one.
  auto at = [&](int x, int y) { return &px[(size_t)(y * 50 + x) * 4]; };
  const uint8_t* wall = at(25, 45);   // bottom row
  const uint8_t* floor = at(25, 15);  // an empty cell
  const uint8_t* box = at(25, 22);    // the orange box at the centre, above its eyes
  EXPECT_GT(wall[2], floor[2]) << "walls are lighter than the floor";
  EXPECT_GT(box[0], box[2]) << "the box keeps its orange";
  EXPECT_GT(floor[2], floor[0]) << "the floor keeps its blue";
  EXPECT_EQ(at(0, 0)[3], 255);
  // A wall with no level around it gives no picture, and the call reports that by returning false.
  EXPECT_FALSE(Draw::RenderThumbnail("version 4\n#\n\tWall 0 0\n", "x", 50, px)) << "nothing to draw";
  EXPECT_FALSE(Draw::RenderThumbnail("#\nBlock 0 0 0 99999 99999 0 0 0 1 0 0 0 0 0 0 0\n", "x", 50, px));
}

TEST(Floors, InfoBubbleOpensAwayFromTheNearerEdge) {
  // Level rows count upward from the bottom, so of 6 rows, 1 is in the lower half and 4 in the
  // upper. Both signs are drawn at the same screen point, so the direction can come only from the
  // row.
  for (int row : {1, 4}) {
    scene::Fresh();
    Level* A = NewLevel(9, 6);
    Floor* f = scene::Put(A, 4, row, FT::Info);
    f->info = "Hello";
    f->AnimT = 1;
    Headless::quads.clear();
    Headless::texts.clear();
    Draw::DrawInfo(500, 500, 50, 50, f);
    ASSERT_EQ(Headless::quads.size(), 1u);
    const PlatformQuad& q = Headless::quads[0];
    float centreY = q.y + q.h / 2;
    if (row == 1) {
      EXPECT_LT(centreY, 500) << "a sign in the lower half opens upward";
    } else {
      EXPECT_GT(centreY, 500) << "a sign in the upper half opens downward";
    }
    ASSERT_EQ(Headless::texts.size(), 1u);
    EXPECT_EQ(Headless::texts[0].text, "Hello");
  }
}

TEST(Floors, AreaNamesShowOnlyWhereTheyShould) {
  scene::Fresh();
  struct Case {
    const char* area;
    World::WS state;
    bool shown;
  };
  // The same name can give different answers: Area_Reception is hidden during play but shown in
  // fast travel. An empty name and one with a leading underscore stay hidden.
  for (Case c : {Case{"Area_Push", World::WS::Playing, true}, Case{"", World::WS::Playing, false},
                 Case{"_Hidden", World::WS::Playing, false}, Case{"Area_Reception", World::WS::Playing, false},
                 Case{"Area_Reception", World::WS::FastTravel, true}, Case{"Area_Index", World::WS::Playing, false}}) {
    World::State = c.state;
    EXPECT_EQ(Draw::ShouldDisplayAreaName(c.area), c.shown) << c.area;
  }
  World::State = World::WS::Playing;
  Level* A = NewLevel(3, 3);
  A->SetHubAreaName("Area_Push");
  A->hubAreaNameT = 1;
  Draw::DrawTicket t = scene::Root(A->GetExitBlock(), 300);
  t.type = Draw::DrawTicketType::AreaName;
  Headless::texts.clear();
  Draw::DrawAreaName(t);
  EXPECT_EQ(Headless::texts.size(), 2u) << "a shadow and the name";
  // The ticket is unchanged, so the state alone must silence the name.
  World::State = World::WS::Paused;
  Headless::texts.clear();
  Draw::DrawAreaName(t);
  EXPECT_TRUE(Headless::texts.empty());
  World::State = World::WS::Playing;
}

TEST(Floors, UnlockLinesAreAxisAlignedBarsByShape) {
  scene::Fresh();
  Level* A = NewLevel(5, 5);
  Floor* f = scene::Put(A, 0, 0, FT::LevelPortal);
  f->UnlockLines = {{2, 0, Floor::LS::Straight}, {2, 2, Floor::LS::HorizFirstL}};
  f->UnlockLines[1].thick = true;
  Headless::quads.clear();
  Draw::DrawPortalLines(f, 100, 500, 50, 50, Draw::neutralColor, Draw::blackColor);
  // One bar for the straight line and two for the L, one per leg.
  ASSERT_EQ(Headless::quads.size(), 3u);
  // Thin: 0.12 x 50 = 6 px, 3 before and 3 after the axis; from the cell centre 100 to 200.
  EXPECT_EQ(Headless::quads[0].x, 97);
  EXPECT_EQ(Headless::quads[0].w, 106);
  EXPECT_EQ(Headless::quads[0].h, 6);
  // Thick: 16 px; the second leg of the L rises to the target 100 px up.
  EXPECT_EQ(Headless::quads[1].h, 16);
  EXPECT_EQ(Headless::quads[2].w, 16);
  // The target is two rows up, at 500 - 2 x 50 = 400, and the bar reaches half its 16 px thickness
  // beyond it.
  EXPECT_EQ(Headless::quads[2].y, 400 - 8);
  EXPECT_FLOAT_EQ(Headless::quads[0].a, Draw::blackColor.a) << "unlit lines take the inactive colour";
}
