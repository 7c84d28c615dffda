#pragma once
// The player's settings, with their defaults; kept in prefs.txt in the user folder.
//
// The file is "version 11", one "key value" line per setting, then a "#" line after which
// every line is a control rebinding. Versions 9 to 11 are read; 11 is written. Like the
// save slots, a damaged file never stops the game: the reader keeps every setting it can
// read, warns, and keeps a copy of the file aside as prefs.txt.bad.

#include <string>

struct Prefs {
  static constexpr int FORMAT_VERSION = 11;
  static constexpr int MAX_MOVE_DELAY = 500;  // MAX_MOVE_DELAY + 1 means a held key never repeats

  static bool Grid;
  static int MusicVolume;
  static int SoundVolume;
  static bool LeftHand;
  static int EnterSpeedIndex;
  static int MoveDelay;
  static bool AllowSkippingAnimation;
  static bool InstantZoom;
  static bool DisableParticles;
  static bool DisableInspect;
  static bool DisableEyeMovement;
  static std::string Language;  // a column of the localization table, or "Default"
  // Held for the platform, which applies them to the window.
  static int VSyncCount;
  static bool FullScreen;

  // Why prefs.txt is left alone: it is damaged and no copy of it could be kept, so it is
  // not written over this session (empty: it may be written).
  static std::string notWritten;

  static std::string GetPrefsFilePath();
  // Every setting back to its default and every rebinding removed; the slot stays.
  static void DefaultPrefs();
  static void Load();
  static void Save();

  // The file format apart from the disk. FromText applies what it reads (defaults first)
  // and clears `clean` when the text was not a well-formed preferences file.
  static std::string ToText();
  static void FromText(const std::string& bytes, bool& clean);
};
