/*
 * Builds random level designs from a theme's recipe, writes them as level text, and has the solver
 * play and score them. Run drives it: for each candidate it takes the best of a batch of random
 * designs, then keeps those mutations that raise the score. Every random choice draws on one
 * 64-bit state passed by reference, so the number and order of draws are part of the result.
 * Scoring loads each text into the global World, so it replaces whatever level was there.
 */
#include "solver/Generator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "solver/Solver.h"

namespace {

// splitmix64: small, fast and the same on every machine.
uint64_t NextRandom(uint64_t& s) {
  // The state only ever grows by a fixed step; the mixing works on a copy. Passing the state by
  // reference is what moves the sequence on.
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Both ends are included: 0 and 2 give 0, 1 or 2. An empty or single-value range returns lo
// without drawing, so it does not advance the sequence.
int Int(uint64_t& s, int lo, int hi) { return hi <= lo ? lo : lo + (int)(NextRandom(s) % (uint64_t)(hi - lo + 1)); }
// The top 53 bits, scaled by two to the power -53, give a value from 0 up to but not including 1,
// so p = 0 never succeeds and p = 1 always does.
bool Chance(uint64_t& s, double p) { return (double)(NextRandom(s) >> 11) * (1.0 / 9007199254740992.0) < p; }

// What a theme puts into its rooms.
struct Recipe {
  int rooms = 0;            // boxes with an open interior
  int roomMin = 3, roomMax = 4;
  int boxes = 1;            // plain (solid) boxes, at most
  int buttonsInside = 0;    // box targets placed inside the first room
  bool goalInside = false;  // the player target inside the first room
  int clones = 0;           // further boxes showing the first room's interior
  bool selfRef = false;     // the main room appears inside itself
  bool selfRefIsExit = false;
  bool selfRoom = false;    // the first room holds a copy of its own box
  bool framedRoom = false;  // the first room is walled round but for one opening
  bool flip = false;        // the first room is mirrored
  int players = 1;
  int possessable = 0;      // possessable solid boxes
  bool possessableWall = false;
  bool borderWalls = true;
  bool innerPush = false;
  bool shuffleOrder = false;
  std::string attemptOrder = "";  // empty: the default
  int defaultW = 6, defaultH = 5;
};

// Fields a theme leaves out keep the defaults of Recipe, so "cycles" still has one player and
// border walls. The keys are the canonical names that Aliases must point to.
const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = {
      {"enter", {.rooms = 1, .goalInside = true}},
      {"emptiness", {.rooms = 1, .roomMin = 4, .roomMax = 5, .boxes = 1, .buttonsInside = 1}},
      {"eating", {.rooms = 2, .roomMin = 2, .roomMax = 3, .boxes = 0, .attemptOrder = "push,eat,enter,possess"}},
      {"references", {.rooms = 1, .buttonsInside = 1, .clones = 1}},
      {"clones", {.rooms = 1, .boxes = 1, .goalInside = true, .clones = 2}},
      {"transfer", {.rooms = 1, .roomMin = 3, .roomMax = 4, .boxes = 2, .buttonsInside = 1}},
      {"opening", {.rooms = 1, .roomMin = 4, .roomMax = 5, .boxes = 2, .goalInside = true, .framedRoom = true}},
      {"mirroring", {.rooms = 1, .goalInside = true, .flip = true}},
      {"cycles", {.boxes = 1, .selfRef = true, .selfRefIsExit = true}},
      {"swaps", {.rooms = 2, .roomMin = 2, .roomMax = 3, .boxes = 1}},
      {"players", {.boxes = 1, .players = 2}},
      {"possession", {.boxes = 1, .possessable = 2}},
      {"walls", {.rooms = 1, .roomMin = 3, .roomMax = 4, .goalInside = true, .possessableWall = true, .innerPush = true}},
      {"infexit", {.boxes = 1, .selfRef = true, .selfRefIsExit = true, .borderWalls = false}},
      {"infenter", {.rooms = 1, .goalInside = true, .selfRoom = true}},
      {"infinities", {.rooms = 1, .selfRef = true, .selfRefIsExit = true, .selfRoom = true, .borderWalls = false}},
      {"priority", {.rooms = 1, .roomMin = 2, .roomMax = 3, .boxes = 2, .shuffleOrder = true}},
  };
  return recipes;
}

const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = {
      {"entering", "enter"},     {"empty", "emptiness"},   {"eat", "eating"},
      {"reference", "references"}, {"refs", "references"}, {"clone", "clones"},
      {"open", "opening"},       {"mirror", "mirroring"},  {"cycle", "cycles"},
      {"swap", "swaps"},         {"multiplayer", "players"}, {"several-players", "players"},
      {"possess", "possession"}, {"moving-walls", "walls"}, {"infinite-exits", "infexit"},
      {"infinite-enters", "infenter"}, {"several-infinities", "infinities"}, {"attempts", "priority"},
  };
  return aliases;
}

// A name that is no alias comes back unchanged, known or not; callers still have to look it up in
// Recipes.
std::string Canonical(const std::string& theme) {
  auto a = Aliases().find(theme);
  return a == Aliases().end() ? theme : a->second;
}

// A design: rooms (0 is the main room) and the things in them.
struct Piece {
  char kind;  // W wall, P player, B box, Q possessable box, M possessable wall, X room box,
              // R clone of room 1, S the main room inside itself, T room 1 inside itself,
              // b box target, g player target
  int room, x, y;
  int arg = 0;  // room index for X; player order for P
};
struct Room {
  int w = 0, h = 0;
  bool flip = false;
  float hue = 0.6f;
};
struct Design {
  // Whole lines, each with its own line break, that Text puts between the version line and the
  // "#".
  std::string header;
  std::vector<Room> rooms;
  // Text writes the pieces in this order, and block ids are handed out as it goes.
  std::vector<Piece> pieces;
  // The border is not stored as pieces: Bounds keeps things off it, Text writes it, and Mutate
  // cannot move or remove it.
  bool borderWalls = true;
};

// Targets lie on the floor under blocks, so the two kinds may share a cell.
bool IsFloor(char k) { return k == 'b' || k == 'g'; }

// A cell is taken for a block by another block, for a floor by another floor or a plain
// wall (a target under a wall could never be covered).
bool Occupied(const Design& d, int room, int x, int y, bool floor) {
  for (const Piece& p : d.pieces)
    if (p.room == room && p.x == x && p.y == y && (IsFloor(p.kind) == floor || (floor && p.kind == 'W'))) return true;
  return false;
}

// The inner cells of a room: inside its border walls when it has them.
void Bounds(const Design& d, int room, int& x0, int& y0, int& x1, int& y1) {
  const Room& r = d.rooms[(size_t)room];
  // Only the main room can have a border: a width of 9 leaves x from 1 to 7, while an inner room 3
  // wide uses 0 to 2.
  bool border = room == 0 && d.borderWalls;
  x0 = border ? 1 : 0;
  y0 = border ? 1 : 0;
  x1 = r.w - 1 - (border ? 1 : 0);
  y1 = r.h - 1 - (border ? 1 : 0);
}

// Guesses up to sixty cells rather than listing the free ones, so a crowded room can fail with a
// cell still open. On false, x and y hold a taken cell and must not be used.
bool FreeCell(uint64_t& rng, const Design& d, int room, bool floor, int& x, int& y) {
  int x0, y0, x1, y1;
  Bounds(d, room, x0, y0, x1, y1);
  for (int tries = 0; tries < 60; ++tries) {
    x = Int(rng, x0, x1);
    y = Int(rng, y0, y1);
    if (!Occupied(d, room, x, y, floor)) return true;
  }
  return false;
}

// Drops the piece without a word when no cell is found, so a design may hold less than its recipe
// asks for. Whether it still makes a puzzle is left to Score.
void Add(uint64_t& rng, Design& d, char kind, int room, int arg = 0) {
  int x, y;
  if (FreeCell(rng, d, room, IsFloor(kind), x, y)) d.pieces.push_back({kind, room, x, y, arg});
}

// Rooms come first because later steps put targets and copies into room 1 and check that it
// exists. Plain walls for the main room come last and take what cells are left.
Design RandomDesign(uint64_t& rng, const Recipe& r, int width, int height) {
  Design d;
  d.borderWalls = r.borderWalls;
  int border = r.borderWalls ? 2 : 0;
  Room main;
  // A width that is passed in counts the border; the theme's default does not. A default of 6
  // becomes 8 or 9 with border walls.
  main.w = width > 0 ? width : r.defaultW + Int(rng, 0, 1) + border;
  main.h = height > 0 ? height : r.defaultH + Int(rng, 0, 1) + border;
  main.hue = 0;
  d.rooms.push_back(main);
  std::string order = r.attemptOrder;
  if (r.shuffleOrder) {
    std::vector<std::string> parts = {"push", "enter", "eat", "possess"};
    // A Fisher-Yates shuffle: each place from the last down swaps with a random one at or before
    // it.
    for (size_t i = parts.size() - 1; i > 0; --i) std::swap(parts[i], parts[(size_t)Int(rng, 0, (int)i)]);
    order = parts[0] + "," + parts[1] + "," + parts[2] + "," + parts[3];
  }
  if (!order.empty()) d.header += "attempt_order " + order + "\n";
  if (r.innerPush) d.header += "inner_push 1\n";

  for (int i = 0; i < r.rooms; ++i) {
    Room room;
    room.w = Int(rng, r.roomMin, r.roomMax);
    room.h = Int(rng, r.roomMin, r.roomMax);
    room.flip = r.flip && i == 0;
    room.hue = 0.55f + 0.1f * (float)i;
    d.rooms.push_back(room);
    // The argument is the room's index in d.rooms, which Text also writes as the block's id;
    // clones refer to the room by that number.
    Add(rng, d, 'X', 0, (int)d.rooms.size() - 1);
    const int index = (int)d.rooms.size() - 1;
    if (r.framedRoom && i == 0) {
      // A wall all round the inside but for one gap on an edge: the way in is the idea.
      std::vector<std::pair<int, int>> edge;
      for (int x = 0; x < room.w; ++x)
        for (int y = 0; y < room.h; ++y)
          if (x == 0 || y == 0 || x == room.w - 1 || y == room.h - 1) edge.push_back({x, y});
      auto corner = [&](std::pair<int, int> c) {
        return (c.first == 0 || c.first == room.w - 1) && (c.second == 0 || c.second == room.h - 1);
      };
      std::pair<int, int> gap;
      // A gap in a corner would meet the inside only diagonally, so it is drawn again. The framed
      // theme's rooms are at least 4 by 4, which leaves 8 of the 12 edge cells to choose from, so
      // the loop can end.
      do gap = edge[(size_t)Int(rng, 0, (int)edge.size() - 1)];
      while (corner(gap));
      for (const auto& c : edge)
        if (c != gap) d.pieces.push_back({'W', index, c.first, c.second});
      continue;
    }
    // A wall or two inside shape the way in and out.
    int inner = Int(rng, 0, 2);
    for (int k = 0; k < inner; ++k) Add(rng, d, 'W', index);
  }
  for (int i = 0; i < r.players; ++i) {
    Add(rng, d, 'P', 0, i);
    // Only the first player's target goes inside the room; those of further players stay in the
    // main room.
    if (r.goalInside && d.rooms.size() > 1 && i == 0) Add(rng, d, 'g', 1);
    else Add(rng, d, 'g', 0);
  }
  // A recipe with boxes gets at least one: a limit of 2 gives one or two, a limit of 0 none. Each
  // comes with a target of its own.
  int boxes = Int(rng, r.boxes > 0 ? 1 : 0, std::max(r.boxes, 0));
  for (int i = 0; i < boxes; ++i) {
    Add(rng, d, 'B', 0);
    Add(rng, d, 'b', 0);
  }
  for (int i = 0; i < r.buttonsInside && d.rooms.size() > 1; ++i) {
    Add(rng, d, 'b', 1);
    if (boxes == 0) Add(rng, d, 'B', 0);
  }
  // For themes with rooms but no target inside them, about half the designs get one more box
  // target than they have plain boxes, so some other block may be needed to cover it.
  if (r.rooms > 0 && r.buttonsInside == 0 && !r.goalInside && Chance(rng, 0.5)) Add(rng, d, 'b', 0);
  for (int i = 0; i < r.clones && d.rooms.size() > 1; ++i) Add(rng, d, 'R', 0, 1);
  for (int i = 0; i < r.possessable; ++i) Add(rng, d, 'Q', 0);
  if (r.possessableWall) Add(rng, d, 'M', d.rooms.size() > 1 ? 1 : 0);
  if (r.selfRef) Add(rng, d, 'S', 0);
  if (r.selfRoom && d.rooms.size() > 1) Add(rng, d, 'T', 1);
  int walls = Int(rng, 0, 3);
  for (int i = 0; i < walls; ++i) Add(rng, d, 'W', 0);
  return d;
}

// Six times in ten it moves a piece, twice it adds a wall and twice it takes one away. Room sizes
// and header stay as they were, so the search refines a layout within its theme.
void Mutate(uint64_t& rng, Design& d) {
  int what = Int(rng, 0, 9);
  if (what <= 5 && !d.pieces.empty()) {
    // Move one thing to another free cell of its room.
    Piece& p = d.pieces[(size_t)Int(rng, 0, (int)d.pieces.size() - 1)];
    int x, y;
    // The piece still counts as occupying its own cell, so a successful move always lands
    // somewhere else.
    if (FreeCell(rng, d, p.room, IsFloor(p.kind), x, y)) {
      p.x = x;
      p.y = y;
    }
  } else if (what <= 7) {
    Add(rng, d, 'W', Int(rng, 0, (int)d.rooms.size() - 1));
  } else {
    // Take a wall away.
    std::vector<size_t> walls;
    for (size_t i = 0; i < d.pieces.size(); ++i)
      if (d.pieces[i].kind == 'W') walls.push_back(i);
    if (!walls.empty()) d.pieces.erase(d.pieces.begin() + (long)walls[(size_t)Int(rng, 0, (int)walls.size() - 1)]);
  }
}

std::string Num(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// Turns a design into the level format, where leading tabs show what lies inside what: one tab for
// things in the main room, two for things in an inner room.
std::string Text(const Design& d) {
  std::ostringstream out;
  out << "version 4\n" << d.header << "#\n";
  const Room& main = d.rooms[0];
  out << "Block 0 0 0 " << main.w << " " << main.h << " 0 0 0.8 1 0 0 0 0 0 0 0\n";
  // Ids below this belong to the rooms. With two inner rooms, 0 to 2 are taken and the first
  // player or box gets 3.
  int nextId = (int)d.rooms.size();
  auto pieceLine = [&](const Piece& p, const std::string& tabs) {
    switch (p.kind) {
      case 'W':
        out << tabs << "Wall " << p.x << " " << p.y << " 0 0 0\n";
        break;
      case 'M':
        out << tabs << "Wall " << p.x << " " << p.y << " 0 1 0\n";
        break;
      case 'P':
        out << tabs << "Block " << p.x << " " << p.y << " " << nextId++ << " 1 1 0.9 1 0.7 1 1 1 0 " << p.arg
            << " 0 0 0\n";
        break;
      case 'B':
        out << tabs << "Block " << p.x << " " << p.y << " " << nextId++ << " 1 1 0.1 0.8 1 1 1 0 0 0 0 0 0\n";
        break;
      case 'Q':
        out << tabs << "Block " << p.x << " " << p.y << " " << nextId++ << " 1 1 0.3 0.8 1 1 1 0 1 0 0 0 0\n";
        break;
      case 'R':
        out << tabs << "Ref " << p.x << " " << p.y << " " << p.arg << " 0 0 0 0 0 0 0 0 0 0 0 0\n";
        break;
      case 'S':
        out << tabs << "Ref " << p.x << " " << p.y << " 0 1 0 0 0 0 0 0 0 0 0 0 0\n";
        break;
      case 'T':
        out << tabs << "Ref " << p.x << " " << p.y << " 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
        break;
      case 'b':
        out << tabs << "Floor " << p.x << " " << p.y << " Button\n";
        break;
      case 'g':
        out << tabs << "Floor " << p.x << " " << p.y << " PlayerButton\n";
        break;
      default:
        break;
    }
  };
  // An 8 by 7 room gets 26 border walls, with each corner written once.
  if (d.borderWalls) {
    for (int x = 0; x < main.w; ++x)
      for (int y = 0; y < main.h; ++y)
        if (x == 0 || y == 0 || x == main.w - 1 || y == main.h - 1) out << "\tWall " << x << " " << y << " 0 0 0\n";
  }
  for (const Piece& p : d.pieces) {
    // Pieces of inner rooms are skipped here and written directly after the line of the room that
    // holds them.
    if (p.room != 0) continue;
    if (p.kind == 'X') {
      const Room& r = d.rooms[(size_t)p.arg];
      out << "\tBlock " << p.x << " " << p.y << " " << p.arg << " " << r.w << " " << r.h << " " << Num(r.hue)
          << " 0.8 1 1 0 0 0 0 " << (r.flip ? 1 : 0) << " 0 0\n";
      for (const Piece& q : d.pieces)
        if (q.room == p.arg) pieceLine(q, "\t\t");
    } else {
      pieceLine(p, "\t");
    }
  }
  return out.str();
}

std::string ScoreLine(const std::string& theme, uint32_t seed, int index, const Generator::Candidate& c) {
  std::ostringstream o;
  o << "@ generated theme " << theme << " seed " << seed << " candidate " << index << ": length " << c.length
    << " pushes " << c.pushes << " positions " << c.positions << " dead_first_moves " << c.deadFirstMoves << " walls "
    << c.walls << " boxes " << c.boxes << " score " << Num((float)c.score) << " solution " << c.solution << "\n";
  return o.str();
}

// Replaces the current world with the given level. It succeeds only if loading throws nothing,
// logs nothing of level 1 or above, and leaves at least one player.
bool LoadQuietly(const std::string& text) {
  // Old log lines must go first, or the check below would blame this level for them.
  Log::Clear();
  World::currentLevelName = "custom_level";
  try {
    LoadLevel::Load(text);
  } catch (const std::exception&) {
    return false;
  }
  for (const auto& line : Log::captured)
    if (line.level >= 1) return false;
  // Settling comes before the last test, so a level that switches to another or loses its players
  // at this point is turned down too.
  ScriptedRun::Settle();
  return World::currentLevelName == "custom_level" && !World::playerBlocks.empty();
}

}  // namespace

const std::vector<std::string>& Generator::Themes() {
  // Built once, on first use. The names come out in alphabetical order because the recipes sit in
  // a sorted map, and aliases are not among them.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& [name, recipe] : Recipes()) v.push_back(name);
    return v;
  }();
  return names;
}

bool Generator::KnownTheme(const std::string& theme) { return Recipes().count(Canonical(theme)) > 0; }

std::string Generator::RandomLevel(uint64_t& rng, const std::string& theme, int width, int height) {
  auto it = Recipes().find(Canonical(theme));
  // An unknown theme falls back to "enter" here, whereas Run returns an empty list for it.
  const Recipe& r = it == Recipes().end() ? Recipes().at("enter") : it->second;
  return Text(RandomDesign(rng, r, width, height));
}

// Counts walls and boxes first, then replays the solution on the live world, then tries each first
// move. The order matters, because the replay shifts the blocks whose positions the count reads.
// On success the world is left at the level's start; out is untouched when the level is not
// solved.
bool Generator::Score(const std::string& text, long long maxPositions, Candidate& out) {
  if (!LoadQuietly(text)) return false;
  Solver::Limits limits;
  limits.maxPositions = maxPositions;
  limits.maxBytes = 256LL << 20;
  Solver::Result r = Solver::Solve(limits);
  // An empty solution means there is nothing to play, so such a level is refused like an unsolved
  // one.
  if (!r.solved || r.solution.empty()) return false;
  out.text = text;
  out.solution = r.solution;
  out.length = (int)r.solution.size();
  out.positions = r.statesSeen;
  out.walls = out.boxes = 0;
  for (const Block* b : World::blocks) {
    const Level* l = b->OuterLevel;
    // Leaves out blocks that lie in no level, generated ones and the players, so only what the
    // design pays for is counted.
    if (!l || b->GeneratedInf || l->InfZone || b->IsPlayer) continue;
    if (b->SubLevel) ++out.boxes;
    // A wall round the main room is the room's frame, not part of the puzzle's cost.
    else if (!(l->index == 0 && (b->xpos == 0 || b->ypos == 0 || b->xpos == l->width - 1 || b->ypos == l->height - 1)))
      ++out.walls;
  }
  // Moves of the solution that move something besides the players: the work, as against
  // the walk.
  Solver::State start = Solver::Capture();
  // The states of all blocks but the players. If they differ after a step, that step moved
  // something else, and it counts as one push however many blocks moved.
  auto others = [] {
    std::vector<Solver::BlockState> v;
    for (const auto& b : Solver::Capture().blocks)
      if (!World::blocks[(size_t)b.index]->IsPlayer) v.push_back(b);
    return v;
  };
  out.pushes = 0;
  for (char key : out.solution) {
    auto before = others();
    // One letter is one step: L and R change x by -1 and 1, U and D change y by 1 and -1.
    Solver::Step(key == 'L' ? -1 : key == 'R' ? 1 : 0, key == 'U' ? 1 : key == 'D' ? -1 : 0);
    if (others() != before) ++out.pushes;
  }
  // First moves after which the puzzle cannot be won any more.
  out.deadFirstMoves = 0;
  static const int dirs[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
  for (const auto& d : dirs) {
    // Each direction is tried from the same start, since the step before has changed the world.
    Solver::Restore(start);
    if (!Solver::Step(d[0], d[1])) continue;
    if (Solver::Won()) continue;
    Solver::Search search;
    search.Begin(limits);
    // Only a definite NoSolution marks the move as dead; any other answer leaves it uncounted.
    if (search.Advance(0, 0) == Solver::Status::NoSolution) ++out.deadFirstMoves;
  }
  Solver::Restore(start);
  // Much work, hard to prove and full of traps is good; walking counts for little, and
  // every wall and box is a cost.
  out.score = out.pushes * 8.0 + out.length * 2.0 + std::log2((double)out.positions + 1) * 4.0 +
              out.deadFirstMoves * 5.0 - out.walls * 1.0 - out.boxes * 2.0;
  // For example, 5 pushes in 12 moves, 1023 positions, 1 dead first move, 4 walls and 2 boxes
  // score 40 + 24 + 40 + 5 - 4 - 4 = 101.
  return true;
}

// Each round picks the best of the random designs and then climbs from it by mutation. With the
// default of 24 tries that is up to 24 + 48 = 72 levels solved per round. Fewer candidates than
// asked for may come back.
std::vector<Generator::Candidate> Generator::Run(const Options& o, const std::function<void(const Candidate&)>& progress) {
  std::vector<Candidate> kept;
  const std::string theme = Canonical(o.theme);
  auto it = Recipes().find(theme);
  if (it == Recipes().end()) return kept;
  const Recipe& recipe = it->second;
  uint64_t rng = 0x6E657374626F78ull ^ ((uint64_t)o.seed << 17);
  // Mixing in the theme's name gives each theme its own sequence for the same seed. The canonical
  // name is used, so "eat" and "eating" give the same candidates.
  for (char c : theme) rng = rng * 131 + (uint8_t)c;
  const int tries = o.tries > 0 ? o.tries : 24;
  const int mutations = tries * 2;
  std::set<std::string> seen;
  bool savedEcho = Log::echo;
  Log::echo = false;
  // At most twenty rounds per wanted candidate, so a theme that rarely yields a solvable design
  // still ends: a count of 10 stops after 200 rounds.
  for (int k = 0; (int)kept.size() < o.count && k < o.count * 20; ++k) {
    Design best;
    Candidate bestScore;
    bool have = false;
    for (int t = 0; t < tries; ++t) {
      Design d = RandomDesign(rng, recipe, o.width, o.height);
      Candidate c;
      if (Score(Text(d), o.maxPositions, c) && (!have || c.score > bestScore.score)) {
        best = d;
        bestScore = c;
        have = true;
      }
    }
    if (!have) continue;
    for (int m = 0; m < mutations; ++m) {
      Design d = best;
      Mutate(rng, d);
      // About one trial in three takes a second change, which can get past a layout that no single
      // change improves.
      if (Int(rng, 0, 2) == 0) Mutate(rng, d);
      Candidate c;
      // Only a strictly better score replaces the best, so a tie keeps the earlier design.
      if (Score(Text(d), o.maxPositions, c) && c.score > bestScore.score) {
        best = d;
        bestScore = c;
      }
    }
    // Solutions under four moves are too slight to keep. The set must see the text before the
    // score line is added below, as the index in that line would make equal levels look different.
    if (bestScore.length < 4 || !seen.insert(bestScore.text).second) continue;
    int index = (int)kept.size() + 1;
    // The index counts kept candidates, not rounds, so the names run without gaps, such as
    // enter_1_1 and enter_1_2.
    bestScore.name = theme + "_" + std::to_string(o.seed) + "_" + std::to_string(index);
    bestScore.text = ScoreLine(theme, o.seed, index, bestScore) + bestScore.text;
    kept.push_back(bestScore);
    if (progress) progress(kept.back());
  }
  Log::echo = savedEcho;
  return kept;
}
