#pragma once
// Progress of the current save slot (save0.txt .. save3.txt in the user folder).
//
// A slot file is small text: a version line, a few key lines, then "-section levels" with
// one "name won attempted" line per puzzle of the puzzle table. Versions 4 to 6 are read;
// version 6 is written. A file that cannot be read cleanly never stops the game: the reader
// keeps what it can, warns, and keeps a copy of the file aside as save<N>.txt.bad.

#include <array>
#include <map>
#include <string>
#include <vector>

struct SaveFile {
  struct SaveData {
    std::map<std::string, bool> LevelWon;        // only the keys matter
    std::map<std::string, bool> LevelAttempted;  // every won puzzle is here too
    std::string RecentArea;
    bool hasRecentArea = false;  // RecentArea is "none" while this is false
    bool UnlockPuzzles = false;
    bool Randomize = false;
    bool RandomizeMusic = false;
    float Playtime = 0;
    bool NexusUnlocked = false;
    bool AllWonComputedForMenu = false;  // set by the reader only, never stored
  };

  static constexpr int FORMAT_VERSION = 6;
  static constexpr int NUM_SLOTS = 4;

  static SaveData Current;
  static int Slot;
  static bool writesEnabled;  // tools that play without a user folder turn writes off
  // Another copy of the game holds the user folder: nothing is written for this session.
  static bool folderInUse;
  // Why a slot's file is left alone: it is damaged and no copy of it could be kept aside,
  // so writing the slot would destroy the only copy. Empty for a slot that may be written;
  // every read of the slot tries to keep the copy again.
  static std::array<std::string, NUM_SLOTS> notWritten;

  // Locks the user folder for this process. When another copy of the game holds it, saves
  // and preferences are not written for the rest of the session; the log and the screen
  // say so. False then.
  static bool ClaimUserFolder();
  // Saves and preferences may be written (writesEnabled and the folder is ours).
  static bool CanWrite();

  static std::string GetSaveFilePath(int slot);
  static bool IsEmpty(const SaveData& data);
  static bool IsLevelWon(const std::string& name);
  static bool IsLevelAttempted(const std::string& name);
  static void WinLevel(const std::string& name);
  static void AttemptLevel(const std::string& name);
  static bool AllWon(const SaveData& data);
  static int NumWon(const SaveData& data);

  static void Save();
  static void Load();
  static SaveData ReadSlot(int slot);
  static std::array<SaveData, NUM_SLOTS> ReadSlots();
  static void Erase(int slot);

  // The file format itself, apart from the disk. FromText logs every problem it finds and
  // clears `clean` when the text was not a well-formed slot file or progress in it was
  // dropped (the caller then keeps the file aside).
  static std::string ToText(const SaveData& data);
  static SaveData FromText(const std::string& bytes, bool& clean);
};

// The small text files of the user folder (save slots, preferences): bounded reads, line
// splitting that accepts every line end, atomic writes and keeping damaged files aside.
struct UserFile {
  static constexpr size_t MAX_BYTES = 4 << 20;  // far beyond any real save or settings file
  static constexpr int MAX_LINE_WARNINGS = 50;  // per file; the rest are summed up in one line

  enum class ReadStatus { Missing, Read, TooLarge, Unreadable };
  static ReadStatus Read(const std::string& path, std::string& bytes);

  // Splits at LF, CR LF and lone CR; a UTF-8 byte-order mark is dropped. `terminated` is
  // false when the last line has no line end (the writer always ends every line).
  static std::vector<std::string> Lines(const std::string& bytes, bool& terminated);

  // The platform's line end, used by the writers.
  static const char* Eol();

  // Copies a damaged file to PATH.bad (or PATH.bad.1 .. when an older, different copy is
  // already there) before anything can overwrite it. Does nothing when an identical copy
  // is already kept. `what` names the file in the log ("save file", "prefs file"). False
  // when no copy could be kept, with the reason in `why`: the caller must then not write
  // over the file.
  static bool KeepAside(const std::string& path, const std::string& bytes, const std::string& what,
                        std::string* why = nullptr);
  // For files too large to copy: moves the file itself aside. False as KeepAside.
  static bool MoveAside(const std::string& path, const std::string& what, std::string* why = nullptr);
  // A write of a save or preferences file failed: logged and shown on screen once, until a
  // write of that file succeeds again (WriteSucceeded).
  static void WriteFailed(const std::string& path, const std::string& what, const std::string& reason);
  static void WriteSucceeded(const std::string& path);
  // A damaged file is left as it is because no copy of it could be kept: logged and shown
  // on screen once per file and reason.
  static void LeftAlone(const std::string& path, const std::string& what, const std::string& reason);

  // Keys that an older or newer writer may have used look like this (lowercase letters,
  // digits, '_'); anything else where a key belongs is damage, not an unknown setting.
  static bool PlausibleKey(const std::string& key);

  // A line as it may be quoted in the log: control bytes shown as '?', long lines cut.
  static std::string Quote(const std::string& line);
};
