/*
 * Keeps the player's progress in Current, stores it as one text file per slot, and supplies the
 * UserFile helpers that the preferences share. ReadSlot fetches the bytes, FromText turns them
 * into SaveData, and a damaged file is copied or moved aside before it may be replaced. Load fills
 * Current from the chosen slot; WinLevel and AttemptLevel change Current and call Save, which
 * writes it whole. CanWrite gates saving, setting aside and erasing, and a reason in notWritten
 * blocks Save for that slot until it is read again or erased.
 */
#include "ui/SaveFile.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "core/Log.h"
#include "core/Util.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Files.h"
#include "ui/Notice.h"

namespace fs = std::filesystem;

SaveFile::SaveData SaveFile::Current;
int SaveFile::Slot = 0;
bool SaveFile::writesEnabled = true;
bool SaveFile::folderInUse = false;
// One reason per slot why its file must not be replaced; an empty string means it may be written.
std::array<std::string, SaveFile::NUM_SLOTS> SaveFile::notWritten;

bool SaveFile::CanWrite() { return writesEnabled && !folderInUse; }

// Only the InUse result turns saving off; with any other lock result, or without a user folder,
// the game goes on as normal. The flag is reset first, so a repeated call reflects the current
// state.
bool SaveFile::ClaimUserFolder() {
  folderInUse = false;
  if (Files::userDir.empty()) return true;
  std::string holder;
  if (Files::LockUserDir(Files::userDir, &holder) != Files::LockResult::InUse) return true;
  folderInUse = true;
  std::string who = holder.empty() ? "another copy of the game" : "another copy of the game (process " + holder + ")";
  Log::Warning("The user folder " + Files::userDir + " is in use by " + who +
               "; this one plays on without saving progress or settings");
  Notice::Show("Notice_FolderInUse", Files::userDir, 15);
  return false;
}

// ---------------------------------------------------------------------------------------
// Files of the user folder

UserFile::ReadStatus UserFile::Read(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  // Tested before `ec`, because a missing path can set the error code as well, and a missing file
  // is no damage.
  if (st.type() == fs::file_type::not_found) return ReadStatus::Missing;
  // A folder or device under this name is not opened; callers treat it like a file that cannot be
  // read.
  if (ec || !fs::is_regular_file(st)) return ReadStatus::Unreadable;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadStatus::Unreadable;
  // Read in pieces up to one byte past the limit, so neither a huge file nor one that
  // grows while we read it can take the memory.
  char buf[64 * 1024];
  while (in) {
    // The last, short read sets the fail bit but still delivers bytes, so gcount is what counts
    // and the loop ends afterwards.
    in.read(buf, sizeof buf);
    bytes.append(buf, (size_t)in.gcount());
    // A file of exactly MAX_BYTES still passes. Checking after each piece keeps the buffer within
    // one piece of the limit.
    if (bytes.size() > MAX_BYTES) {
      bytes.clear();
      return ReadStatus::TooLarge;
    }
  }
  // Reaching the end sets only the eof and fail bits, so the bad bit alone marks a real read
  // error. Partial bytes are dropped rather than parsed as a whole file.
  if (in.bad()) {
    bytes.clear();
    return ReadStatus::Unreadable;
  }
  return ReadStatus::Read;
}

// Splits at "\r\n", "\n" or "\r", so files from any platform read alike. "a\r\nb" gives "a" and
// "b" with `terminated` false, "a\n" gives "a" with true, and empty input gives no lines with
// true.
std::vector<std::string> UserFile::Lines(const std::string& bytes, bool& terminated) {
  std::vector<std::string> lines;
  size_t i = 0;
  // Skips a UTF-8 byte order mark, which would otherwise stick to the first line and make the
  // version check fail.
  if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
      (unsigned char)bytes[2] == 0xBF)
    i = 3;
  std::string cur;
  terminated = true;
  for (; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // The pair counts as one line end; otherwise an empty line would appear after each line of a
      // Windows file.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(std::move(cur));
      // A moved-from string has no guaranteed content, so it is cleared before it is used again.
      cur.clear();
      terminated = true;
    } else {
      cur += c;
      terminated = false;
    }
  }
  if (!terminated) lines.push_back(std::move(cur));
  return lines;
}

const char* UserFile::Eol() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

static std::string AsidePath(const std::string& path, int i) {
  return path + ".bad" + (i == 0 ? std::string() : "." + std::to_string(i));
}

static constexpr int MAX_ASIDE_COPIES = 10;

// Where the next damaged copy of `path` goes. Copies are path.bad, path.bad.1 ... path.bad.9,
// oldest first; gaps (a copy deleted by hand) are closed up. With all ten taken, the oldest
// is dropped, and the log says so: the newest ten are kept. Empty when the copies cannot be
// put in order.
static std::string NextAsidePath(const std::string& path, const std::string& what) {
  std::vector<int> taken;
  for (int i = 0; i < MAX_ASIDE_COPIES; ++i)
    if (Files::Exists(AsidePath(path, i))) taken.push_back(i);
  if ((int)taken.size() == MAX_ASIDE_COPIES) {
    const std::string oldest = AsidePath(path, 0);
    std::error_code ec;
    // remove_all also deals with a folder, which MoveAside may have put under this name. If
    // nothing was removed, the place is not free and the caller has to give up.
    if (fs::remove_all(oldest, ec) == 0 || ec) return "";
    Log::Warning("Dropped the oldest kept copy of the unreadable " + what + ", " + oldest + ", to keep the newest " +
                 std::to_string(MAX_ASIDE_COPIES - 1) + " and this one");
    taken.erase(taken.begin());
  }
  int next = 0;
  // With copies 0, 2 and 5, copy 0 stays, 2 becomes 1, 5 becomes 2, and the new one gets 3. Going
  // upwards means each target name is already free. With all ten taken, 1 to 9 move to 0 to 8 and
  // the new copy gets 9.
  for (int i : taken) {
    if (i != next && !Files::Rename(AsidePath(path, i), AsidePath(path, next))) return "";
    ++next;
  }
  return AsidePath(path, next);
}

// Returns true when the caller may go on to write over `path`, or when writing is off anyway.
// `bytes` must be the full content of the file, since it is compared with the kept copies and
// written as the new one.
bool UserFile::KeepAside(const std::string& path, const std::string& bytes, const std::string& what,
                         std::string* why) {
  if (!SaveFile::CanWrite()) return true;  // nothing will be written over it either
  // The same damaged file may be read many times before it is replaced. Without this search each
  // read would add a copy and push out older, different ones.
  for (int i = 0; i < MAX_ASIDE_COPIES; ++i) {
    std::string old;
    if (Read(AsidePath(path, i), old) == ReadStatus::Read && old == bytes) return true;  // this damage is kept already
  }
  std::string target = NextAsidePath(path, what);
  // This text stands when NextAsidePath returned nothing, because the write below is then not
  // attempted and cannot set its own reason.
  std::string reason = "the kept copies could not be put in order";
  if (!target.empty() && Files::WriteTextAtomic(target, bytes, &reason)) {
    Log::Warning("Kept a copy of the unreadable " + what + " as " + target);
    return true;
  }
  Log::Warning("Could not keep the unreadable " + what + " aside as " + (target.empty() ? AsidePath(path, 0) : target) +
               ": " + reason);
  if (why) *why = reason;
  return false;
}

// For files whose content could not be read: a rename needs no bytes. Afterwards `path` is free,
// so the next save starts a new file there.
bool UserFile::MoveAside(const std::string& path, const std::string& what, std::string* why) {
  // Nothing has been moved in this case, but the file is not going to be overwritten either, so
  // callers may treat it as kept.
  if (!SaveFile::CanWrite()) return true;
  std::string target = NextAsidePath(path, what);
  std::string reason = "the kept copies could not be put in order";
  if (!target.empty()) {
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (!ec) {
      Log::Warning("Moved the unreadable " + what + " aside as " + target);
      return true;
    }
    reason = ec.message();
  }
  Log::Warning("Could not move the unreadable " + what + " aside as " + (target.empty() ? AsidePath(path, 0) : target) +
               ": " + reason);
  if (why) *why = reason;
  return false;
}

namespace {

// Files whose failed write has been reported, until one of their writes succeeds; damaged
// files left alone, with the reason given.
std::set<std::string>& FailedWrites() {
  static std::set<std::string> paths;
  return paths;
}
std::set<std::string>& LeftAloneShown() {
  static std::set<std::string> shown;
  return shown;
}

}  // namespace

// One notice per run of failures: fail, fail, success, fail shows two, as WriteSucceeded takes the
// path out of the set. Save runs often, and each call would otherwise repeat the message.
void UserFile::WriteFailed(const std::string& path, const std::string& what, const std::string& reason) {
  if (!FailedWrites().insert(path).second) return;
  Log::Warning("Could not write " + what + ": " + path + ": " + reason);
  Notice::Show("Notice_SaveFailed", path + ": " + reason, 10);
}

void UserFile::WriteSucceeded(const std::string& path) { FailedWrites().erase(path); }

// The path and the reason together form the key, so the same file is reported again only if the
// reason differs. Entries stay for the life of the process.
void UserFile::LeftAlone(const std::string& path, const std::string& what, const std::string& reason) {
  if (!LeftAloneShown().insert(path + '\n' + reason).second) return;
  Log::Warning("Leaving the unreadable " + what + " " + path + " as it is, since no copy of it could be kept (" +
               reason + "); it is not written over, and progress is not saved to it");
  Notice::Show("Notice_DamagedNotSaved", path + ": " + reason, 12);
}

// Tells a well-formed but unknown key from damage: "new_key2" passes, while "New-Key" and an empty
// key do not.
bool UserFile::PlausibleKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string UserFile::Quote(const std::string& line) {
  constexpr size_t maxShown = 80;
  std::string out;
  for (size_t i = 0; i < line.size() && i < maxShown; ++i) {
    unsigned char c = (unsigned char)line[i];
    out += (c >= 0x20 && c < 0x7F) ? (char)c : '?';
  }
  if (line.size() > maxShown) out += "...";
  return out;
}

// ---------------------------------------------------------------------------------------
// Progress queries and changes

std::string SaveFile::GetSaveFilePath(int slot) {
  if (Files::userDir.empty()) return "";
  return Files::Join(Files::userDir, "save" + std::to_string(slot) + ".txt");
}

// Attempts and options do not count as content. Save skips empty data, so a slot gets its file
// only with the first win or the unlocked nexus.
bool SaveFile::IsEmpty(const SaveData& data) { return data.LevelWon.empty() && !data.NexusUnlocked; }

// The presence of the name decides, not the stored value, so an entry must never be set to false
// to undo a win.
bool SaveFile::IsLevelWon(const std::string& name) { return Current.LevelWon.count(name) > 0; }

bool SaveFile::IsLevelAttempted(const std::string& name) { return Current.LevelAttempted.count(name) > 0; }

// "hub" and "custom_level" are never puzzles, so they never enter the sets.
static bool CountsAsPuzzle(const std::string& name) { return name != "custom_level" && name != "hub"; }

// A win is also an attempt, a rule the reader and the writer keep as well.
void SaveFile::WinLevel(const std::string& name) {
  if (!CountsAsPuzzle(name)) return;
  Current.LevelWon[name] = true;
  Current.LevelAttempted[name] = true;
  Save();
}

void SaveFile::AttemptLevel(const std::string& name) {
  if (!CountsAsPuzzle(name)) return;
  bool before = IsLevelAttempted(name);
  Current.LevelAttempted[name] = true;
  // Only the first attempt changes anything, so restarting a level does not write the file again.
  if (!before) Save();
}

// Goes by the puzzles in Hub, so those must be loaded first: with an empty table the answer is
// true for any data.
bool SaveFile::AllWon(const SaveData& data) {
  for (const auto& [name, puzzle] : Hub::puzzleData)
    if (!data.LevelWon.count(name)) return false;
  return true;
}

int SaveFile::NumWon(const SaveData& data) {
  int n = 0;
  for (const auto& [name, won] : data.LevelWon)
    if (CountsAsPuzzle(name)) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------
// The file format

std::string SaveFile::ToText(const SaveData& data) {
  const std::string eol = UserFile::Eol();
  auto flag = [](bool b) { return b ? "1" : "0"; };
  std::string out;
  out += "version " + std::to_string(FORMAT_VERSION) + eol;
  // An area name that the reader would split or cut is left out rather than written torn.
  bool areaWritable = data.hasRecentArea && !data.RecentArea.empty() &&
                      data.RecentArea.find_first_of(" \r\n") == std::string::npos;
  // Without this line the reader leaves hasRecentArea at its default, while a torn one would be
  // reported as damage.
  if (areaWritable) out += "recent_area " + data.RecentArea + eol;
  out += std::string("unlock_puzzles ") + flag(data.UnlockPuzzles) + eol;
  out += std::string("randomize ") + flag(data.Randomize) + eol;
  out += std::string("randomize_music ") + flag(data.RandomizeMusic) + eol;
  out += "playtime " + Util::FloatToString(data.Playtime) + eol;
  out += std::string("nexus_unlocked ") + flag(data.NexusUnlocked) + eol;
  out += eol;
  out += "-section levels" + eol;
  // The reader reports a puzzle listed twice as a problem and clears `clean`, so a repeated name
  // in the sorted list is written once.
  std::set<std::string> written;
  for (const auto& name : Hub::puzzleNamesSorted) {
    if (!written.insert(name).second) continue;
    // Every puzzle gets a line, including untouched ones as "name 0 0". Names in `data` that Hub
    // does not list are not written.
    bool won = data.LevelWon.count(name) > 0;
    bool attempted = won || data.LevelAttempted.count(name) > 0;
    out += name + " " + flag(won) + " " + flag(attempted) + eol;
  }
  return out;
}

namespace {

// Turns the parser's exception into a result, so callers can chain several fields with &&.
bool ParsesAs(const std::string& text, bool& value) {
  try {
    value = Util::ParseBool(text);
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

}  // namespace

// Builds the data from defaults and skips what it cannot read, so one bad line costs only itself.
// Hub's puzzle table must be filled before this runs, or every level name would count as
// unrecognized.
SaveFile::SaveData SaveFile::FromText(const std::string& bytes, bool& clean) {
  SaveData data;
  clean = true;
  bool terminated = true;
  std::vector<std::string> lines = UserFile::Lines(bytes, terminated);
  // A line without its line end was cut inside: what it says is not what was written.
  std::string cutLine;
  // A single unterminated line stays in the list, so the version check below still sees it.
  if (!terminated && lines.size() > 1) {
    cutLine = std::move(lines.back());
    lines.pop_back();
  }
  const std::string first = lines.empty() ? std::string() : lines[0];
  if (first != "version 4" && first != "version 5" && first != "version 6") {
    Log::Warning("Unspported save file version: " + UserFile::Quote(first) + ". Starting a new save file.");
    clean = false;
    return SaveData{};
  }
  // Takes the last character as the number, which works only while the accepted versions have one
  // digit: "version 10" would give 0.
  const int version = first.back() - '0';

  int problems = 0;
  auto problem = [&](const std::string& text) {
    clean = false;
    if (++problems <= UserFile::MAX_LINE_WARNINGS) Log::Warning(text);
  };
  auto malformed = [&](const std::string& line) { problem("Malformed line in save file, skipped: " + UserFile::Quote(line)); };
  auto unrecognized = [&](const std::string& name, bool carriedProgress) {
    // Puzzles that left the game drop out of the save; a copy of the file keeps them.
    if (carriedProgress) clean = false;
    if (++problems <= UserFile::MAX_LINE_WARNINGS)
      Log::Warning("Unrecognized level name in save file: " + UserFile::Quote(name));
  };

  enum class Mode { Keys, Won, Breaks, Levels };
  Mode mode = Mode::Keys;
  bool sawLevels = false;
  std::set<std::string> listed;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    // A section header switches the mode wherever it stands. Lines before the first header are
    // read as settings.
    if (line == "-section won") { mode = Mode::Won; continue; }
    if (line == "-section breaks") { mode = Mode::Breaks; continue; }
    if (line == "-section levels") { mode = Mode::Levels; sawLevels = true; continue; }
    if (line[0] == '#') continue;

    switch (mode) {
      case Mode::Keys: {
        std::vector<std::string> f = Util::SplitFields(line);
        const std::string& key = f[0];
        // Each name here needs a branch below. Unknown but plausible keys are skipped without
        // being counted as a problem.
        bool known = key == "recent_area" || key == "unlock_puzzles" || key == "randomize" ||
                     key == "randomize_music" || key == "nexus_unlocked" || key == "playtime";
        if (!known) {
          if (!UserFile::PlausibleKey(key)) malformed(line);
          break;
        }
        if (f.size() != 2 || f[1].empty()) {
          malformed(line);
          break;
        }
        const std::string& value = f[1];
        bool b = false;
        if (key == "recent_area") {
          data.RecentArea = value;
          data.hasRecentArea = true;
        } else if (key == "playtime") {
          float t = 0;
          try {
            t = Util::ParseFloat(value);
          } catch (const FormatError&) {
            // A negative value marks text that is no number, so it shares the rejection below with
            // negative playtimes.
            t = -1;
          }
          if (t < 0) malformed(line);
          else data.Playtime = t;
        } else if (!ParsesAs(value, b)) {
          malformed(line);
        } else if (key == "unlock_puzzles") {
          data.UnlockPuzzles = b;
        } else if (key == "randomize") {
          data.Randomize = b;
        } else if (key == "randomize_music") {
          data.RandomizeMusic = b;
        } else {
          // Only nexus_unlocked is left at this point. A key added to `known` without its own
          // branch would land here and set this flag.
          data.NexusUnlocked = b;
        }
        break;
      }
      case Mode::Won: {
        // Only the part before the first comma is the name: "abc,12" gives "abc". Without a comma,
        // find returns npos and the whole line is taken.
        std::string name = line.substr(0, line.find(','));
        if (!Hub::puzzleData.count(name)) {
          unrecognized(name, true);
          break;
        }
        data.LevelWon[name] = true;
        data.LevelAttempted[name] = true;
        break;
      }
      case Mode::Breaks:
        // Lines of this section are passed over without a warning; nothing in SaveData is filled
        // from them.
        break;
      case Mode::Levels: {
        std::vector<std::string> f = Util::SplitFields(line);
        const std::string& name = f[0];
        bool won = false, attempted = false;
        // The size test comes first and guards f[1] and f[2].
        bool fieldsOk = f.size() >= 3 && ParsesAs(f[1], won) && ParsesAs(f[2], attempted);
        if (!Hub::puzzleData.count(name)) {
          // For a name that Hub lacks, "gone 0 0" carries nothing and leaves `clean` alone. "gone
          // 1 1", an unreadable flag or a wrong number of fields counts as possible progress, so a
          // copy of the file is kept.
          unrecognized(name, !(fieldsOk && f.size() == 3 && !won && !attempted));
          break;
        }
        if (!fieldsOk) {
          malformed(line);
          break;
        }
        if (f.size() > 3) malformed(line);  // the first three fields still count
        // Repeated lines add up: after "abc 1 1", a later "abc 0 0" does not take the win back, as
        // nothing below removes entries.
        if (!listed.insert(name).second) problem("Puzzle listed twice in save file: " + UserFile::Quote(name));
        // The won flag outweighs the attempted one, so "abc 1 0" still marks both.
        if (won) {
          data.LevelWon[name] = true;
          data.LevelAttempted[name] = true;
        } else if (attempted) {
          data.LevelAttempted[name] = true;
        }
        break;
      }
    }
  }
  if (problems > UserFile::MAX_LINE_WARNINGS)
    Log::Warning("Further problems in save file not listed: " + std::to_string(problems - UserFile::MAX_LINE_WARNINGS));
  // The writer ends every line and always writes the levels section: without them the
  // file was cut short.
  if (!terminated || (version >= 6 && !sawLevels)) {
    // Older versions may lack the levels section, so its absence counts as a cut only from version
    // 6 on. A missing line end counts in every version.
    clean = false;
    Log::Warning("Save file is truncated; keeping what could be read.");
    if (!cutLine.empty()) Log::Warning("Dropped the cut-off last line of the save file: " + UserFile::Quote(cutLine));
  }
  // Derived from the wins rather than read from the file, so it has to be set after all lines are
  // in.
  data.AllWonComputedForMenu = AllWon(data);
  return data;
}

// ---------------------------------------------------------------------------------------
// Slots on disk

void SaveFile::Save() {
  // Skipping empty data means that merely choosing a fresh slot creates no file.
  if (!CanWrite() || IsEmpty(Current)) return;
  std::string path = GetSaveFilePath(Slot);
  if (path.empty()) return;
  // The damaged file is the only copy of what it holds: it is not written over.
  if (Slot >= 0 && Slot < NUM_SLOTS && !notWritten[(size_t)Slot].empty()) return;
  std::string reason;
  // The whole text is handed over in one call, and the result updates the record that limits
  // failure notices to one per run.
  if (Files::WriteTextAtomic(path, ToText(Current), &reason)) UserFile::WriteSucceeded(path);
  else UserFile::WriteFailed(path, "save file", reason);
}

// Replaces Current without saving it first. The two World values are reset so that nothing from
// the slot played before carries over.
void SaveFile::Load() {
  Current = ReadSlot(Slot);
  World::smile = false;
  World::RecentPuzzle.clear();
}

SaveFile::SaveData SaveFile::ReadSlot(int slot) {
  std::string path = GetSaveFilePath(slot);
  if (path.empty()) return SaveData{};
  // A slot number outside the table has no entry to hold a reason, so the pointer is null and the
  // code below must test it.
  std::string* leftAlone = slot >= 0 && slot < NUM_SLOTS ? &notWritten[(size_t)slot] : nullptr;
  // Cleared before the file is looked at, so a slot that has been repaired or removed can be
  // written again.
  if (leftAlone) leftAlone->clear();
  auto keepOrLeave = [&](bool kept, const std::string& why) {
    if (kept || !leftAlone) return;
    *leftAlone = why.empty() ? std::string("no copy could be kept") : why;
    UserFile::LeftAlone(path, "save file", why);
  };
  std::string bytes, why;
  switch (UserFile::Read(path, bytes)) {
    case UserFile::ReadStatus::Missing:
      return SaveData{};
    case UserFile::ReadStatus::TooLarge:
      Log::Warning("Save file is too large to be a save file: " + path + ". Starting a new save file.");
      // The second parameter is a reference to `why`, so the lambda sees the text MoveAside put
      // there, whichever argument is evaluated first.
      keepOrLeave(UserFile::MoveAside(path, "save file", &why), why);
      return SaveData{};
    case UserFile::ReadStatus::Unreadable:
      // Moved aside too, or the next write would replace it unseen.
      Log::Warning("Save file could not be read: " + path + ". Starting a new save file.");
      keepOrLeave(UserFile::MoveAside(path, "save file", &why), why);
      return SaveData{};
    case UserFile::ReadStatus::Read:
      break;
  }
  bool clean = true;
  SaveData data = FromText(bytes, clean);
  // What could be read is still returned and played on. If no copy could be kept, Save leaves this
  // slot's file alone.
  if (!clean) keepOrLeave(UserFile::KeepAside(path, bytes, "save file", &why), why);
  return data;
}

// Reads every slot from disk and leaves Current untouched. Each read also refreshes that slot's
// notWritten entry and may set a damaged file aside.
std::array<SaveFile::SaveData, SaveFile::NUM_SLOTS> SaveFile::ReadSlots() {
  std::array<SaveData, NUM_SLOTS> slots;
  for (int i = 0; i < NUM_SLOTS; ++i) slots[i] = ReadSlot(i);
  return slots;
}

// Current is not touched: if the erased slot is the one in play, it has to be loaded again before
// the next Save, or the old progress would be written back. Copies set aside earlier stay on disk.
void SaveFile::Erase(int slot) {
  if (!CanWrite()) return;
  std::string path = GetSaveFilePath(slot);
  if (!path.empty() && Files::Exists(path)) Files::Delete(path);
  // With the damaged file given up by the player, there is nothing left to protect and the slot
  // may be written again.
  if (slot >= 0 && slot < NUM_SLOTS) notWritten[(size_t)slot].clear();
}
