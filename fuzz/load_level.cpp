// Feeds arbitrary bytes to the level loader as a custom level. A malformed text must end
// in LevelFormatError; anything else escaping the loader (or a crash, a leak, a hang) is a
// fault for the fuzzer to report. The check that runs before a reload must give the load's
// verdict without touching the world already loaded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "ui/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    Log::echo = false;
    ScriptedRun::Begin("");
    SaveFile::writesEnabled = false;
    return true;
  }();
  (void)started;
  Log::Clear();
  World::currentLevelName = "custom_level";
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The check foretells the load, and leaves the world loaded before it as it was.
  const size_t levels = World::levels.size(), blocks = World::blocks.size(), floors = World::floors.size();
  const int ids = Block::DebugIDCounter;
  int line = 0;
  std::string message;
  const bool checked = LoadLevel::Check(text, line, message);
  if (World::levels.size() != levels || World::blocks.size() != blocks || World::floors.size() != floors ||
      Block::DebugIDCounter != ids || World::currentLevelName != "custom_level")
    std::abort();
  bool loaded = true;
  try {
    LoadLevel::Load(text);
  } catch (const LevelFormatError&) {
    loaded = false;
  }
  // A version this game does not read ends the load in the hub, without throwing.
  if (World::currentLevelName != "custom_level") loaded = false;
  if (checked != loaded) std::abort();
  return 0;
}
