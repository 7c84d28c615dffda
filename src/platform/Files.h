#pragma once
// Files of the shipped data folder and of the user's data folder. Plain standard-library
// file access; the backend only says where the user folder is.

#include <string>
#include <vector>

struct Files {
  static std::string dataDir;  // shipped resources, ends with '/'
  static std::string userDir;  // saves, preferences, custom levels; ends with '/'

  // Finds the data folder next to the executable or at the path compiled in.
  static void LocateDataDir(const char* argv0);

  // A shipped text resource by name ("levels/hub", "puzzle_data", ...); a ".txt" file
  // of that name is taken when the bare name does not exist.
  static bool ReadResource(const std::string& name, std::string& out);
  static bool ResourceExists(const std::string& name);

  static bool ReadText(const std::string& path, std::string& out);
  // ReadText for files from outside: one larger than maxBytes is refused from its size,
  // before anything is read, and never more than maxBytes + 1 bytes are read (it may grow).
  enum class ReadResult { Read, Unreadable, TooLarge };
  static ReadResult ReadTextAtMost(const std::string& path, size_t maxBytes, std::string& out);
  // Writes to a temporary file in the same folder, flushes it to disk and renames it over
  // the old file, so a crash leaves either the old or the new content, never a torn file.
  // The temporary file is made new under a name of its own (PATH.tmp-XXXXXX), never
  // through a name that exists. False on failure, with the system's reason in `error`.
  static bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
  // A name WriteTextAtomic gives its temporary files.
  static bool IsTempName(const std::string& name);
  // The user folder is locked (an advisory lock on its file "instance.lock") for as long as
  // this process uses it, so a second copy of the game on the same folder learns that it is
  // in use instead of overwriting the first one's saves. Locking another folder releases the
  // old one. InUse: another process holds it (`holder` gets what it wrote there, its process
  // id). Unavailable: no lock file can be made (a read-only folder). Once held, temporary
  // files that killed writes left in the folder are removed.
  enum class LockResult { Held, InUse, Unavailable };
  static LockResult LockUserDir(const std::string& dir, std::string* holder = nullptr);
  static void UnlockUserDir();
  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  static bool MakeDirectories(const std::string& path);
  static bool Delete(const std::string& path);
  static bool Rename(const std::string& from, const std::string& to);
  // Entries of a folder, sorted by name; folders end with '/'.
  static std::vector<std::string> List(const std::string& dir);
  static std::string Join(const std::string& a, const std::string& b);

  // A new, empty folder under the system's temporary folder, ending with '/', for tools
  // and tests that must not touch the player's files. It is removed with everything in it
  // when the process exits. Empty when none could be made.
  static std::string MakeTempUserDir();
};
