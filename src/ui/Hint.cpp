// The hint: the solver's breadth-first search on the real rules from the position on
// screen, run in slices of about `sliceSeconds` between frames while nothing moves. Every
// slice borrows the live world and puts back everything the player can see or keep before
// the frame goes on. A move, undo, restart or load drops the question; asking again in the
// same position shows the same answer again.

#include "ui/Hint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <sstream>
#include <vector>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "solver/Solver.h"

Hint::State Hint::state = Hint::State::NotAsked;
char Hint::move = 0;
float Hint::shownT = 0, Hint::fadeT = 0;
double Hint::sliceSeconds = 0.0015;
long long Hint::maxPositions = 2000000;
long long Hint::maxBytes = 256LL << 20;
double Hint::longestSlice = 0;
double Hint::lastSliceOnProcessor = 0;

namespace {

using Clock = std::chrono::steady_clock;

// The search itself is the solver's: it runs in slices, and each slice saves the game's
// world and puts it back as it found it.
Solver::Search& TheSearch() {
  static Solver::Search search;
  return search;
}

Solver::State asked;  // the position the question was asked in

// A shipped puzzle's recorded solution is proved shortest (data/proofs.txt, for the level
// text it was proved on), so from every position along it its next key is the first key
// of a shortest solution: the hint answers those at once. The path is played once per
// loaded world, on the first question.
struct Recorded {
  unsigned long long world = ~0ull;  // the loaded world the path belongs to
  std::vector<Solver::State> positions;
  std::string keys;
};
Recorded recorded;

struct Proved {
  std::string hash, keys;
};

const std::map<std::string, Proved>& ProvedSolutions() {
  static const std::map<std::string, Proved> proved = [] {
    std::map<std::string, Proved> m;
    std::string proofs, solutions;
    if (!Files::ReadResource("proofs", proofs) || !Files::ReadResource("solutions", solutions)) return m;
    std::map<std::string, std::string> keys;
    std::istringstream sin(solutions);
    std::string name, seq, line;
    while (sin >> name >> seq) keys[name] = seq;
    std::istringstream pin(proofs);
    while (std::getline(pin, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream row(line);
      std::string hash;
      size_t length = 0;
      if (!(row >> name >> hash >> length)) continue;
      auto it = keys.find(name);
      // A recorded solution of another length than the proved one is no shortest one.
      if (it != keys.end() && it->second.size() == length) m[name] = {hash, it->second};
    }
    return m;
  }();
  return proved;
}

// The next key of the proved solution from `now`, or 0 when `now` is not on its path.
char RecordedMove(const Solver::State& now) {
  if (recorded.world != LoadLevel::worldsDropped) {
    recorded = {};
    recorded.world = LoadLevel::worldsDropped;
    const auto& proved = ProvedSolutions();
    auto it = proved.find(World::currentLevelName);
    if (it != proved.end() && !LoadLevel::loadedTextHash.empty() && it->second.hash == LoadLevel::loadedTextHash) {
      bool won = false;
      std::vector<Solver::State> path = Solver::Replay(it->second.keys, won);
      // Only a path that wins with its last key is the proved one (a level loaded turned
      // or mirrored plays the keys elsewhere).
      if (won && path.size() == it->second.keys.size()) {
        recorded.positions = std::move(path);
        recorded.keys = it->second.keys;
      }
    }
  }
  for (size_t i = 0; i < recorded.positions.size(); ++i)
    if (recorded.positions[i] == now) return recorded.keys[i];
  return 0;
}

// Nothing under way that a slice could disturb: no queued or moving turn, no portal jump,
// no win. A block resting at the end of a bump or squashed in place counts as still.
bool Calm() {
  if (World::multiPlayerQueued || World::Transitioning || World::Winning || World::AnyBlockMoving) return false;
  for (const Block* b : World::blocks)
    if (b->Moving && (b->SubLevel || b->IsPlayer || b->Possessable) && b->Anim != Block::AnimType::BUMP_HALT &&
        b->Anim != Block::AnimType::SQUISH_IN_PLACE)
      return false;
  return true;
}

// This thread's processor time, in seconds: a slice the system paused is long on the wall
// clock only.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// One slice of the search; the answer once it is finished.
void Advance(double seconds) {
  Solver::Search& search = TheSearch();
  switch (search.Advance(0, seconds)) {
    case Solver::Status::Running:
    case Solver::Status::Idle:
      return;
    case Solver::Status::Solved:
      Hint::state = Hint::State::Move;
      Hint::move = search.FirstMove();
      break;
    case Solver::Status::NoSolution:
      Hint::state = Hint::State::Stuck;
      break;
    case Solver::Status::PositionLimit:
    case Solver::Status::MemoryLimit:
      Hint::state = Hint::State::OverBudget;
      break;
  }
  search.Cancel();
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
  if (char m = Calm() ? RecordedMove(now) : 0) {
    asked = now;
    state = State::Move;
    move = m;
    shownT = 0;
    fadeT = 1;
    AudioDirector::PlayMenuSelect();
    return;
  }
  Solver::Limits limits;
  limits.maxPositions = std::max(1LL, maxPositions);
  limits.maxBytes = maxBytes;
  TheSearch().Begin(limits);
  asked = now;
  state = State::Searching;
  shownT = 0;
  fadeT = 1;
  AudioDirector::PlayMenuSelect();
}

void Hint::Update() {
  float dt = Time::deltaTime;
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
  if (state == State::Searching && !askedNow && Calm()) {
    auto t0 = Clock::now();
    const double cpu0 = ThreadSeconds();
    // Asked while something was still moving: the proved path may answer now.
    if (char m = RecordedMove(asked)) {
      TheSearch().Cancel();
      state = State::Move;
      move = m;
    } else {
      // What the check above took comes out of the slice.
      Advance(std::max(sliceSeconds / 4, sliceSeconds - std::chrono::duration<double>(Clock::now() - t0).count()));
    }
    double took = std::chrono::duration<double>(Clock::now() - t0).count();
    if (took > longestSlice) longestSlice = took;
    lastSliceOnProcessor = ThreadSeconds() - cpu0;
    if (state != State::Searching) shownT = 0;
  }
}

void Hint::PositionChanged() {
  if (state == State::Searching) TheSearch().Cancel();
  state = State::NotAsked;
}

void Hint::Reset() {
  TheSearch().Cancel();
  state = State::NotAsked;
  move = 0;
  fadeT = 0;
  shownT = 0;
  asked = {};
  recorded = {};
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
    // In the strip below the scene, with a soft shadow.
    double top = h - size * 2.2;
    Draw::SetDrawRect(1, top + 1, w, size * 1.6);
    Draw::DrawText(Draw::_(key), Color{0, 0, 0, 0.45f * noteAlpha}, Draw::TextAnchor::MiddleCenter, size);
    Draw::SetDrawRect(0, top, w, size * 1.6);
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
