#pragma once
// Breadth-first search over the real rules: every step is the same impulse and turn code
// the game runs. Positions are compared canonically (every block's level, cell, mirror
// state and player flags), so equal positions reached by different paths meet.
//
// Stored positions are packed into one flat byte arena: only the blocks that can move
// (boxes, players, possessable blocks) are written, each in a few bytes, plus any other
// block that is not where it started; boxes that no rule can tell apart are written as a
// sorted set, so it does not matter which of them stands where. An open-addressing table
// of 32-bit position numbers finds equal positions; a position's parent and move take four
// bytes, and while every position has the same length its start is implied by its number.
// Nothing is allocated per position.
//
// A whole search (`Solve`) may share each large breadth-first layer among worker
// processes (Limits::threads), each with its own copy of the world; their findings are
// numbered in the order one process would find them, so the answer and every count are the
// same. Each worker stores its own new positions in the shared store, unless something in
// the layer could end the search (a win, a limit, a table that must grow): then they are
// taken in one by one.
//
// The search runs either whole (`Solve`) or in slices (`Search`), so a game can think
// between frames: `Begin` takes the world's position, `Advance` works for a budget of
// positions or seconds and leaves the game's world exactly as it found it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Solver {
  struct Limits {
    long long maxPositions = 2000000;      // positions stored before giving up
    long long maxBytes = 1024LL << 20;     // bytes of the position store before giving up
    bool prune = true;                     // skip positions that can never be won
    int threads = 1;                       // processes for a whole search; 0: one per core
  };

  enum class Status {
    Idle,           // no search begun, or cancelled
    Running,        // begun, not finished: call Advance again
    Solved,         // a shortest solution was found
    NoSolution,     // every reachable position was explored
    PositionLimit,  // the position cap was reached
    MemoryLimit,    // the memory bound was reached
  };

  struct Result {
    Status status = Status::Idle;
    bool solved = false;
    std::string solution;   // U D L R, key directions
    std::string reason;     // why not, when unsolved
    long long statesExplored = 0;  // positions expanded
    long long statesSeen = 0;      // positions stored
    long long bytes = 0;           // bytes held by the position store
    long long pruned = 0;          // positions found dead and not expanded
    double seconds = 0;
  };

  // One block's place in a position (the readable form, for tests and tools).
  struct BlockState {
    int32_t index;  // position in World::blocks
    int32_t level;  // index into World::levels, -1 for none
    int32_t x, y;
    uint8_t flipH, isPlayer;
    int16_t playerOrder;
    bool operator==(const BlockState&) const = default;
  };
  // A position: every block's place, and whether the view is mirrored (which decides
  // what the left and right keys do).
  struct State {
    std::vector<BlockState> blocks;
    bool cameraFlipH = false;
    bool operator==(const State&) const = default;
  };

  // An incremental search from the loaded world's position at Begin. Between calls the
  // game may run on; each Advance saves the game's world and puts it back when done (block
  // places and animations, undo history, move count, win state, camera; achievements and
  // sounds are not touched while it searches). For a hint between frames:
  //
  //   search.Begin();                                   // when asked, from where the player is
  //   search.Advance(0, 0.001);                         // each frame: at most about a millisecond
  //   if (search.Finished()) ... search.FirstMove() ... // 'U' 'D' 'L' 'R', or 0: see status()
  //   search.Cancel();                                  // on a move, undo, restart or load
  //
  // status(): Solved (FirstMove() is the first key of a shortest solution; 0 when the
  // position is already won), NoSolution (the position cannot be won any more), Running
  // (not finished yet), PositionLimit or MemoryLimit (budget exhausted), Idle (cancelled, or
  // another level was loaded since Begin). The answer is for the position at Begin: begin
  // again after the player moves.
  class Search {
   public:
    Search();
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Starts from the world's current position; drops any earlier search.
    void Begin(const Limits& limits);
    void Begin();
    // Expands positions until the search ends, maxPositions more positions were
    // expanded, or maxSeconds passed (either <= 0: no such budget). Returns the status.
    Status Advance(long long maxPositions, double maxSeconds);
    Status status() const;
    bool Finished() const { return status() != Status::Running && status() != Status::Idle; }
    // The answer so far: solution and reason filled once finished.
    Result result() const;
    // First key of the shortest solution ('U', 'D', 'L', 'R'), 0 when there is none (yet).
    char FirstMove() const;
    // Stops and frees the store.
    void Cancel();

   private:
    struct Impl;
    std::unique_ptr<Impl> impl;
  };

  // Solves the level loaded in the world now; the world is left as it was.
  static Result Solve(long long maxStates);
  static Result Solve(const Limits& limits);

  // Reading and restoring positions of the loaded world.
  static State Capture();
  static void Restore(const State& state);
  // Plays one key press for every player (key directions are screen directions: the view
  // may be mirrored); true when the position changed.
  static bool Step(int keyDx, int keyDy);
  static bool Won();
  // Plays `keys` (U D L R) from the loaded level's start position, on the same rules as the
  // search, and gives the position before each key played; it stops after the key that wins
  // (`won` true) or at the end of the keys. The world is left exactly as it was.
  static std::vector<State> Replay(const std::string& keys, bool& won);

  // A level text's fingerprint for stored proofs (data/proofs.txt): 64-bit FNV-1a of the
  // text with carriage returns left out, as 16 lower-case hex digits.
  static std::string TextHash(const std::string& text);
};
