/*
 * Holds the player's settings as static values and converts them to and from the text of
 * prefs.txt. Load resets everything, reads the bytes through UserFile and passes them to FromText,
 * which overwrites only what it can parse; Save writes the result of ToText back. The save slot
 * and the control rebindings travel in the same text, although SaveFile and Controls own them.
 * Text that is not fully understood clears `clean`, which makes Load keep a copy of the file; if
 * that fails, notWritten blocks Save until the next Load.
 */
#include "ui/Prefs.h"

#include <vector>

#include "core/Log.h"
#include "core/Util.h"
#include "input/Controls.h"
#include "input/InputActions.h"
#include "platform/Files.h"
#include "ui/Localization.h"
#include "ui/SaveFile.h"

bool Prefs::Grid = false;
int Prefs::MusicVolume = 85;
int Prefs::SoundVolume = 85;
bool Prefs::LeftHand = false;
int Prefs::EnterSpeedIndex = 0;
int Prefs::MoveDelay = 70;
bool Prefs::AllowSkippingAnimation = false;
bool Prefs::InstantZoom = false;
bool Prefs::DisableParticles = false;
bool Prefs::DisableInspect = false;
bool Prefs::DisableEyeMovement = false;
std::string Prefs::Language = "Default";
std::string Prefs::notWritten;
int Prefs::VSyncCount = 1;
bool Prefs::FullScreen = true;

// Number of entries of the enter-animation speed table.
static constexpr int NUM_ENTER_SPEEDS = 4;
// Inclusive upper bound for the reader: "vsync 4" is accepted, "vsync 5" is reported as malformed
// and the default stays.
static constexpr int MAX_VSYNC_COUNT = 4;

// An empty path means there is no user folder; Load then leaves the defaults in place and Save
// does nothing.
std::string Prefs::GetPrefsFilePath() {
  if (Files::userDir.empty()) return "";
  return Files::Join(Files::userDir, "prefs.txt");
}

// The values repeat the initialisers at the top, so a default has to be changed in both places.
void Prefs::DefaultPrefs() {
  Grid = false;
  MusicVolume = 85;
  SoundVolume = 85;
  LeftHand = false;
  EnterSpeedIndex = 0;
  MoveDelay = 70;
  AllowSkippingAnimation = false;
  InstantZoom = false;
  DisableParticles = false;
  DisableInspect = false;
  DisableEyeMovement = false;
  Language = "Default";
  VSyncCount = 1;
  FullScreen = true;
  // FromText calls ReadBindings only when the file lists a rebinding, so without this reset the
  // earlier ones would survive a load.
  Controls::UnbindAll();
}

// ---------------------------------------------------------------------------------------
// The file format

static const char* BoolText(bool b) { return b ? "True" : "False"; }

// A value that would split or break the line is not written; the reader falls back.
static bool WritableValue(const std::string& s) { return s.find_first_of(" \r\n") == std::string::npos; }

std::string Prefs::ToText() {
  const std::string eol = UserFile::Eol();
  std::string out;
  auto line = [&](const char* key, const std::string& value) { out += std::string(key) + " " + value + eol; };
  line("version", std::to_string(FORMAT_VERSION));
  line("grid", BoolText(Grid));
  line("music_volume", std::to_string(MusicVolume));
  line("sound_volume", std::to_string(SoundVolume));
  line("left_hand", BoolText(LeftHand));
  line("enter_speed_index", std::to_string(EnterSpeedIndex));
  line("move_delay", std::to_string(MoveDelay));
  line("allow_skipping_animation", BoolText(AllowSkippingAnimation));
  line("vsync", std::to_string(VSyncCount));
  line("fullscreen", BoolText(FullScreen));
  line("slot", std::to_string(SaveFile::Slot));
  // A language name with a space would give the line three fields, which the reader rejects as
  // damage. "Default" reads back cleanly.
  line("language", WritableValue(Language) ? Language : "Default");
  line("instant_zoom", BoolText(InstantZoom));
  line("disable_particles", BoolText(DisableParticles));
  line("disable_inspect", BoolText(DisableInspect));
  line("disable_eye_movement", BoolText(DisableEyeMovement));
  // Written even when no rebinding follows. The reader treats everything after it as bindings, so
  // settings must be written above it.
  out += "#" + eol;
  std::vector<std::string> bindings;
  Controls::WriteBindings(bindings);
  // A binding containing a line break would come back as two malformed lines, so it is left out.
  for (const auto& b : bindings)
    if (!b.empty() && b.find_first_of("\r\n") == std::string::npos) out += b + eol;
  return out;
}

namespace {

// Takes true/false in any letter case as well as 1/0. On any other text `value` is untouched, so
// the default set earlier stays.
bool ParsePrefBool(const std::string& text, bool& value) {
  std::string lower;
  for (unsigned char c : text) lower += (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  if (lower == "true" || lower == "1") value = true;
  else if (lower == "false" || lower == "0") value = false;
  else return false;
  return true;
}

// Both bounds are inclusive, and `value` is assigned only after the check. "music_volume 101"
// therefore leaves the default 85 instead of being clamped to 100.
bool ParseRanged(const std::string& text, int lo, int hi, int& value) {
  try {
    int v = Util::ParseInt(text);
    if (v < lo || v > hi) return false;
    value = v;
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A binding id in its written form, 8-4-4-4-12 hexadecimal digits.
bool LooksLikeBindingId(const std::string& s) {
  // 32 digits and 4 dashes make 36 characters. The dashes follow 8, 4, 4 and 4 digits, which puts
  // them at indexes 8, 13, 18 and 23.
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !IsHex(s[i])) return false;
  }
  return true;
}

}  // namespace

// Works directly on the static settings, so the order matters: defaults first, then the version
// check, then the lines, and last the rebindings and the language, which are judged once
// everything is read.
void Prefs::FromText(const std::string& bytes, bool& clean) {
  DefaultPrefs();
  clean = true;
  bool terminated = true;
  std::vector<std::string> lines = UserFile::Lines(bytes, terminated);
  // A line without its line end was cut inside ("move_delay 50" of "move_delay 501"): drop it.
  std::string cutLine;
  // A lone unterminated line is kept so that the version check can still judge it: "version 11"
  // without a line end passes and is then reported as truncated.
  if (!terminated && lines.size() > 1) {
    cutLine = std::move(lines.back());
    lines.pop_back();
  }
  const std::string first = lines.empty() ? std::string() : lines[0];
  // The whole line must match. An empty file gives an empty first line and ends here too, with
  // defaults and `clean` cleared.
  if (first != "version 9" && first != "version 10" && first != "version 11") {
    Log::Warning("Unspported prefs file version: " + UserFile::Quote(first) + ". Using defaults.");
    DefaultPrefs();
    clean = false;
    return;
  }

  // Every warning about this file counts against one cap, as in the save reader.
  int problems = 0;
  // The count goes on rising past the cap, so the summary after the loop can say how many problems
  // were not listed.
  auto warn = [&](const std::string& text) {
    if (++problems <= UserFile::MAX_LINE_WARNINGS) Log::Warning(text);
  };
  auto malformed = [&](const std::string& line) {
    clean = false;
    warn("Malformed line in prefs file, skipped: " + UserFile::Quote(line));
  };

  bool inBindings = false;
  std::vector<std::string> bindings;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (inBindings) {
      if (line.empty()) continue;
      std::vector<std::string> f = Util::SplitFields(line);
      // The size test comes first because it guards f[0] and f[1]. A valid line is an id and a
      // control path.
      if (f.size() != 2 || !LooksLikeBindingId(f[0]) || f[1].empty()) malformed(line);
      // A control this game does not know would leave the action dead; the default stays.
      else if (!InputActions::PathIsKnown(f[1])) {
        // The line is dropped when the file is next written: keep the file as it was.
        clean = false;
        warn("Ignoring a rebinding to an unknown control: " + UserFile::Quote(f[1]));
      } else {
        bindings.push_back(line);
      }
      continue;
    }
    // There is no way back from here: a setting such as "grid True" below this line is checked as
    // a binding and rejected.
    if (line == "#") {
      inBindings = true;
      continue;
    }
    if (line.empty()) continue;
    std::vector<std::string> f = Util::SplitFields(line);
    const std::string& key = f[0];
    // A key leads to at most one target: a flag, a ranged number or the language. A new setting
    // needs an entry here or below as well as a line in ToText and a default.
    bool* flag = key == "grid"                       ? &Grid
                 : key == "left_hand"                ? &LeftHand
                 : key == "allow_skipping_animation" ? &AllowSkippingAnimation
                 : key == "instant_zoom"             ? &InstantZoom
                 : key == "disable_particles"        ? &DisableParticles
                 : key == "disable_inspect"          ? &DisableInspect
                 : key == "disable_eye_movement"     ? &DisableEyeMovement
                 : key == "fullscreen"               ? &FullScreen
                                                     : nullptr;
    // Integers with the range the game can use; an index past its table is damage.
    struct Ranged {
      int* value;
      int lo, hi;
    };
    // The move delay may be one above its maximum, so 501 is read and 502 is malformed. The slot
    // goes straight into SaveFile::Slot, so preferences must be loaded before SaveFile::Load for
    // the stored slot to take effect.
    Ranged number = key == "music_volume"        ? Ranged{&MusicVolume, 0, 100}
                    : key == "sound_volume"      ? Ranged{&SoundVolume, 0, 100}
                    : key == "enter_speed_index" ? Ranged{&EnterSpeedIndex, 0, NUM_ENTER_SPEEDS - 1}
                    : key == "move_delay"        ? Ranged{&MoveDelay, 0, MAX_MOVE_DELAY + 1}
                    : key == "vsync"             ? Ranged{&VSyncCount, 0, MAX_VSYNC_COUNT}
                    : key == "slot"              ? Ranged{&SaveFile::Slot, 0, SaveFile::NUM_SLOTS - 1}
                                                 : Ranged{nullptr, 0, 0};
    bool isLanguage = key == "language";
    if (!flag && !number.value && !isLanguage) {
      // An unknown key made of lower-case letters, digits and underscores is passed over without
      // clearing `clean`; anything else counts as damage.
      if (!UserFile::PlausibleKey(key)) malformed(line);
      continue;
    }
    if (f.size() != 2) {
      malformed(line);
      continue;
    }
    const std::string& value = f[1];
    bool ok = true;
    // If a key appears twice, the last line that parses wins, since a failed parse leaves the
    // earlier value alone.
    if (flag) ok = ParsePrefBool(value, *flag);
    else if (number.value) ok = ParseRanged(value, number.lo, number.hi, *number.value);
    else Language = value;
    if (!ok) malformed(line);
  }
  if (problems > UserFile::MAX_LINE_WARNINGS)
    Log::Warning("Further problems in prefs file not listed: " + std::to_string(problems - UserFile::MAX_LINE_WARNINGS));
  if (!terminated) {
    clean = false;
    Log::Warning("Prefs file is truncated; keeping what could be read.");
    if (!cutLine.empty()) Log::Warning("Dropped the cut-off last line of the prefs file: " + UserFile::Quote(cutLine));
  }
  if (!bindings.empty()) Controls::ReadBindings(bindings);
  if (!Localization::HasLanguage(Language)) {
    // "Default" is what a fresh file says before the first-run choice; any other name the
    // table lacks is replaced when the file is next written.
    if (Language != "Default") {
      clean = false;
      warn("Unknown language in prefs file, using the default: " + UserFile::Quote(Language));
    }
    Language = "Default";
  }
}

// ---------------------------------------------------------------------------------------
// The file on disk

void Prefs::Load() {
  DefaultPrefs();
  // The file is judged afresh on each load, so an earlier reason must not go on blocking Save.
  notWritten.clear();
  std::string path = GetPrefsFilePath();
  if (path.empty()) return;
  std::string bytes, why;
  // `why` is captured by reference: the helper that fills it runs while the argument is evaluated,
  // before this body reads it.
  auto keepOrLeave = [&](bool kept) {
    if (kept) return;
    notWritten = why.empty() ? std::string("no copy could be kept") : why;
    UserFile::LeftAlone(path, "prefs file", why);
  };
  switch (UserFile::Read(path, bytes)) {
    case UserFile::ReadStatus::Missing:
      return;
    case UserFile::ReadStatus::TooLarge:
      Log::Warning("Prefs file is too large to be a prefs file: " + path + ". Using defaults.");
      // Renamed rather than copied, because Read hands back no bytes for a file that is too large.
      keepOrLeave(UserFile::MoveAside(path, "prefs file", &why));
      return;
    case UserFile::ReadStatus::Unreadable:
      Log::Warning("Prefs file could not be read: " + path + ". Using defaults.");
      keepOrLeave(UserFile::MoveAside(path, "prefs file", &why));
      return;
    case UserFile::ReadStatus::Read:
      break;
  }
  bool clean = true;
  FromText(bytes, clean);
  // The original stays in place here, as the next Save replaces it. The copy preserves the lines
  // that were skipped.
  if (!clean) keepOrLeave(UserFile::KeepAside(path, bytes, "prefs file", &why));
}

void Prefs::Save() {
  if (!SaveFile::CanWrite()) return;
  std::string path = GetPrefsFilePath();
  if (path.empty()) return;
  // The damaged file is the only copy of the settings it holds: it is not written over.
  if (!notWritten.empty()) return;
  std::string reason;
  // Reporting success matters too: it re-arms the failure notice for this path.
  if (Files::WriteTextAtomic(path, ToText(), &reason)) UserFile::WriteSucceeded(path);
  else UserFile::WriteFailed(path, "prefs file", reason);
}
