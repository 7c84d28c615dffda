// The custom levels browser: the `CustomLevels` sub-menu lists the folder "custom_levels"
// of the user folder, with its sub-folders, rebuilds the list every second while open (so a
// level author sees new and renamed files at once), repeats a held up or down, and loads a
// chosen file as the level "custom_level" behind the open menu. A file that fails shows the
// same line-numbered message `nestbox check` prints and leaves the level being played as it
// was; the rows near the selection are checked as they come into view, and a file that
// does not load is marked in the list. The selected file's row shows a small picture of the
// level drawn by the game; the last few pictures are kept.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

namespace fs = std::filesystem;

std::vector<std::string> PauseMenu::CustomLevelSubdirs;
std::string PauseMenu::CustomLevelDirDisplay;
std::vector<PauseMenu::CustomLevelItem> PauseMenu::CustomLevelItems;
float PauseMenu::CLRefreshT = 0;
float PauseMenu::autofireTVert = 0;
bool PauseMenu::autofireTVertFirstDone = false;
std::string PauseMenu::CLErrorText;
bool PauseMenu::CLFromBrowser = false;

namespace {

using Item = PauseMenu::CustomLevelItem;
using Kind = Item::Kind;

constexpr char kSep = '/';
constexpr const char* kParentRow = "../";
constexpr int kThumbnailSize = 128;
// Rows around the selection that are checked as they come into view (the list shows about
// seven above the selection and a few more below it).
constexpr int kCheckAbove = 8, kCheckBelow = 12;
// Files larger than this are checked only when they are selected.
constexpr uintmax_t kCheckInViewBytes = 1u << 20;

std::string StripSeparator(std::string s) {
  while (!s.empty() && s.back() == kSep) s.pop_back();
  return s;
}

std::string LastComponent(const std::string& path) {
  std::string s = StripSeparator(path);
  size_t slash = s.find_last_of(kSep);
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// "level.txt" -> "level"; a name that is all extension (".txt") keeps it.
std::string WithoutExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The identifier of a row (what `run --dump` prints and what tests choose by).
std::string RowId(const Item& item) {
  switch (item.kind) {
    case Kind::Back: return "Back";
    case Kind::Webpage: return "CustomLevelsWebpage";
    case Kind::Parent: return kParentRow;
    case Kind::Folder: return LastComponent(item.path) + kSep;
    case Kind::File: break;
  }
  return WithoutExtension(LastComponent(item.path));
}

std::string Printable(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t n = Util::PrintableUtf8Length(s, i);
    if (n == 0) {
      out += '?';
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

// Whether each file near the selection loads, as `nestbox check` judges it, with the size
// and time of the file as it was checked; only files of the folder in view are kept.
struct FileCheck {
  uintmax_t size = 0;
  long long mtime = 0;
  size_t hash = 0;
  bool broken = false;
};
std::unordered_map<std::string, FileCheck>& Checks() {
  static std::unordered_map<std::string, FileCheck> checks;
  return checks;
}

bool Stat(const std::string& path, uintmax_t& size, long long& mtime) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = (uintmax_t)st.st_size;
  mtime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

// Checks a text read from `path`, remembering the verdict by its hash.
bool CheckText(const std::string& path, const std::string& text, uintmax_t size, long long mtime, int& line,
               std::string& message) {
  size_t hash = std::hash<std::string>{}(text);
  FileCheck& c = Checks()[path];
  bool ok = LoadLevel::Check(text, line, message);
  c = FileCheck{size, mtime, hash, !ok};
  return ok;
}

// Checks the file of a row when its verdict is missing; false when nothing was read.
bool CheckRow(const Item& item, bool anySize) {
  if (item.kind != Kind::File) return false;
  uintmax_t size = 0;
  long long mtime = 0;
  if (!Stat(item.path, size, mtime)) return false;
  auto it = Checks().find(item.path);
  if (it != Checks().end() && it->second.size == size && it->second.mtime == mtime) return false;
  if (!anySize && size > kCheckInViewBytes) return false;
  std::string text, reason;
  int line = 0;
  if (!LoadLevel::ReadFile(item.path, text, reason)) {
    Checks()[item.path] = FileCheck{size, mtime, 0, true};
    return true;
  }
  CheckText(item.path, text, size, mtime, line, reason);
  return true;
}

// Pictures of the last files drawn. They take turns in a few textures: the oldest picture
// gives its texture to the next one.
struct Thumb {
  std::string path;
  size_t hash = 0;
  int texture = 0;
  bool picture = false;  // the text had something to draw
  unsigned long long used = 0;
};
std::vector<Thumb>& Thumbs() {
  static std::vector<Thumb> thumbs;
  return thumbs;
}
unsigned long long thumbClock = 0;
std::string thumbCheckedPath;  // the selected file whose picture is current
int thumbCurrent = 0;

const Item* SelectedItem() { return PauseMenu::CustomLevelRow(PauseMenu::Select); }

// The folder as it was when it was last listed: a folder whose entries have not changed
// since (its modification time says so) need not be listed again. A time close to the
// listing proves nothing on a file system that counts in whole seconds.
struct ListStamp {
  std::string dir;
  long long mtime = 0;
  bool settled = false;
} listStamp;

long long FolderTime(const std::string& dir, bool& ok) {
  struct stat st {};
  ok = ::stat(dir.c_str(), &st) == 0;
  return ok ? (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : 0;
}

void StampListing(const std::string& dir) {
  bool ok = false;
  long long mtime = FolderTime(dir, ok);
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
  listStamp = {dir, mtime, ok && nowNs - mtime > 2000000000LL};
}

bool ListingMayHaveChanged() {
  const std::string dir = Files::Join(PauseMenu::RootCustomLevelsDir(), PauseMenu::GetCustomLevelSubdir());
  bool ok = false;
  long long mtime = FolderTime(dir, ok);
  return !ok || !listStamp.settled || listStamp.dir != dir || listStamp.mtime != mtime;
}

void Rebuild() { PauseMenu::OptionNames = PauseMenu::BuildCustomLevelsOptions(); }

void ShowError(const std::string& path, int line, const std::string& message) {
  PauseMenu::CLErrorText = path + ":" + std::to_string(line) + ": error: " + message;
  PauseMenu::CLErrorT = Time::time + 2;
}

// Loads a chosen file; on failure, the message `nestbox check` would print for it, and the
// level being played stays.
void LoadFile(const Item& item, const std::string& name) {
  std::string text, reason;
  if (!LoadLevel::ReadFile(item.path, text, reason)) {
    ShowError(item.path, 0, reason);
    Log::Warning("Custom level file could not be read: " + item.path + ": " + reason);
    return;
  }
  uintmax_t size = 0;
  long long mtime = 0;
  Stat(item.path, size, mtime);
  int line = 0;
  if (!CheckText(item.path, text, size, mtime, line, reason)) {
    ShowError(item.path, line, reason);
    Log::Warning("Custom level file does not load: " + item.path + ":" + std::to_string(line) + ": " + reason);
    return;
  }
  World::lastLoadedCustomLevelPath = item.path;
  World::lastLoadedCustomLevelName = Printable(name);  // shown under the paused scene
  PauseMenu::CLFromBrowser = true;
  World::currentLevelName = "custom_level";
  long long errorsBefore = Log::errorCount;
  LoadLevel::LoadWithFailsafe(text);
  if (Log::errorCount > errorsBefore) {
    // A failure the check did not foresee sends the player to the hub: say why all the same.
    static const std::string prefix = "Exception when loading level: ";
    std::string message = Log::lastError.text;
    if (message.rfind(prefix, 0) == 0) message = message.substr(prefix.size());
    ShowError(item.path, Log::lastError.line, message);
  } else {
    PauseMenu::CLErrorText.clear();
  }
}

bool Inside(const fs::path& path, const fs::path& root) {
  const std::string p = path.string(), r = root.string();
  return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == kSep);
}

// Makes the folder being browsed again after it vanished, one folder at a time from the real
// custom-levels root down. A name that is a link is followed only when it leads to a folder
// inside the root; one that leads elsewhere, or nowhere, ends it, so nothing is ever made
// outside the root.
bool RemakeInsideRoot(const std::vector<std::string>& subdirs) {
  const std::string root = PauseMenu::RootCustomLevelsDir();
  if (root.empty()) return false;
  struct stat st {};
  if (::lstat(root.c_str(), &st) != 0 && (errno != ENOENT || ::mkdir(root.c_str(), 0755) != 0)) return false;
  std::error_code ec;
  const fs::path real = fs::canonical(root, ec);
  if (ec) return false;
  int dfd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  fs::path at = real;
  bool ok = true;
  for (const std::string& name : subdirs) {
    if (name.empty() || name == "." || name == ".." || name.find(kSep) != std::string::npos) {
      ok = false;
      break;
    }
    // mkdirat makes nothing through a link of that name: the link itself is in the way.
    if (::mkdirat(dfd, name.c_str(), 0755) != 0 && errno != EEXIST) {
      ok = false;
      break;
    }
    int next = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    fs::path nextPath = at / name;
    if (next < 0) {
      fs::path target = fs::canonical(at / name, ec);
      if (ec || !Inside(target, real)) {
        ok = false;
        break;
      }
      next = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      nextPath = target;
      if (next < 0) {
        ok = false;
        break;
      }
    }
    ::close(dfd);
    dfd = next;
    at = nextPath;
  }
  ::close(dfd);
  return ok;
}

}  // namespace

std::string PauseMenu::RootCustomLevelsDir() {
  if (Files::userDir.empty()) return "";
  return Files::Join(Files::userDir, "custom_levels");
}

std::string PauseMenu::GetCustomLevelSubdir() {
  std::string sub;
  for (const std::string& name : CustomLevelSubdirs) sub = Files::Join(sub, name);
  return sub;
}

std::vector<std::string> PauseMenu::BuildCustomLevelsOptions() {
  std::string sub = GetCustomLevelSubdir();
  std::string dir = Files::Join(RootCustomLevelsDir(), sub);
  CustomLevelDirDisplay = sub + kSep;
  StampListing(dir);
  CustomLevelItems.clear();
  if (!Files::IsDirectory(dir)) {
    RemakeInsideRoot(CustomLevelSubdirs);
  } else {
    if (!CustomLevelSubdirs.empty()) CustomLevelItems.push_back({kParentRow, true, true, Kind::Parent});
    std::vector<std::string> names = Files::List(dir);
    // Folders first, then files, each in the platform's order. Hidden files (editor swap
    // files, folder metadata) are no levels.
    for (int pass = 0; pass < 2; ++pass)
      for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        bool isdir = name.back() == kSep;
        if (isdir != (pass == 0)) continue;
        CustomLevelItems.push_back(
            {Files::Join(dir, isdir ? StripSeparator(name) : name), true, isdir, isdir ? Kind::Folder : Kind::File});
      }
  }
  if (CustomLevelSubdirs.empty() && CustomLevelItems.empty()) CustomLevelItems.push_back({"", false, false, Kind::Webpage});
  CustomLevelItems.push_back({"", false, false, Kind::Back});

  // Verdicts are kept for the files listed, and only while they are unchanged.
  std::unordered_map<std::string, FileCheck> kept;
  for (const Item& item : CustomLevelItems) {
    auto it = Checks().find(item.path);
    if (it != Checks().end()) kept.insert(*it);
  }
  Checks().swap(kept);

  std::vector<std::string> rows;
  rows.reserve(CustomLevelItems.size());
  for (const Item& item : CustomLevelItems) rows.push_back(RowId(item));
  if (Select >= (int)rows.size()) Select = (int)rows.size() - 1;
  if (Select < 0) Select = 0;
  return rows;
}

const PauseMenu::CustomLevelItem* PauseMenu::CustomLevelRow(int i) {
  if (i < 0 || i >= (int)CustomLevelItems.size()) return nullptr;
  return &CustomLevelItems[(size_t)i];
}

bool PauseMenu::CustomLevelRowIsName(int i) {
  const Item* item = CustomLevelRow(i);
  return item && (item->kind == Kind::File || item->kind == Kind::Folder || item->kind == Kind::Parent);
}

bool PauseMenu::CustomLevelRowBroken(int i) {
  const Item* item = CustomLevelRow(i);
  if (!item || item->kind != Kind::File) return false;
  auto it = Checks().find(item->path);
  return it != Checks().end() && it->second.broken;
}

std::string PauseMenu::CustomLevelRowText(int i) {
  const Item* item = CustomLevelRow(i);
  if (!item) return "";
  std::string text = Printable(RowId(*item));
  // U+26A0, the warning sign: the file is there but does not load.
  if (CustomLevelRowBroken(i)) text = "\xE2\x9A\xA0 " + text;
  return text;
}

bool PauseMenu::CustomLevelsRootEmpty() {
  return CustomLevelSubdirs.empty() && CustomLevelItems.size() <= 2 &&
         std::none_of(CustomLevelItems.begin(), CustomLevelItems.end(), [](const Item& item) { return item.hasPath; });
}

std::string PauseMenu::CutToWidth(const std::string& text, int size, double width) {
  PlatformText t;
  t.size = (float)size;
  t.language = Draw::textLanguage.empty() ? Prefs::Language : Draw::textLanguage;
  auto fits = [&](const std::string& s) {
    t.text = s;
    return Platform::MeasureText(t) <= width;
  };
  if (fits(text)) return text;
  // Character boundaries of the text, then the longest start that fits with the ellipsis.
  std::vector<size_t> ends;
  for (size_t i = 0; i < text.size();) {
    size_t n = Util::PrintableUtf8Length(text, i);
    i += n == 0 ? 1 : n;
    ends.push_back(i);
  }
  static const std::string ellipsis = "\xE2\x80\xA6";
  size_t lo = 0, hi = ends.size();  // ends[k - 1] is the cut after k characters
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (fits(text.substr(0, ends[mid - 1]) + ellipsis)) lo = mid;
    else hi = mid - 1;
  }
  return (lo == 0 ? std::string() : text.substr(0, ends[lo - 1])) + ellipsis;
}

void PauseMenu::CustomLevelsNavigate() {
  CLRefreshT += Time::deltaTime;
  if (CLRefreshT >= 1) {
    CLRefreshT = 0;
    if (ListingMayHaveChanged()) Rebuild();
    thumbCheckedPath.clear();  // the selected file may have been edited: look again
  }
  int n = (int)OptionNames.size();
  if (Controls::up || Controls::down) {
    if (autofireTVert != 0) autofireTVert = std::max(0.0f, autofireTVert - Time::deltaTime);
    if (autofireTVert == 0 && n > 0) {
      if (Controls::down) {
        Select = Select + 1 >= n ? 0 : Select + 1;
        AudioDirector::PlayMenuDown();
      } else {
        Select = Select - 1 < 0 ? n - 1 : Select - 1;
        AudioDirector::PlayMenuUp();
      }
      autofireTVert = autofireTVertFirstDone ? 0.05f : 0.5f;
      autofireTVertFirstDone = true;
    }
  } else {
    autofireTVert = 0;
    autofireTVertFirstDone = false;
  }
  // One file of the rows in view is checked per frame, nearest the selection first.
  for (int d = 0; d <= std::max(kCheckAbove, kCheckBelow); ++d) {
    const Item* below = d <= kCheckBelow ? CustomLevelRow(Select + d) : nullptr;
    const Item* above = d > 0 && d <= kCheckAbove ? CustomLevelRow(Select - d) : nullptr;
    if ((below && CheckRow(*below, false)) || (above && CheckRow(*above, false))) break;
  }
}

void PauseMenu::CustomLevelsConfirm(const std::string& option) {
  const Item* found = SelectedItem();
  if (!found) return;
  Item item = *found;  // the list may be rebuilt below
  switch (item.kind) {
    case Kind::Back:
      Return();
      AudioDirector::PlayMenuSelect();
      return;
    case Kind::Webpage:
      // As the links menu: a page that is not set opens nothing.
      if (OpenLink(LinkKey("CustomLevelsWebpage"))) AudioDirector::PlayMenuSelect();
      else AudioDirector::PlayBump();
      return;
    case Kind::Parent:
    case Kind::Folder:
      if (item.kind == Kind::Parent) {
        if (!CustomLevelSubdirs.empty()) CustomLevelSubdirs.pop_back();
      } else {
        CustomLevelSubdirs.push_back(LastComponent(item.path));
      }
      Select = 0;
      Rebuild();
      Select = 0;
      AudioDirector::PlayMenuSelect();
      return;
    case Kind::File:
      break;
  }
  LoadFile(item, option.empty() ? RowId(item) : option);
  AudioDirector::PlayMenuSelect();
}

void PauseMenu::ReturnToCustomLevels() {
  World::State = World::WS::Paused;
  World::WinCount = World::WinAnimT = 0;
  recurseDepth = 0;
  Menu = M::CustomLevels;
  Select = 0;
  UpdateOptionNames();
  for (size_t i = 0; i < CustomLevelItems.size() && i < OptionNames.size(); ++i)
    if (CustomLevelItems[i].hasPath && CustomLevelItems[i].path == World::lastLoadedCustomLevelPath) Select = (int)i;
  CLRefreshT = 0;
  zoomT = 0;
  IncrementZoomT();
  controlsZoomT = 0;
  World::ResetInspect();
  AudioDirector::PlayMenuOpen();
}

int PauseMenu::CustomLevelThumbnail() {
  const Item* item = SelectedItem();
  if (!item || item->kind != Kind::File) return 0;
  // The file is read again only when the selection moved or the list was refreshed, so a
  // folder of hundreds of levels costs one small read per second at most.
  if (thumbCheckedPath == item->path) return thumbCurrent;
  thumbCheckedPath = item->path;
  thumbCurrent = 0;
  std::string text, reason;
  if (!LoadLevel::ReadFile(item->path, text, reason)) return 0;
  size_t hash = std::hash<std::string>{}(text);
  std::vector<Thumb>& thumbs = Thumbs();
  for (Thumb& t : thumbs)
    if (t.path == item->path && t.hash == hash) {
      t.used = ++thumbClock;
      thumbCurrent = t.picture ? t.texture : 0;
      return thumbCurrent;
    }
  // A file that does not load shows no picture of what it might have been: its row says so.
  auto check = Checks().find(item->path);
  bool broken;
  if (check != Checks().end() && check->second.hash == hash) {
    broken = check->second.broken;
  } else {
    uintmax_t size = 0;
    long long mtime = 0;
    int line = 0;
    Stat(item->path, size, mtime);
    broken = !CheckText(item->path, text, size, mtime, line, reason);
  }
  if (broken) return 0;
  Textures::Image image;
  bool picture = Draw::RenderThumbnail(text, "custom_level", kThumbnailSize, image.rgba);
  image.width = image.height = kThumbnailSize;
  Thumb* slot = nullptr;
  if (thumbs.size() < maxCustomLevelThumbnails) {
    thumbs.emplace_back();
    slot = &thumbs.back();
  } else {
    slot = &*std::min_element(thumbs.begin(), thumbs.end(), [](const Thumb& a, const Thumb& b) { return a.used < b.used; });
  }
  slot->path = item->path;
  slot->hash = hash;
  slot->used = ++thumbClock;
  slot->picture = picture;
  if (picture) {
    if (slot->texture == 0) slot->texture = Textures::AddImage(image, true);
    else Textures::ReplaceImage(slot->texture, image);
  }
  thumbCurrent = picture ? slot->texture : 0;
  return thumbCurrent;
}
