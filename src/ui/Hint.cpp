// The hint: a breadth-first search on the real rules from the position on screen, run in
// slices of at most `sliceSeconds` between frames. Every slice borrows the live world:
// it sets positions, plays moves through the game's own impulse and turn code, and puts
// back everything the player can see or keep (position, history, camera, inspect view,
// achievements, move counters) before the frame goes on.

#include "ui/Hint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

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
long long Hint::maxBytes = 256LL << 20;
double Hint::longestSlice = 0;

namespace {

using Clock = std::chrono::steady_clock;

// The search between slices. Positions are numbered in the order they are found, which is
// breadth-first order, so the queue is just the number of the next position to expand.
// Their blocks lie in fixed chunks (a position never straddles two) and an open-addressing
// table of position numbers finds equal ones; nothing is moved or rehashed as the search
// grows, so no slice pays for a reallocation, and dropping the search frees a few chunks.
struct Search {
  static constexpr size_t chunkSize = 1 << 14;  // block places per chunk

  std::vector<std::unique_ptr<Solver::BlockState[]>> chunks;
  size_t used = 0;                  // places used in the last chunk
  std::vector<uint64_t> where;      // per position: its chunk << 32 | its offset there
  std::vector<uint32_t> count;      // per position: number of block places
  std::vector<uint8_t> cameraFlip;  // per position
  std::vector<char> firstKey;       // per position: the first key of its path, 0 for the start
  std::vector<int32_t> table;       // position numbers, -1 empty; size a power of two
  size_t expand = 0;                // the next position to expand
  int nextDir = 0;                  // the direction to try next on it
  bool active = false;

  // Giving back the memory of a large search at once would cost a frame several
  // milliseconds: the chunks and tables go to a heap of their own that FreeSome empties a
  // little at a time, frame after frame.
  struct Graveyard {
    std::vector<std::unique_ptr<Solver::BlockState[]>> chunks;
    std::vector<std::vector<uint64_t>> wheres;
    std::vector<std::vector<uint32_t>> counts;
    std::vector<std::vector<int32_t>> tables;
  };
  static Graveyard& Dead() {
    static Graveyard g;
    return g;
  }
  static void FreeSome() {
    Graveyard& g = Dead();
    for (int i = 0; i < 8 && !g.chunks.empty(); ++i) g.chunks.pop_back();
    if (!g.chunks.empty()) return;
    if (!g.tables.empty()) g.tables.pop_back();
    else if (!g.wheres.empty()) g.wheres.pop_back();
    else if (!g.counts.empty()) g.counts.pop_back();
  }

  void Clear() {
    Graveyard& g = Dead();
    for (auto& c : chunks) g.chunks.push_back(std::move(c));
    chunks.clear();
    chunks.shrink_to_fit();
    used = 0;
    g.wheres.push_back(std::move(where));
    g.counts.push_back(std::move(count));
    g.tables.push_back(std::move(table));
    where = {};
    count = {};
    table = {};
    cameraFlip = {};
    firstKey = {};
    expand = 0;
    nextDir = 0;
    active = false;
  }

  void Begin(size_t maxPositions) {
    Clear();
    size_t n = 1024;
    while (n < maxPositions * 2) n *= 2;
    table.assign(n, -1);
    where.reserve(maxPositions);
    count.reserve(maxPositions);
    cameraFlip.reserve(maxPositions);
    firstKey.reserve(maxPositions);
    active = true;
  }

  size_t Positions() const { return count.size(); }
  const Solver::BlockState* Blocks(size_t id) const {
    return chunks[(size_t)(where[id] >> 32)].get() + (where[id] & 0xffffffffu);
  }

  static uint64_t Hash(const Solver::BlockState* b, size_t n, bool flip) {
    uint64_t h = 1469598103934665603ull ^ (uint64_t)flip;
    for (size_t i = 0; i < n; ++i) {
      uint64_t v = (uint64_t)(uint32_t)b[i].index * 0xC2B2AE3D27D4EB4Full ^
                   (uint64_t)(uint32_t)b[i].level * 0x9E3779B97F4A7C15ull ^ ((uint64_t)(uint32_t)b[i].x << 20) ^
                   ((uint64_t)(uint32_t)b[i].y << 40) ^ ((uint64_t)b[i].flipH << 62) ^
                   ((uint64_t)b[i].isPlayer << 63) ^ (uint64_t)(uint16_t)b[i].playerOrder;
      h = (h ^ v) * 1099511628211ull;
      h ^= h >> 29;
    }
    return h;
  }
  bool Equal(size_t id, const Solver::State& s) const {
    if (count[id] != s.blocks.size() || (cameraFlip[id] != 0) != s.cameraFlipH) return false;
    const Solver::BlockState* b = Blocks(id);
    for (size_t i = 0; i < s.blocks.size(); ++i)
      if (!(b[i] == s.blocks[i])) return false;
    return true;
  }
  // The slot of `s` in the table: its number there, or the empty slot it would take.
  size_t Slot(const Solver::State& s) const {
    size_t mask = table.size() - 1;
    size_t i = (size_t)Hash(s.blocks.data(), s.blocks.size(), s.cameraFlipH) & mask;
    while (table[i] >= 0 && !Equal((size_t)table[i], s)) i = (i + 1) & mask;
    return i;
  }
  bool Seen(const Solver::State& s) const { return table[Slot(s)] >= 0; }
  void Add(const Solver::State& s, char first) {
    size_t n = s.blocks.size();
    if (chunks.empty() || used + n > chunkSize) {
      chunks.emplace_back(new Solver::BlockState[std::max(chunkSize, n)]);
      used = 0;
    }
    std::copy(s.blocks.begin(), s.blocks.end(), chunks.back().get() + used);
    size_t id = Positions();
    table[Slot(s)] = (int32_t)id;
    where.push_back((uint64_t)(chunks.size() - 1) << 32 | used);
    used += n;
    count.push_back((uint32_t)n);
    cameraFlip.push_back(s.cameraFlipH ? 1 : 0);
    firstKey.push_back(first);
  }
  Solver::State Get(size_t id) const {
    Solver::State s;
    s.blocks.assign(Blocks(id), Blocks(id) + count[id]);
    s.cameraFlipH = cameraFlip[id] != 0;
    return s;
  }
};
Search search;
Solver::State searchStart;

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
  Solver::State from;
  size_t fromId = (size_t)-1;
  while (!finished) {
    if (search.expand >= search.Positions()) {
      Hint::state = Hint::State::Stuck;
      finished = true;
      break;
    }
    size_t at = search.expand;
    if (fromId != at) {
      from = search.Get(at);
      fromId = at;
    }
    const auto& d = kDirs[search.nextDir];
    Solver::Restore(from);
    if (Solver::Step(d.dx, d.dy)) {
      Solver::State next = Solver::Capture();
      if (!(next == from) && !search.Seen(next)) {
        char first = search.firstKey[at] ? search.firstKey[at] : d.c;
        if (Solver::Won()) {
          Hint::state = Hint::State::Move;
          Hint::move = first;
          finished = true;
        } else if ((long long)search.Positions() >= Hint::maxPositions ||
                   (long long)(search.chunks.size() * Search::chunkSize * sizeof(Solver::BlockState)) >= Hint::maxBytes) {
          Hint::state = Hint::State::OverBudget;
          finished = true;
        } else {
          search.Add(next, first);
        }
      }
    }
    if (++search.nextDir == 4) {
      search.nextDir = 0;
      search.expand += 1;
    }
    // The clock is read every few moves: one move takes microseconds.
    if (!finished && (++steps & 3) == 0 &&
        std::chrono::duration<double>(Clock::now() - t0).count() >= seconds)
      break;
  }
  Solver::Restore(searchStart);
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
  search.Begin((size_t)std::max(1LL, maxPositions));
  searchStart = now;
  search.Add(now, 0);
  asked = now;
  state = State::Searching;
  shownT = 0;
  fadeT = 1;
  AudioDirector::PlayMenuSelect();
}

void Hint::Update() {
  float dt = Time::deltaTime;
  Search::FreeSome();
  if (state != State::NotAsked && Solver::Capture() != asked) PositionChanged();
  bool askedNow = false;
  if (Controls::hintPressed) {
    Request();
    askedNow = state == State::Searching;
  }
  if (state == State::NotAsked) {
    fadeT = std::max(0.0f, fadeT - dt * 4);
    return;
  }
  shownT += dt;
  // The frame that asks sets the search up; thinking starts with the next one.
  if (state == State::Searching && search.active && !askedNow && Calm()) {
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
  searchStart = {};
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
