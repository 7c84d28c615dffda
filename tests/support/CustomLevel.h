#pragma once
// Custom levels from their text, loaded the way the game loads them, for the tests and
// benchmarks that play a small level of their own.

#include <exception>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"

namespace custom {

// A fresh session with `text` loaded as a custom level and its motions settled.
inline void LoadText(const std::string& text) {
  ScriptedRun::Begin("");
  Log::echo = false;
  World::currentLevelName = "custom_level";
  LoadLevel::Load(text);
  ScriptedRun::Settle();
}

// The same, quietly and without throwing: false when the text does not load or has no
// player. What the loader said stays in the log's capture.
inline bool TryLoadText(const std::string& text) {
  ScriptedRun::Begin("");
  Log::echo = false;
  Log::capture = true;
  Log::Clear();
  World::currentLevelName = "custom_level";
  try {
    LoadLevel::Load(text);
  } catch (const std::exception&) {
    return false;
  }
  ScriptedRun::Settle();
  return !World::playerBlocks.empty();
}

// A box two cells left of its target; the player must walk round it to push it right.
inline constexpr const char* kWalkAround = R"(version 4
#
Block 0 0 0 6 4 0 0 0.8 1 0 0 0 0 0 0 0
	Block 1 1 1 3 3 0.1 0.8 1 1 1 0 0 0 0 0 0
	Block 2 2 2 3 3 0.9 1 0.7 1 1 1 0 0 0 0 0
	Floor 3 1 Button
	Floor 0 3 PlayerButton
)";

}  // namespace custom
