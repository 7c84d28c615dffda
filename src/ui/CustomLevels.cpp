// The custom levels browser: the `CustomLevels` sub-menu lists the folder "custom_levels"
// of the user folder, with its sub-folders, rebuilds the list every second while open (so a
// level author sees new and renamed files at once), repeats a held up or down, and loads a
// chosen file as the level "custom_level" behind the open menu. A file that fails shows the
// same line-numbered message `nestbox check` prints; the selected file's row shows a small
// picture of the level drawn by the game.

#include <functional>
#include <map>

#include "audio/AudioDirector.h"
#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Files.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"

std::vector<std::string> PauseMenu::CustomLevelSubdirs;
std::string PauseMenu::CustomLevelDirDisplay;
std::vector<PauseMenu::CustomLevelItem> PauseMenu::CustomLevelItems;
float PauseMenu::CLRefreshT = 0;
float PauseMenu::autofireTVert = 0;
bool PauseMenu::autofireTVertFirstDone = false;
std::string PauseMenu::CLErrorText;
bool PauseMenu::CLFromBrowser = false;

namespace {

constexpr char kSep = '/';
constexpr const char* kParentRow = "../";
constexpr int kThumbnailSize = 128;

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

std::string RowText(const PauseMenu::CustomLevelItem& item) {
  if (!item.hasPath) return "Back";
  if (item.path == kParentRow) return kParentRow;
  std::string name = LastComponent(item.path);
  return item.isdir ? name + kSep : WithoutExtension(name);
}

// Pictures of files already drawn, by path, with a hash of the text they were drawn from.
struct Thumb {
  size_t hash = 0;
  int texture = 0;  // -1: the text has nothing to draw
};
std::map<std::string, Thumb>& Thumbs() {
  static std::map<std::string, Thumb> thumbs;
  return thumbs;
}
std::string thumbCheckedPath;  // the selected file whose picture is current

const PauseMenu::CustomLevelItem* SelectedItem() {
  int s = PauseMenu::Select;
  if (s < 0 || s >= (int)PauseMenu::CustomLevelItems.size() || s >= (int)PauseMenu::OptionNames.size()) return nullptr;
  const PauseMenu::CustomLevelItem& item = PauseMenu::CustomLevelItems[(size_t)s];
  return RowText(item) == PauseMenu::OptionNames[(size_t)s] ? &item : nullptr;
}

void Rebuild() { PauseMenu::OptionNames = PauseMenu::BuildCustomLevelsOptions(); }

// Loads a chosen file; on failure, the message `nestbox check` would print for it.
void LoadFile(const PauseMenu::CustomLevelItem& item, const std::string& rowText) {
  std::string text, reason;
  if (!LoadLevel::ReadFile(item.path, text, reason)) {
    PauseMenu::CLErrorText = item.path + ":0: error: " + reason;
    PauseMenu::CLErrorT = Time::time + 2;
    Log::Warning("Custom level file could not be read: " + item.path + ": " + reason);
    return;
  }
  World::lastLoadedCustomLevelPath = item.path;
  World::lastLoadedCustomLevelName = rowText;
  PauseMenu::CLFromBrowser = true;
  World::currentLevelName = "custom_level";
  long long errorsBefore = Log::errorCount;
  LoadLevel::LoadWithFailsafe(text);
  if (Log::errorCount > errorsBefore) {
    // A text the loader refuses without throwing (a version it does not read) sends the
    // player to the hub as well: it is a failure all the same.
    static const std::string prefix = "Exception when loading level: ";
    std::string message = Log::lastError.text;
    if (message.rfind(prefix, 0) == 0) message = message.substr(prefix.size());
    PauseMenu::CLErrorText = item.path + ":" + std::to_string(Log::lastError.line) + ": error: " + message;
    PauseMenu::CLErrorT = Time::time + 2;
  } else {
    PauseMenu::CLErrorText.clear();
  }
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
  CustomLevelItems.clear();
  std::vector<std::string> rows;
  if (!Files::IsDirectory(dir)) {
    Files::MakeDirectories(dir);
  } else {
    if (!CustomLevelSubdirs.empty()) CustomLevelItems.push_back({kParentRow, true, true});
    std::vector<std::string> names = Files::List(dir);
    // Folders first, then files, each in the platform's order. Hidden files (editor swap
    // files, folder metadata) are no levels.
    for (int pass = 0; pass < 2; ++pass)
      for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        bool isdir = name.back() == kSep;
        if (isdir != (pass == 0)) continue;
        CustomLevelItems.push_back({Files::Join(dir, isdir ? StripSeparator(name) : name), true, isdir});
      }
  }
  CustomLevelItems.push_back({"", false, false});
  for (const CustomLevelItem& item : CustomLevelItems) rows.push_back(RowText(item));
  if (CustomLevelSubdirs.empty() && CustomLevelItems.size() == 1) rows.insert(rows.end() - 1, "CustomLevelsWebpage");
  if (Select >= (int)rows.size()) Select = (int)rows.size() - 1;
  if (Select < 0) Select = 0;
  return rows;
}

void PauseMenu::CustomLevelsNavigate() {
  CLRefreshT += Time::deltaTime;
  if (CLRefreshT >= 1) {
    CLRefreshT = 0;
    Rebuild();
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
}

void PauseMenu::CustomLevelsConfirm(const std::string& option) {
  const CustomLevelItem* found = SelectedItem();
  if (!found || RowText(*found) != option) {
    found = nullptr;
    for (const CustomLevelItem& item : CustomLevelItems)
      if (RowText(item) == option && item.hasPath) found = &item;
  }
  if (!found || !found->hasPath) return;  // "Back" and the web-page row are the menu's own
  CustomLevelItem item = *found;  // the list may be rebuilt below
  if (item.isdir) {
    if (item.path == kParentRow) {
      if (!CustomLevelSubdirs.empty()) CustomLevelSubdirs.pop_back();
    } else {
      CustomLevelSubdirs.push_back(LastComponent(item.path));
    }
    Select = 0;
    Rebuild();
    Select = 0;
    AudioDirector::PlayMenuSelect();
    return;
  }
  LoadFile(item, option);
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
    if (CustomLevelItems[i].path == World::lastLoadedCustomLevelPath) Select = (int)i;
  CLRefreshT = 0;
  zoomT = 0;
  IncrementZoomT();
  controlsZoomT = 0;
  World::ResetInspect();
  AudioDirector::PlayMenuOpen();
}

int PauseMenu::CustomLevelThumbnail() {
  const CustomLevelItem* item = SelectedItem();
  if (!item || !item->hasPath || item->isdir) return 0;
  Thumb& thumb = Thumbs()[item->path];
  // The file is read again only when the selection moved or the list was refreshed, so a
  // folder of hundreds of levels costs one small read per second at most.
  if (thumbCheckedPath != item->path) {
    thumbCheckedPath = item->path;
    std::string text, reason;
    if (!LoadLevel::ReadFile(item->path, text, reason)) return thumb.texture > 0 ? thumb.texture : 0;
    size_t hash = std::hash<std::string>{}(text);
    if (thumb.texture == 0 || thumb.hash != hash) {
      thumb.hash = hash;
      Textures::Image image;
      if (Draw::RenderThumbnail(text, "custom_level", kThumbnailSize, image.rgba)) {
        image.width = image.height = kThumbnailSize;
        thumb.texture = Textures::AddImage(image, true);
      } else {
        thumb.texture = -1;
      }
    }
  }
  return thumb.texture > 0 ? thumb.texture : 0;
}
