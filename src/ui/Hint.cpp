// The hint: a breadth-first search on the real rules from the position on screen, run in
// slices of at most `sliceSeconds` between frames. Every slice borrows the live world:
// it sets positions, plays moves through the game's own impulse and turn code, and puts
// back everything the player can see or keep (position, history, camera, inspect view,
// achievements, move counters) before the frame goes on.

#include "ui/Hint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "audio/AudioDirector.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "movement/Movement.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "solver/Solver.h"
#include "turns/UndoManager.h"
#include "ui/Achievements.h"
#include "ui/SaveFile.h"

Hint::State Hint::state = Hint::State::NotAsked;
char Hint::move = 0;
float Hint::shownT = 0, Hint::fadeT = 0;
double Hint::sliceSeconds = 0.0015;
long long Hint::maxPositions = 400000;
double Hint::longestSlice = 0;

namespace {

using Clock = std::chrono::steady_clock;

struct StateHash {
  size_t operator()(const Solver::State& s) const {
    uint64_t h = 1469598103934665603ull ^ (uint64_t)s.cameraFlipH;
    for (const auto& b : s.blocks) {
      uint64_t v = (uint64_t)(uint32_t)b.index * 0xC2B2AE3D27D4EB4Full ^ (uint64_t)(uint32_t)b.level * 0x9E3779B97F4A7C15ull ^
                   ((uint64_t)(uint32_t)b.x << 20) ^ ((uint64_t)(uint32_t)b.y << 40) ^ ((uint64_t)b.flipH << 62) ^
                   ((uint64_t)b.isPlayer << 63) ^ (uint64_t)(uint16_t)b.playerOrder;
      h = (h ^ v) * 1099511628211ull;
      h ^= h >> 29;
    }
    return (size_t)h;
  }
};

// The search between slices: every position seen, the first key that led to it from the
// start, and the queue of positions still to expand with the direction to try next.
struct Search {
  Solver::State start;
  std::vector<Solver::State> states;
  std::vector<char> firstKey;  // per position: the first key of its path, 0 for the start
  std::unordered_map<Solver::State, int, StateHash> seen;
  std::deque<int> queue;
  int nextDir = 0;  // of the front of the queue
  bool active = false;

  void Clear() {
    states.clear();
    states.shrink_to_fit();
    firstKey.clear();
    firstKey.shrink_to_fit();
    seen = {};
    queue.clear();
    queue.shrink_to_fit();
    nextDir = 0;
    active = false;
  }
};
Search search;

constexpr struct {
  char c;
  int dx, dy;
} kDirs[] = {{'U', 0, 1}, {'D', 0, -1}, {'L', -1, 0}, {'R', 1, 0}};

// Everything outside the position that playing a move touches, kept aside while a slice
// runs and put back after it.
struct GameGuard {
  std::vector<UndoManager::Turn> past, future;
  UndoManager::Turn currentTurn;
  int moveCount;
  bool winning, buttons, finishes, wentToInfZone, anyMoving, saveWrites;
  std::map<std::string, Achievements::Ach> achs;
  float moveDelay;
  bool waitForDirChange;
  int dxLast, dyLast;
  Block* inspectBlock;
  bool inspectFlipH, mouseIdle, movedSinceTouch;
  Block* hoverLast;
  bool cameraMoving, cameraUnpause, flipH, movedThisTurn, voidBandaid;
  float animT, animLength, newCamT, newX, newY, newXS, newYS, usedX, usedY, usedXS, usedYS;
  float offX, offY, offXS, offYS;
  std::vector<Draw::InfExitPreview> previews;

  GameGuard() {
    std::swap(past, UndoManager::past);
    std::swap(future, UndoManager::future);
    currentTurn = UndoManager::CurrentTurn;
    moveCount = World::MoveCount;
    winning = World::Winning;
    buttons = World::ButtonsSatisfied;
    finishes = World::FinishesSatisfied;
    wentToInfZone = World::WentToInfZone;
    anyMoving = World::AnyBlockMoving;
    saveWrites = SaveFile::writesEnabled;
    SaveFile::writesEnabled = false;
    achs = Achievements::achs;
    moveDelay = Movement::moveDelayCounter;
    waitForDirChange = Movement::WaitForMoveDirChange;
    dxLast = Movement::dxLast;
    dyLast = Movement::dyLast;
    inspectBlock = World::InspectBlock;
    inspectFlipH = World::InspectFlipH;
    mouseIdle = World::InspectMouseIdle;
    movedSinceTouch = World::InspectMovedSinceTouch;
    hoverLast = World::HoverBlockLast;
    // With no inspected block, the moves of the search leave the camera alone.
    World::InspectBlock = nullptr;
    World::HoverBlockLast = nullptr;
    cameraMoving = Draw::cameraMoving;
    cameraUnpause = Draw::cameraUnpause;
    flipH = Draw::FlipH;
    movedThisTurn = Draw::CameraMovedThisTurn;
    voidBandaid = Draw::infEnterVoidBandaid;
    animT = Draw::AnimT, animLength = Draw::AnimLength, newCamT = Draw::newCamT;
    newX = Draw::newX, newY = Draw::newY, newXS = Draw::newXS, newYS = Draw::newYS;
    usedX = Draw::usedX, usedY = Draw::usedY, usedXS = Draw::usedXS, usedYS = Draw::usedYS;
    offX = Draw::drawOffsetXStart, offY = Draw::drawOffsetYStart;
    offXS = Draw::drawOffsetXScaleStart, offYS = Draw::drawOffsetYScaleStart;
    previews = Draw::infExitPreviews;
  }
  ~GameGuard() {
    std::swap(past, UndoManager::past);
    std::swap(future, UndoManager::future);
    UndoManager::CurrentTurn = currentTurn;
    World::MoveCount = moveCount;
    World::Winning = winning;
    World::ButtonsSatisfied = buttons;
    World::FinishesSatisfied = finishes;
    World::WentToInfZone = wentToInfZone;
    World::AnyBlockMoving = anyMoving;
    SaveFile::writesEnabled = saveWrites;
    Achievements::achs = achs;
    Movement::moveDelayCounter = moveDelay;
    Movement::WaitForMoveDirChange = waitForDirChange;
    Movement::dxLast = dxLast;
    Movement::dyLast = dyLast;
    World::InspectBlock = inspectBlock;
    World::InspectFlipH = inspectFlipH;
    World::InspectMouseIdle = mouseIdle;
    World::InspectMovedSinceTouch = movedSinceTouch;
    World::HoverBlockLast = hoverLast;
    Draw::cameraMoving = cameraMoving;
    Draw::cameraUnpause = cameraUnpause;
    Draw::FlipH = flipH;
    Draw::CameraMovedThisTurn = movedThisTurn;
    Draw::infEnterVoidBandaid = voidBandaid;
    Draw::AnimT = animT, Draw::AnimLength = animLength, Draw::newCamT = newCamT;
    Draw::newX = newX, Draw::newY = newY, Draw::newXS = newXS, Draw::newYS = newYS;
    Draw::usedX = usedX, Draw::usedY = usedY, Draw::usedXS = usedXS, Draw::usedYS = usedYS;
    Draw::drawOffsetXStart = offX, Draw::drawOffsetYStart = offY;
    Draw::drawOffsetXScaleStart = offXS, Draw::drawOffsetYScaleStart = offYS;
    Draw::infExitPreviews = std::move(previews);
  }
};

Solver::State asked;  // the position the question was asked in

bool Calm() {
  if (World::multiPlayerQueued || World::Transitioning || World::Winning || World::AnyBlockMoving) return false;
  for (const Block* b : World::blocks)
    if (b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable)) return false;
  return true;
}

// One slice: expands positions until the clock says stop. Returns true once finished.
bool Advance(double seconds) {
  auto t0 = Clock::now();
  GameGuard guard;
  bool finished = false;
  int steps = 0;
  while (!finished) {
    if (search.queue.empty()) {
      Hint::state = Hint::State::Stuck;
      finished = true;
      break;
    }
    int at = search.queue.front();
    const auto& d = kDirs[search.nextDir];
    Solver::Restore(search.states[(size_t)at]);
    if (Solver::Step(d.dx, d.dy)) {
      Solver::State next = Solver::Capture();
      if (!(next == search.states[(size_t)at]) && !search.seen.count(next)) {
        char first = search.firstKey[(size_t)at] ? search.firstKey[(size_t)at] : d.c;
        if (Solver::Won()) {
          Hint::state = Hint::State::Move;
          Hint::move = first;
          finished = true;
        } else if ((long long)search.states.size() >= Hint::maxPositions) {
          Hint::state = Hint::State::OverBudget;
          finished = true;
        } else {
          int id = (int)search.states.size();
          search.seen.emplace(next, id);
          search.states.push_back(std::move(next));
          search.firstKey.push_back(first);
          search.queue.push_back(id);
        }
      }
    }
    if (++search.nextDir == 4) {
      search.nextDir = 0;
      search.queue.pop_front();
    }
    // The clock is read every few moves: one move is tens of microseconds.
    if (!finished && (++steps & 3) == 0 &&
        std::chrono::duration<double>(Clock::now() - t0).count() >= seconds)
      break;
  }
  Solver::Restore(search.start);
  World::ComputeBlockLists();
  if (finished) search.Clear();
  return finished;
}

}  // namespace

void Hint::Request() {
  if (World::State != World::WS::Playing || World::InHub() || World::Winning || World::playerBlocks.empty()) {
    AudioDirector::PlayBump();
    return;
  }
  Solver::State now = Solver::Capture();
  if (state != State::NotAsked && state != State::Searching && now == asked) {
    shownT = 0;  // asked again in the same position: the same answer, shown again
    fadeT = 1;
    return;
  }
  if (state == State::Searching) return;
  search.Clear();
  search.start = now;
  search.states.push_back(now);
  search.firstKey.push_back(0);
  search.seen.emplace(now, 0);
  search.queue.push_back(0);
  search.active = true;
  asked = now;
  state = State::Searching;
  shownT = 0;
  fadeT = 1;
  AudioDirector::PlayMenuSelect();
}

void Hint::Update() {
  float dt = Time::deltaTime;
  if (state != State::NotAsked && Solver::Capture() != asked) PositionChanged();
  if (Controls::hintPressed) Request();
  if (state == State::NotAsked) {
    fadeT = std::max(0.0f, fadeT - dt * 4);
    return;
  }
  shownT += dt;
  if (state == State::Searching && search.active && Calm()) {
    auto t0 = Clock::now();
    Advance(sliceSeconds);
    double took = std::chrono::duration<double>(Clock::now() - t0).count();
    if (took > longestSlice) longestSlice = took;
    if (state != State::Searching) shownT = 0;
  }
}

void Hint::PositionChanged() {
  if (state == State::Searching) search.Clear();
  state = State::NotAsked;
}

void Hint::Reset() {
  search.Clear();
  state = State::NotAsked;
  move = 0;
  fadeT = 0;
  shownT = 0;
  asked = {};
}

namespace {
double playerX = 0, playerY = 0, playerW = 0, playerH = 0;
char shownMove = 0;  // the arrow being shown or fading
}  // namespace

void Hint::NotePlayerDrawn(double centerX, double centerY, double width, double height) {
  if (width <= playerW) return;
  playerX = centerX;
  playerY = centerY;
  playerW = width;
  playerH = height;
}

void Hint::DrawOverlay() {
  double px = playerX, py = playerY, pw = playerW, ph = playerH;
  playerW = 0;  // the next repaint tells again
  if (World::State != World::WS::Playing) return;
  if (state == State::Move) shownMove = move;
  float alpha = state == State::Move ? std::min(1.0f, shownT * 4) : (state == State::NotAsked ? fadeT : 0);
  if (shownMove && alpha > 0 && pw > 0) {
    // A soft arrow beside the player, pointing the way, breathing gently.
    float breathe = 0.8f + 0.2f * std::sin(shownT * 4);
    int tex = Textures::UpArrow;
    double dx = 0, dy = 0;
    switch (shownMove) {
      case 'U': tex = Textures::UpArrow; dy = -1; break;
      case 'D': tex = Textures::DownArrow; dy = 1; break;
      case 'L': tex = Textures::LeftArrow; dx = -1; break;
      default: tex = Textures::RightArrow; dx = 1; break;
    }
    double nudge = 0.06 * std::sin(shownT * 4);
    double cx = px + dx * pw * (0.78 + nudge), cy = py + dy * ph * (0.78 + nudge);
    double s = 0.5 * std::min(pw, ph);
    Draw::SetDrawRect(cx - s / 2, cy - s / 2, s, s);
    Draw::DrawTexture(tex, Color{0.5f, 0.5f, 0.5f, 0.75f * alpha * breathe});
  }
  if (state == State::NotAsked && fadeT <= 0) shownMove = 0;

  const char* key = nullptr;
  float noteAlpha = 0;
  if (state == State::Searching && shownT > 0.3f) {
    key = "Hint_Thinking";
    noteAlpha = std::min(1.0f, (shownT - 0.3f) * 3);
  } else if ((state == State::Stuck || state == State::OverBudget) && shownT < noteLength) {
    key = state == State::Stuck ? "Hint_Stuck" : "Hint_Unknown";
    noteAlpha = std::min({1.0f, shownT * 4, (noteLength - shownT) * 2});
  }
  if (key && noteAlpha > 0) {
    double w = Draw::screenWidth, h = Draw::screenHeight;
    int size = (int)std::max(12.0, 0.035 * std::min(w, h));
    Draw::SetDrawRect(0, h * 0.86, w, size * 1.6);
    Draw::DrawText(Draw::_(key), Color{0, 0, 0, 0.45f * noteAlpha}, Draw::TextAnchor::MiddleCenter, size);
    Draw::SetDrawRect(-1, h * 0.86 - 1, w, size * 1.6);
    Draw::DrawText(Draw::_(key), Color{1, 1, 1, 0.9f * noteAlpha}, Draw::TextAnchor::MiddleCenter, size);
  }
}

std::string Hint::DumpWord() {
  switch (state) {
    case State::Move: return std::string(1, move);
    case State::Stuck: return "none";
    case State::OverBudget: return "unknown";
    default: return "-";
  }
}
