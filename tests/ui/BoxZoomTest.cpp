#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "ui/Prefs.h"

namespace {

// A room with a mirrored box A (2,3) holding box B holding box C, a box whose inside is all
// walls at (4,3), a wall at (5,3) and the player at (1,1).
const char* kNested = R"(version 4
#
Block 0 0 0 7 7 0.6 0.8 1 1 0 0 0 0 0 0 0
	Wall 1 1 1 0 0
	Wall 5 3 0 0 0
	Block 2 3 1 5 5 0.4 0.8 1 1 0 0 0 0 1 0 0
		Block 2 2 2 5 5 0.1 0.8 1 1 0 0 0 0 0 0 0
			Block 2 2 3 3 3 0.8 0.8 1 1 0 0 0 0 0 0 0
	Block 4 3 4 3 3 0.9 1 0.7 1 1 0 0 0 0 0 0
	Floor 5 5 Button
	Floor 5 1 PlayerButton
)";

class Inspect : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedRun::Begin("");
    Log::echo = false;
    Prefs::DisableInspect = false;
    path = Files::userDir + "nested.txt";
    ASSERT_TRUE(Files::WriteTextAtomic(path, kNested));
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(path, err)) << err;
    ScriptedRun::Settle();
  }
  void TearDown() override { Prefs::DisableInspect = false; }

  void Play(const std::string& seq) {
    std::string error;
    ASSERT_TRUE(ScriptedRun::Play(seq, error)) << error;
  }
  // The pointer input that moves over cell (x, y) of the interior in view, as drawn now.
  static std::string Over(int x, int y) {
    ScriptedRun::Paint();
    Block* b = World::InspectBlock ? World::InspectBlock : Draw::FocusBlock;
    if (!b || !b->SubLevel) return "";
    int w = b->SubLevel->width, h = b->SubLevel->height;
    if (Draw::FlipH != World::InspectFlipH) x = w - 1 - x;
    double left = Draw::blockXLast - Draw::blockWLast / 2, top = Draw::blockYLast - Draw::blockHLast / 2;
    double px = left + (x + 0.5) * Draw::blockWLast / w, py = top + (h - 1 - y + 0.5) * Draw::blockHLast / h;
    int sx = (int)std::lround(px * 1280 / Platform::ScreenWidth()), sy = (int)std::lround(py * 720 / Platform::ScreenHeight());
    return "m" + std::to_string(sx) + "," + std::to_string(sy) + ";";
  }
  static Block* BlockIn(int level, int x, int y) { return World::levels[(size_t)level]->GetBlock(x, y); }
  static int Inspected() { return World::InspectBlock ? World::InspectBlock->DebugID : -1; }

  std::string path;
};

TEST_F(Inspect, WheelZoomsThroughNestedAndMirroredBoxesAndBackOneLevelAtATime) {
  Block* root = World::levels[0]->GetExitBlock();
  Block* A = BlockIn(0, 2, 3);
  Block* B = BlockIn(1, 2, 2);
  Block* C = BlockIn(2, 2, 2);
  ASSERT_TRUE(A && B && C && root);

  Play(Over(2, 3));
  EXPECT_TRUE(A->InspectHover);
  Play("w+");
  EXPECT_EQ(World::InspectBlock, A);
  EXPECT_TRUE(World::InspectFlipH);  // A is mirrored: so is the view inside it
  EXPECT_FALSE(A->InspectHover);
  Play(Over(2, 2) + "w+");
  EXPECT_EQ(World::InspectBlock, B);
  EXPECT_TRUE(World::InspectFlipH);
  Play(Over(2, 2) + "w+");
  EXPECT_EQ(World::InspectBlock, C);

  Play("w-");
  EXPECT_EQ(World::InspectBlock, B);
  Play("w-");
  EXPECT_EQ(World::InspectBlock, A);
  EXPECT_TRUE(World::InspectFlipH);
  Play("w-");
  EXPECT_EQ(World::InspectBlock, root);
  EXPECT_FALSE(World::InspectFlipH);  // leaving the mirrored box mirrors the view back
  Play("w-");  // the outermost level is in view: nothing further out
  EXPECT_EQ(World::InspectBlock, root);
  EXPECT_FALSE(Draw::cameraMoving);
}

TEST_F(Inspect, OnlyABoxWithARealInsideZoomsOnAClickAndAClickOutsideZoomsOut) {
  struct Case {
    int x, y;
    bool zooms;
    const char* what;
  } cases[] = {
      {5, 3, false, "a wall"},
      {3, 3, false, "an empty cell"},
      {4, 3, false, "a box filled with walls"},
      {1, 1, false, "the player, a wall"},
      {2, 3, true, "a box"},
  };
  for (const Case& c : cases) {
    World::ResetInspect();
    Play(Over(c.x, c.y) + "k");
    EXPECT_EQ(World::InspectBlock != nullptr, c.zooms) << c.what;
  }
  // Inside A, a click off its interior goes back out.
  ASSERT_EQ(World::InspectBlock, BlockIn(0, 2, 3));
  ScriptedRun::Paint();
  Play("m5,5;k");
  EXPECT_EQ(World::InspectBlock, World::levels[0]->GetExitBlock());
}

TEST_F(Inspect, AMoveUndoRestartOrPauseLeavesInspectWithTheCameraAtRest) {
  Block* A = BlockIn(0, 2, 3);
  for (const char* seq : {"U", "z", "r", "e"}) {
    if (std::string(seq) == "z" || std::string(seq) == "r") Play("U");  // something to undo
    Play(Over(2, 3) + "k");
    ASSERT_EQ(World::InspectBlock, A) << seq;
    Play(seq);
    EXPECT_EQ(Inspected(), -1) << seq;
    EXPECT_FALSE(World::InspectFlipH) << seq;
    if (World::State == World::WS::Paused) Play("e");
    if (World::MoveCount > 0) Play("r");
  }
}

TEST_F(Inspect, OffWhenDisabledInOtherDrawStylesAndWhileTheMouseIsIdle) {
  Block* A = BlockIn(0, 2, 3);
  Play(Over(2, 3));
  ASSERT_TRUE(A->InspectHover);
  Prefs::DisableInspect = true;
  Play("_");
  EXPECT_FALSE(A->InspectHover);  // switching off takes the highlight away too
  Play(Over(2, 3) + "kw+");
  EXPECT_FALSE(A->InspectHover);
  EXPECT_EQ(Inspected(), -1);
  Prefs::DisableInspect = false;

  Draw::DrawStyle = Draw::DS::GRID;
  Play(Over(2, 3) + "w+");
  EXPECT_FALSE(A->InspectHover);
  EXPECT_EQ(Inspected(), -1);
  Draw::DrawStyle = Draw::DS::NORMAL;

  // A key press hides the pointer: the wheel does nothing until the mouse moves again.
  Play(Over(2, 3) + "Uz");
  Play("w+");
  EXPECT_EQ(Inspected(), -1);
  Play(Over(2, 3) + "w+");
  EXPECT_EQ(World::InspectBlock, A);
}

// A finger on a touch screen: a tap zooms in, a swipe across the same box does not.
TEST_F(Inspect, ATapZoomsInAndASwipeDoesNot) {
  Block* A = BlockIn(0, 2, 3);
  std::string at = Over(2, 3);  // "m<x>,<y>;" on the 1280x720 screen
  int sx = std::stoi(at.substr(1)), sy = std::stoi(at.substr(at.find(',') + 1));
  float x = sx * Platform::ScreenWidth() / 1280.0f, y = sy * Platform::ScreenHeight() / 720.0f;
  // As the game's loop runs it: the events of a frame, the frame, then the per-frame
  // input edges are cleared.
  auto frame = [] {
    Time::Advance(ScriptedRun::frameTime);
    World::Update();
    Input::BeginFrame();
  };
  auto finger = [&](float dx, int heldFrames) {
    Input::lastDeviceKind = 2;
    Input::touches.push_back({7, x, y, true, false});
    frame();
    for (int i = 0; i < heldFrames; ++i) {
      Input::touches.front().x += dx / heldFrames;
      frame();
    }
    Input::touches.front().ended = true;
    frame();

    frame();
    for (int i = 0; i < 120 && Draw::cameraMoving; ++i) frame();
  };
  finger(200, 6);
  EXPECT_EQ(Inspected(), -1) << "a swipe";
  finger(0, 3);
  EXPECT_EQ(World::InspectBlock, A) << "a tap";
  Input::lastDeviceKind = 0;
}

TEST_F(Inspect, NothingInTheHub) {
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("hub", err)) << err;
  ScriptedRun::Settle();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) Play(Over(x, y) + "k");
  EXPECT_EQ(Inspected(), -1);
  for (Block* b : World::blocks) EXPECT_FALSE(b->InspectHover);
}

}  // namespace
