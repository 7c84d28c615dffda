#pragma once
// Proposes candidate puzzles on the real rules: rooms and boxes built at random around one
// idea of the game (a theme), scored with the solver, and the best ones mutated further.
// The same seed gives the same candidates: the search has no clock in it, only position
// budgets. Candidates are raw material for a designer, not finished puzzles.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Generator {
  struct Options {
    uint32_t seed = 1;
    int count = 10;               // candidates to write
    int width = 0, height = 0;    // main room size; 0: the theme's own choice
    std::string theme = "enter";
    long long maxPositions = 60000;  // solver budget per candidate
    int tries = 0;                // random designs per candidate; 0: a default by size
  };

  struct Candidate {
    std::string name;      // file name without ".txt"
    std::string text;      // the level text, with a first comment line of its scores
    std::string solution;  // a shortest solution (U D L R)
    int length = 0;        // its length
    int pushes = 0;        // moves of it that move more than the players
    long long positions = 0;     // positions the solver stored to prove it
    int deadFirstMoves = 0;      // first moves after which the puzzle cannot be won
    int walls = 0, boxes = 0;    // walls and other blocks the level uses
    double score = 0;
  };

  // The themes, by name (the ideas of the hub's areas).
  static const std::vector<std::string>& Themes();
  static bool KnownTheme(const std::string& theme);

  // One random level text of a theme (not yet known to be solvable); `rng` is advanced.
  static std::string RandomLevel(uint64_t& rng, const std::string& theme, int width, int height);

  // Loads `text` as a custom level and scores it; false when it does not load cleanly or
  // is not solved within the budget.
  static bool Score(const std::string& text, long long maxPositions, Candidate& out);

  // Proposes `count` candidates; `progress` (may be empty) hears of each one kept.
  static std::vector<Candidate> Run(const Options& options,
                                    const std::function<void(const Candidate&)>& progress = {});
};
