/*
 * Calls FastTravel::Update by hand, one call per frame, with the Controls flags set directly
 * instead of through scripted keys. SetUp builds five stations and puts the world straight into
 * fast travel at station 0. A test then calls Start, changes flags between Updates and looks at
 * FTIndex, the player's eyes or the world state. The flags are global, so ReleaseAll clears them
 * before a new case begins.
 */
#include "HubBuildFixture.h"
#include "core/Time.h"
#include "hub/FastTravel.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "turns/UndoManager.h"
#include "ui/Prefs.h"

namespace {

// Five areas stacked from the top of the hub down, each with an open portal and a station;
// the player stands on the top station.
class FastTravelHub : public HubWorld {
 protected:
  std::vector<Level*> areas;  // top first
  Block* player = nullptr;

  void SetUp() override {
    HubWorld::SetUp();
    // The hold test runs SetUp again on the same object, and the old pointers belong to a world
    // that has been cleared.
    areas.clear();
    RequiredAreas();
    for (int i = 0; i < 5; ++i) {
      std::string name = "p" + std::to_string(i);
      Puzzle(name);
      // A larger y is higher in the hub: the areas get y = 16, 13, 10, 7 and 4, so areas[0] is the
      // top one and all five stay below the required areas in row 19.
      Level* a = Area("Area_" + name, 2, 16 - 3 * i);
      Portal(a, 1, 1, name);
      Station(a, 3, 3);
      areas.push_back(a);
    }
    player = Player(areas[0], 3, 3);
    Build();
    ReleaseAll();
    // The frame loop does not run between these Updates, so the frame length is set here. The hold
    // tests convert periods to frames with the same value.
    Time::deltaTime = ScriptedRun::frameTime;
    World::State = World::WS::FastTravel;
    FastTravel::FTIndex = 0;
  }

  static void ReleaseAll() {
    Controls::up = Controls::down = Controls::left = Controls::right = false;
    Controls::undo = Controls::redo = false;
    Controls::upPressed = Controls::downPressed = Controls::leftPressed = Controls::rightPressed = false;
    Controls::confirm = Controls::escape = Controls::cancel = Controls::restart = false;
    Controls::confirmPressed = Controls::escapePressed = Controls::cancelPressed = false;
  }

  // Frames (from 1) on which the station changed while `held` stayed down.
  static std::vector<int> StepsWhileHeld(bool& held, int frames) {
    // `held` refers to one of the Controls flags and is still down on return. A change made by the
    // first Update is recorded as 1, so a result of 1 means there was no wait.
    std::vector<int> steps;
    for (int f = 1; f <= frames; ++f) {
      held = true;
      int before = FastTravel::FTIndex;
      FastTravel::Update();
      if (FastTravel::FTIndex != before) steps.push_back(f);
    }
    return steps;
  }
};

TEST_F(FastTravelHub, StationsRunFromTheTopAndWrapOnlyOnceTheGameIsFinished) {
  ASSERT_EQ(World::fastTravelFloors.size(), 5u);
  EXPECT_EQ(World::fastTravelFloors[0]->OuterLevel, areas[0]);
  struct Case {
    int index;
    bool nexus;
    int up, down;
  };
  // An index of -1 means there is no station that way. With five stations, up from 0 gives 4 and
  // down from 4 gives 0 only when nexus is set; an inner station such as 2 has 1 and 3 as its
  // neighbours either way.
  const Case cases[] = {
      {0, false, -1, 1}, {4, false, 3, -1}, {2, false, 1, 3}, {0, true, 4, 1}, {4, true, 3, 0},
  };
  for (const Case& c : cases) {
    SaveFile::Current.NexusUnlocked = c.nexus;
    FastTravel::FTIndex = c.index;
    FastTravel::ComputeNextAndPrevious();
    EXPECT_EQ(FastTravel::upIndex, c.up) << c.index << " nexus " << c.nexus;
    EXPECT_EQ(FastTravel::downIndex, c.down) << c.index << " nexus " << c.nexus;
  }
}

TEST_F(FastTravelHub, UpFromTheTopDoesNothingUntilTheGameIsFinished) {
  FastTravel::Start();
  // An Update with nothing held makes the key set next a fresh press; a key already down at Start
  // would wait a period first.
  FastTravel::Update();
  Controls::up = true;
  FastTravel::Update();
  EXPECT_EQ(FastTravel::FTIndex, 0);

  SaveFile::Current.NexusUnlocked = true;
  // Up is still down from the first half, so it is released before Start to count as a new press
  // again.
  ReleaseAll();
  FastTravel::Start();
  FastTravel::Update();
  Controls::up = true;
  FastTravel::Update();
  EXPECT_EQ(FastTravel::FTIndex, 4);
  // Travel moves the player block itself, so its outer level is already the area of station 4.
  EXPECT_EQ(SaveFile::Current.RecentArea, player->OuterLevel->hubAreaName);
}

TEST_F(FastTravelHub, HoldingDownStepsAtOnceThenEveryRepeatPeriod) {
  for (int delay : {70, 300}) {
    SetUp();
    Prefs::MoveDelay = delay;
    // A delay of 70 gives 170 * 1.5 = 255 ms between steps, and 300 gives 400 * 1.5 = 600 ms.
    const float period = (delay + 100) * 1.5f / 1000;
    const int periodFrames = (int)std::ceil(period / ScriptedRun::frameTime);
    FastTravel::Start();
    FastTravel::Update();  // nothing held yet
    // One step at once and three repeats go from station 0 to 4. The 5 spare frames absorb
    // rounding, and the missing wrap at the bottom keeps the count at four.
    std::vector<int> steps = StepsWhileHeld(Controls::down, 3 * periodFrames + 5);
    ASSERT_EQ(steps.size(), 4u) << "delay " << delay;
    EXPECT_EQ(steps[0], 1) << "a fresh press acts at once";
    // A step can only fall on a whole frame, so a gap may differ from the exact period by up to
    // one frame.
    for (size_t i = 1; i < steps.size(); ++i)
      EXPECT_NEAR(steps[i] - steps[i - 1], period / ScriptedRun::frameTime, 1.0) << "delay " << delay;
    EXPECT_EQ(FastTravel::FTIndex, 4);
  }
}

TEST_F(FastTravelHub, AKeyHeldWhenTravelBeginsWaitsOnePeriod) {
  // Set before Start and with no idle Update between, so travel begins with the key already held.
  Controls::down = true;
  FastTravel::Start();
  std::vector<int> steps = StepsWhileHeld(Controls::down, 40);
  ASSERT_FALSE(steps.empty());
  // The first frame by whose start a whole period has been held.
  const float dt = ScriptedRun::frameTime, period = FastTravel::RepeatPeriod();
  // Frames count from 1, so steps[0] - 1 frames have passed before the step. That time must reach
  // the period, with a small allowance for float rounding, while one frame less must fall short of
  // it.
  EXPECT_GE((steps[0] - 1) * dt, period - 1e-4f);
  EXPECT_LT((steps[0] - 2) * dt, period);
}

TEST_F(FastTravelHub, TheLastPressedDirectionWins) {
  FastTravel::FTIndex = 2;
  FastTravel::Start();
  FastTravel::Update();
  Controls::down = true;
  FastTravel::Update();
  EXPECT_EQ(FastTravel::FTIndex, 3);
  Controls::up = true;  // both held: up came last
  // Twenty frames suffice for one step but not for two: up goes from 3 to 2, not 1, and after its
  // release down goes back to 3, not 4.
  for (int i = 0; i < 20; ++i) FastTravel::Update();
  EXPECT_EQ(FastTravel::FTIndex, 2);
  Controls::up = false;  // back to down alone
  for (int i = 0; i < 20; ++i) FastTravel::Update();
  EXPECT_EQ(FastTravel::FTIndex, 3);
}

TEST_F(FastTravelHub, EyesTurnRightWithinASecond) {
  player->eyeXOffset = 0;
  player->eyeYOffset = -0.08f;
  FastTravel::Start();
  for (int i = 0; i < 30; ++i) FastTravel::Update();
  // Half way through the turn, x has gone from 0 to half of 0.08 and y from -0.08 to half of that.
  // The y check reads the target offset, which moves along during the turn.
  EXPECT_NEAR(player->eyeXOffset, 0.04f, 0.002f);
  EXPECT_NEAR(player->eyeYOffsetTo, -0.04f, 0.002f);
  for (int i = 0; i < 40; ++i) FastTravel::Update();
  // Seventy frames in all run past the end of the turn, so the offsets must stop exactly on their
  // final values.
  EXPECT_FLOAT_EQ(player->eyeXOffset, 0.08f);
  EXPECT_FLOAT_EQ(player->eyeYOffset, 0);
}

TEST_F(FastTravelHub, LeavingByConfirmInTheSameAreaRecordsNoTurn) {
  // Puts the step on to the station on the undo stack, as walking there would, so `past` holds one
  // turn before travel and must hold just that one afterwards.
  UndoManager::Turn stepOn;
  UndoManager::Move m;
  m.block = player;
  m.toLevel = areas[0];
  m.toX = 3;
  m.toY = 3;
  stepOn.moves.push_back(m);
  UndoManager::past.push_back(stepOn);
  int moves = World::MoveCount;
  // Moved away from 0 so that the reset on leaving can be seen.
  areas[0]->hubAreaNameT = 0.5f;
  FastTravel::Start();
  FastTravel::Update();
  Controls::confirm = Controls::confirmPressed = true;
  FastTravel::Update();
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_EQ(World::MoveCount, moves);
  EXPECT_EQ(UndoManager::past.size(), 1u);
  EXPECT_TRUE(UndoManager::CurrentTurn.moves.empty());
  EXPECT_EQ(player->eyeXOffset, 0);
  EXPECT_EQ(areas[0]->hubAreaNameT, 0);
  EXPECT_EQ(areas[0]->hubAreaNameTAtFull, 1000);
}

TEST_F(FastTravelHub, LeavingByRightKeepsWalkingRight) {
  FastTravel::Start();
  Controls::rightPressed = Controls::right = true;
  // A nonzero counter shows that leaving clears it, so the walk to the right need not wait out an
  // old delay.
  Movement::moveDelayCounter = 5;
  FastTravel::Update();
  EXPECT_EQ(World::State, World::WS::Playing);
  EXPECT_EQ(Movement::dxLast, 1);
  EXPECT_EQ(Movement::dyLast, 0);
  EXPECT_EQ(Movement::moveDelayCounter, 0);
}

// Escape and cancel leave on their press; undo leaves while held. A key that is only
// still held (its press was an earlier frame) does nothing.
TEST_F(FastTravelHub, EscapeOrCancelPressedOrUndoHeldLeaves) {
  struct Case {
    bool* key;
    bool* pressed;
    bool leaves;
  } cases[] = {{&Controls::escape, &Controls::escapePressed, true},
               {&Controls::cancel, &Controls::cancelPressed, true},
               {&Controls::undo, nullptr, true},
               {&Controls::escape, nullptr, false},
               {&Controls::cancel, nullptr, false},
               {&Controls::confirm, nullptr, false}};
  for (const Case& c : cases) {
    // A case that leaves ends in Playing, so the state is put back and the flags are dropped
    // before Start; otherwise one case would decide the next.
    World::State = World::WS::FastTravel;
    ReleaseAll();
    FastTravel::Start();
    *c.key = true;
    if (c.pressed) *c.pressed = true;
    // The undo stack is empty here, so leaving has to work without a turn to take back.
    FastTravel::Update();
    EXPECT_EQ(World::State == World::WS::Playing, c.leaves) << (c.pressed ? "pressed" : "held");
  }
}

}  // namespace
