// Feeds arbitrary bytes to the save-slot and preferences readers. Besides never crashing,
// whatever a reader keeps must survive being written and read again unchanged and clean.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Log.h"
#include "hub/Hub.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

// Runs the fuzz bytes through the save-slot reader and the preferences reader, writes out what
// each one kept, reads that text back and aborts when the two results differ. Init runs once per
// process, before the first read, and registers a handful of puzzle names. Save data comes back as
// a value and is compared by Same; preferences live in globals, so Settings copies them for
// comparison.
void Init() {
  Log::capture = false;
  Log::echo = false;
  SaveFile::writesEnabled = false;
  Hub::puzzleNamesSorted = {"first_puzzle", "boxes", "ascent", "inner", "a"};
  for (const auto& n : Hub::puzzleNamesSorted) Hub::puzzleData[n] = Hub::PuzzleData{};
}

// An unset RecentArea is not compared. Playtime is compared by its bytes, so a NaN matches itself,
// which == would deny.
bool Same(const SaveFile::SaveData& a, const SaveFile::SaveData& b) {
  return a.LevelWon == b.LevelWon && a.LevelAttempted == b.LevelAttempted && a.hasRecentArea == b.hasRecentArea &&
         (!a.hasRecentArea || a.RecentArea == b.RecentArea) && a.UnlockPuzzles == b.UnlockPuzzles &&
         a.Randomize == b.Randomize && a.RandomizeMusic == b.RandomizeMusic &&
         std::memcmp(&a.Playtime, &b.Playtime, sizeof(float)) == 0 && a.NexusUnlocked == b.NexusUnlocked;
}

struct Settings {
  bool grid, leftHand, skip, instant, particles, inspect, eyes, fullscreen;
  int music, sound, speed, delay, vsync, slot;
  std::string language;
  static Settings Now() {
    return {Prefs::Grid, Prefs::LeftHand, Prefs::AllowSkippingAnimation, Prefs::InstantZoom,
            Prefs::DisableParticles, Prefs::DisableInspect, Prefs::DisableEyeMovement, Prefs::FullScreen,
            Prefs::MusicVolume, Prefs::SoundVolume, Prefs::EnterSpeedIndex, Prefs::MoveDelay,
            Prefs::VSyncCount, SaveFile::Slot, Prefs::Language};
  }
  bool operator==(const Settings&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Init(), true);
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  bool clean = true;
  // clean is tested after the second read, since raw bytes may be malformed but text from ToText
  // must read without complaint.
  SaveFile::SaveData kept = SaveFile::FromText(bytes, clean);
  SaveFile::SaveData again = SaveFile::FromText(SaveFile::ToText(kept), clean);
  if (!clean || !Same(kept, again)) std::abort();

  // The slot outlives an input, so it is reset to keep each result independent of earlier inputs.
  SaveFile::Slot = 0;
  Prefs::FromText(bytes, clean);
  Settings first = Settings::Now();
  Prefs::FromText(Prefs::ToText(), clean);
  if (!clean || !(Settings::Now() == first)) std::abort();
  return 0;
}
