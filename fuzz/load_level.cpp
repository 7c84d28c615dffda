// Feeds arbitrary bytes to the level loader as a custom level. A malformed text must end
// in LevelFormatError; anything else escaping the loader (or a crash, a leak, a hang) is a
// fault for the fuzzer to report.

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
  try {
    LoadLevel::Load(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const LevelFormatError&) {
  }
  return 0;
}
