// The pause menu as the player sees it: the scene shrunk into the pause square (the
// camera's pause zoom), and to its right a title, an optional subtitle and one row per
// option with its label, its value column and the selection square; below the scene a
// caption naming the paused place, and the solved count in the bottom-left corner.
//
// Every measure is recomputed each repaint from the screen; nothing here keeps state.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "extras/Break.h"
#include "hub/Hub.h"
#include "input/Controls.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "turns/Projection.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"
#include "ui/SaveFile.h"

namespace {

using M = PauseMenu::M;
using TA = Draw::TextAnchor;

const Color kWhite{1, 1, 1, 1};

Color White(float a) { return Color{1, 1, 1, a}; }
Color Neutral(float a) { return Color{0.5f, 0.5f, 0.5f, 0.5f * a}; }

// The label keys of the rows that read the same everywhere.
const char* LabelKey(const std::string& r) {
  static const std::pair<const char*, const char*> table[] = {
      {"Resume", "Menu_Resume"},
      {"Leave puzzle", "Menu_ReturnToHub"},
      {"Leave break", "Menu_ReturnToHub"},
      {"Leave show", "Menu_ReturnToHub"},
      {"Return to title", "Menu_ReturnToTitle"},
      {"Settings", "Menu_Settings"},
      {"Extras", "Menu_Extras"},
      {"Save slot", "Menu_SaveFiles"},
      {"Quit", "Menu_Quit"},
      {"Credits", "Menu_Credits"},
      {"Custom levels", "Menu_CustomLevels"},
      {"Level editor", "Menu_LevelEditor"},
      {"Tips", "Menu_Tips"},
      {"Links", "Menu_Links"},
      {"Recurse", "Menu_Recurse"},
      {"Bonus", "Menu_ExtraFeatures"},
      {"Controls", "Menu_Controls"},
      {"Keyboard controls", "Menu_KeyboardControls"},
      {"Gamepad controls", "Menu_GamepadControls"},
      {"Movement", "Menu_Movement"},
      {"Display", "Menu_Display"},
      {"Break Music", "Menu_BreakMusic"},
      {"Reset controls", "Menu_ResetControls"},
      {"Erase a save file", "SaveFile_Erase"},
      {"No", "SaveFile_EraseConfirmNo"},
      {"Yes", "SaveFile_EraseConfirmYes"},
      {"Game website", "Menu_GameWebsite"},
      {"Dev website", "Menu_DevWebsite"},
      {"Dev mailing list", "Menu_MailingList"},
      {"Composer website", "Menu_ComposerWebsite"},
      {"Buy soundtrack", "Menu_BuySoundtrack"},
      {PauseMenu::ItchForumOption, "Menu_GameItchForum"},
      {"Steam forum", "Menu_GameSteamForum"},
      {"CustomLevelsWebpage", "Menu_CustomLevelsWebpage"},
      {"Music Volume", "Setting_MusicVolume"},
      {"Sound Volume", "Setting_SoundVolume"},
      {"Grid", "Setting_Grid"},
      {"Left-handed", "Setting_LeftHanded"},
      {"Unlock all puzzles", "Setting_UnlockPuzzles"},
      {"Enter Speed", "Setting_EnterSpeed"},
      {"Allow skipping animation", "Setting_AllowRapidInputs"},
      {"Move Delay", "Setting_RepeatInputDelay"},
      {"Instant zoom", "Setting_InstantZoom"},
      {"Resolution", "Setting_Resolution"},
      {"Fullscreen", "Setting_Fullscreen"},
      {"Vsync", "Setting_Vsync"},
      {"Disable particles", "Setting_Particles"},
      {"Disable eye movement", "Setting_EyeMovement"},
      {"Enable zoom in", "Control_EnableZoomInOut"},
      {"Random orientation", "Setting_RandomizeVisuals"},
      {"Random music", "Setting_RandomizeMusic"},
  };
  for (auto& [row, key] : table)
    if (r == row) return key;
  return nullptr;
}

// The action rows of the controls menus and their label keys.
const char* ControlLabelKey(const std::string& r) {
  static const std::pair<const char*, const char*> table[] = {
      {"Up", "Control_Up"},       {"Down", "Control_Down"},     {"Left", "Control_Left"},
      {"Right", "Control_Right"}, {"Undo", "Control_Undo"},     {"Redo", "Control_Redo"},
      {"Restart", "Control_ResetPuzzle"}, {"Hint", "Control_Hint"}, {"Zoom In", "Control_ZoomInOut"}};
  for (auto& [row, key] : table)
    if (r == row) return key;
  return nullptr;
}

// Ticked rows: whether the row has a check box, and its state.
bool Tick(const std::string& r, bool& ticked) {
  if (r == "Grid") ticked = Prefs::Grid;
  else if (r == "Left-handed") ticked = Prefs::LeftHand;
  else if (r == "Unlock all puzzles") ticked = SaveFile::Current.UnlockPuzzles;
  else if (r == "Allow skipping animation") ticked = Prefs::AllowSkippingAnimation;
  else if (r == "Instant zoom") ticked = Prefs::InstantZoom;
  else if (r == "Fullscreen") ticked = Platform::FullScreen();
  else if (r == "Vsync") ticked = Platform::VSyncCount() != 0;
  else if (r == "Disable particles") ticked = !Prefs::DisableParticles;
  else if (r == "Disable eye movement") ticked = !Prefs::DisableEyeMovement;
  else if (r == "Enable zoom in") ticked = !Prefs::DisableInspect;
  else if (r == "Random orientation") ticked = SaveFile::Current.Randomize;
  else if (r == "Random music") ticked = SaveFile::Current.RandomizeMusic;
  else return false;
  return true;
}

bool IsSliderRow(const std::string& r) {
  return r == "Music Volume" || r == "Sound Volume" || r == "Enter Speed" || r == "Move Delay" ||
         r == "Resolution" || r == "Tip";
}

// Whether the slider row's value can still go down and up.
void SliderRoom(const std::string& r, bool& down, bool& up) {
  down = up = false;
  if (r == "Music Volume" || r == "Sound Volume") {
    int v = r == "Music Volume" ? Prefs::MusicVolume : Prefs::SoundVolume;
    down = v > 0;
    up = v < 100;
  } else if (r == "Enter Speed") {
    int p = PauseMenu::EnterSpeedPosition();
    down = p != 0;
    up = p != 3;
  } else if (r == "Move Delay") {
    down = Prefs::MoveDelay > 0;
    up = Prefs::MoveDelay < Prefs::MAX_MOVE_DELAY + 1;
  } else if (r == "Resolution") {
    int n = (int)Platform::Resolutions().size();
    down = PauseMenu::resolutionIndex > 0;
    up = PauseMenu::resolutionIndex < n - 1;
  } else if (r == "Tip") {
    down = PauseMenu::tipIndex > 0;
    up = PauseMenu::tipIndex < PauseMenu::NUM_TIPS - 1;
  }
}

std::string ResolutionText() {
  auto list = Platform::Resolutions();
  int i = PauseMenu::resolutionIndex;
  if (i < 0 || i >= (int)list.size()) return std::to_string(Platform::ScreenWidth()) + " x " +
                                                std::to_string(Platform::ScreenHeight());
  const auto& r = list[(size_t)i];
  // One entry per size, at the fastest refresh the screen offers for it: the size says it all.
  return std::to_string(r.width) + " x " + std::to_string(r.height);
}

bool TitleShowing() { return Draw::TitleStuck && World::FirstLevelSinceStartup; }

// While set, rows scrolled out of the menu's band are laid out but not drawn.
bool hidden = false;

double Measure(const std::string& text, int size) {
  PlatformText t;
  t.text = text;
  t.size = (float)size;
  t.language = Draw::textLanguage.empty() ? Prefs::Language : Draw::textLanguage;
  return Platform::MeasureText(t);
}

// One line that fits its box: written smaller, down to 60 % of the size asked for, and
// past that cut at a character with an ellipsis. It never wraps onto the row below.
struct Line {
  std::string text;
  int size;
};
Line FitLine(const std::string& text, int size, double width) {
  std::string s = text;
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  double w = Measure(s, size);
  if (w <= width || w <= 0) return {s, size};
  int smaller = std::max(1, std::max((int)(size * 0.6), (int)(size * width / w)));
  // Sizes are whole pixels: the one found may still be a hair too wide.
  while (smaller > 1 && smaller > (int)(size * 0.6) && Measure(s, smaller) > width) --smaller;
  if (Measure(s, smaller) <= width) return {s, smaller};
  // Cut at a character boundary, keeping as much as fits with the ellipsis.
  const std::string ellipsis = "\u2026";
  std::vector<size_t> bound;  // bound[k]: the byte length of the first k characters
  for (size_t i = 0; i < s.size(); ++i)
    if (((unsigned char)s[i] & 0xC0) != 0x80) bound.push_back(i);
  bound.push_back(s.size());
  size_t lo = 0, hi = bound.size() - 2;  // the whole text is known not to fit
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (Measure(s.substr(0, bound[mid]) + ellipsis, smaller) <= width) lo = mid;
    else hi = mid - 1;
  }
  std::string cut = s.substr(0, bound[lo]);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return {cut + ellipsis, smaller};
}

void Text(double x, double y, double w, double h, const std::string& s, Color c, TA a, int size) {
  if (hidden) return;
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawText(s, c, a, size);
}

// A single line in its box (FitLine), written without wrapping.
void LineText(double x, double y, double w, double h, const std::string& s, Color c, TA a, int size) {
  if (hidden || s.empty()) return;
  // A box still beyond the window's right edge (the controls menu sliding in) is not fitted.
  if (x >= Draw::screenWidth) return Text(x, y, w, h, s, c, a, size);
  Line line = FitLine(s, size, w);
  Draw::textguiStyle.wordWrap = false;
  Text(x, y, w, h, line.text, c, a, line.size);
  Draw::textguiStyle.wordWrap = true;
}

// A title too long for one line even written smaller goes on two, broken at the space
// nearest its middle (or at the middle character, in scripts written without spaces), both
// at one size. Returns how much lower the rows start.
double TitleText(double x, double y, double w, double m, const std::string& title, int size) {
  Line one = FitLine(title, size, w);
  if (one.size >= (int)(size * 0.7) && one.text == title) {
    LineText(x, y, w, 2 * m, title, kWhite, TA::UpperLeft, size);
    return 0;
  }
  std::vector<size_t> starts;
  for (size_t i = 0; i < title.size(); ++i)
    if (((unsigned char)title[i] & 0xC0) != 0x80) starts.push_back(i);
  size_t middle = starts.empty() ? 0 : starts[starts.size() / 2], cut = std::string::npos;
  for (size_t i = 0; i < title.size(); ++i)
    if (title[i] == ' ' && (cut == std::string::npos || (i > middle ? i - middle : middle - i) <
                                                         (cut > middle ? cut - middle : middle - cut)))
      cut = i;
  std::string a = title.substr(0, cut == std::string::npos ? middle : cut);
  std::string b = title.substr(cut == std::string::npos ? middle : cut + 1);
  int both = std::min(FitLine(a, size, w).size, FitLine(b, size, w).size);
  double lineH = 1.25 * both;
  LineText(x, y, w, lineH, a, kWhite, TA::UpperLeft, both);
  LineText(x, y + lineH, w, lineH, b, kWhite, TA::UpperLeft, both);
  return std::max(0.0, 2 * lineH - 1.25 * m);
}

void Picture(double x, double y, double w, double h, int texture, Color tint) {
  if (!texture || hidden) return;
  Draw::SetDrawRect(x, y, w, h);
  Draw::DrawTexture(texture, tint);
}

// The caption under the paused scene: where the player is.
std::string Caption() {
  const bool english = Prefs::Language == "EN";
  if (World::InHub()) {
    if (Draw::CameraMode == Draw::CM::Title) return "";
    Block* p = World::FindPlayerBlock();
    std::string area = p && p->OuterLevel ? p->OuterLevel->hubAreaName : "";
    if (area.empty() || (!Draw::ShouldDisplayAreaName(area) && area != "Area_Reception")) return "";
    std::string s = Draw::_(area);
    if (!english) s += "\n" + Draw::_(area, "EN");
    return s;
  }
  if (World::currentLevelName == "custom_level") return World::lastLoadedCustomLevelName;
  auto it = Hub::puzzleData.find(World::currentLevelName);
  if (it != Hub::puzzleData.end() && SaveFile::Current.hasRecentArea) {
    const std::string& area = SaveFile::Current.RecentArea;
    std::string s = Draw::_(area) + " " + it->second.referenceName;
    if (!english) s += "\n" + Draw::_(area, "EN") + " " + it->second.referenceName;
    return s;
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::string Draw::Format(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9') {
      size_t k = (size_t)(pattern[i + 1] - '0');
      if (k < args.size()) {
        out += args[k];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string Draw::PlaytimeString(float playtime) {
  long long s = playtime > 0 ? (long long)playtime : 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 3600, (s / 60) % 60);
  return buf;
}

std::string Draw::SlotString(const SaveFile::SaveData& data, int slot) {
  const std::string n = std::to_string(slot + 1);
  if (SaveFile::IsEmpty(data)) return Format(_("SaveFile_FileEmpty"), {n});
  const int won = SaveFile::NumWon(data);
  const bool one = Localization::CountIsOne(won);
  const char* key = data.AllWonComputedForMenu ? "SaveFile_FileAllClear"
                    : data.NexusUnlocked       ? (one ? "SaveFile_FileClearOne" : "SaveFile_FileClear")
                                               : (one ? "SaveFile_FileNormalOne" : "SaveFile_FileNormal");
  return Format(_(key), {n, std::to_string(won), PlaytimeString(data.Playtime)});
}

int Draw::PauseMenuFontSize() {
  float s = (float)std::min(screenWidth, screenHeight);
  return (int)(GetFocusFractPause() * s * 0.075f * 0.64f);
}

std::string Draw::NumWonString() {
  const int won = SaveFile::NumWon(SaveFile::Current);
  const bool one = Localization::CountIsOne(won);
  if (SaveFile::Current.NexusUnlocked)
    return Format(_(one ? "Menu_XOfYSolvedOne" : "Menu_XOfYSolved"),
                  {std::to_string(won), std::to_string(Hub::puzzleData.size())});
  return Format(_(one ? "Menu_XSolvedOne" : "Menu_XSolved"), {std::to_string(won)});
}

void Draw::DrawNumWon() {
  const double S = std::min(screenWidth, screenHeight);
  std::string text = NumWonString();
  Text(0.03 * S, screenHeight - 0.125 * S, screenWidth, 0.15 * S, text, kWhite, TA::MiddleLeft, PauseMenuFontSize());
}

void Draw::DrawPauseMenu() {
  using PM = PauseMenu;
  const double W = screenWidth, H = screenHeight;
  const double S = std::min(W, H);
  const double P = GetFocusFractPause() * S;
  const double m = 0.075 * P;
  const int f = PauseMenuFontSize();
  const M menu = PM::Menu;
  const bool languageScreen = menu == M::LanguageStartup;
  const bool controlsMenu = menu == M::KeyboardControls || menu == M::GamepadControls;
  const std::string group = menu == M::GamepadControls ? Controls::GamepadGroup : Controls::KeyboardGroup;
  const auto& rows = PM::OptionNames;
  const int n = (int)rows.size();
  // The custom-levels folder holds nothing at all: the menu explains where levels go.
  const bool customRootEmpty = menu == M::CustomLevels && PM::CustomLevelsRootEmpty();
  // The picture of the selected level file stands in the value column beside the list.
  const int customThumb = menu == M::CustomLevels ? PM::CustomLevelThumbnail() : 0;

  // Stacked (a tall desktop window): the rows start under the scene and its caption and
  // take the width; scrolled lists stay inside their band.
  const bool stacked = StackedPauseLayout() && !languageScreen;
  const double sceneY = PauseSceneCenterY();
  double X = screenWidth / 2 + 0.65 * P + PM::GetControlsOffset();
  if (W < H) X = 0.63 * W;
  double Y = screenHeight / 2 - 0.5 * P;
  if (stacked) {
    X = 0.1 * W;
    Y = sceneY + 0.56 * P + 2.8 * f;
  }
  if (languageScreen) {
    X = 0.42 * W;
    Y = 0.15 * H + PM::GetLanguageStartupOffset(true);
  }
  // The value column moves right as far as the menu slides left.
  double Nbase = 0.52 * P - PM::GetControlsOffset();
  // Stacked: about half the width for the labels, and room after the value column for a
  // slider with its arrows.
  if (stacked) Nbase = std::min(0.55 * (W - X), W - X - 4.3 * m);
  const double controlsN = stacked ? 0.36 * (W - X) : 0.55 * P;
  const double secondN = stacked ? 0.3 * (W - X) : 0.4 * P;
  const double rowsBottom = stacked ? (controlsMenu ? 0.84 : 0.92) * H : 1e30;
  const double textW = std::max(1.0, W - X - 0.02 * S);

  // Title and subtitle.
  std::string title, subtitle;
  switch (menu) {
    case M::Pause:
    case M::Break: title = _("Menu_Paused"); break;
    case M::Settings: title = _("Menu_Settings"); break;
    case M::SaveSlot: title = _("Menu_SaveFiles"); break;
    case M::EraseChoose: title = _("SaveFile_Erase"); break;
    case M::EraseConfirm:
    case M::EraseConfirm2:
      title = _(menu == M::EraseConfirm ? "SaveFile_EraseConfirm" : "SaveFile_EraseConfirm2");
      subtitle = SlotString(PM::slotData[(size_t)std::clamp(PM::slotToErase, 0, PM::NUM_SAVE_SLOTS - 1)],
                            PM::slotToErase);
      break;
    case M::Extras: title = _("Menu_Extras"); break;
    case M::Links:
    case M::DemoLinks: title = _("Menu_Links"); break;
    case M::Bonus: title = _("Menu_ExtraFeatures"); break;
    case M::Controls: title = _("Menu_Controls"); break;
    case M::KeyboardControls: title = _("Menu_KeyboardControls"); break;
    case M::GamepadControls: title = _("Menu_GamepadControls"); break;
    case M::Movement: title = _("Menu_Movement"); break;
    case M::Display: title = _("Menu_Display"); break;
    case M::CustomLevels:
      title = _("Menu_CustomLevels");
      subtitle = customRootEmpty ? _("Menu_CustomLevelsInstructions") : PM::CustomLevelDirDisplay;
      break;
    case M::LanguageStartup: title = _("Startup_SelectLanguage"); break;
    case M::Language: title = LanguageSettingName(); break;
    case M::BreakMusic: title = _("Menu_BreakMusic"); break;
    case M::Tips:
      title = _("Menu_Tips");
      subtitle = _("Tip_TheseAreTipsMenu");
      break;
    case M::Show: break;
  }
  if (stacked) {
    // Scrolled below, by rows only.
  } else if (menu == M::CustomLevels) {
    if (PM::Select > 6) Y -= m * (PM::Select - 6);
    if (PM::Select == n - 1 && n > 0) Y += m;
  } else if (menu == M::BreakMusic && PM::Select >= 7) {
    Y -= m * (PM::Select - 6);
  }
  if (menu != M::Show) {
    Y += TitleText(X, Y, textW, m, title, (int)(1.55 * f));
    if (!subtitle.empty()) {
      // The instructions are a paragraph by design; a folder name is one line.
      if (customRootEmpty) Text(X, Y + 1.5 * m, textW, 2 * m, subtitle, kWhite, TA::UpperLeft, f);
      else LineText(X, Y + 1.5 * m, textW, m, subtitle, kWhite, TA::UpperLeft, f);
      Y += 3.25 * m;
    } else {
      Y += 2 * m;
    }
  }
  if (menu == M::Bonus) {
    LineText(X, Y, textW, m, "7 - " + _("Menu_ChangeVisualStyle"), kWhite, TA::UpperLeft, f);
    LineText(X, Y + m, textW, m, "8 - " + _("Menu_ChangeColors"), kWhite, TA::UpperLeft, f);
    LineText(X, Y + 2 * m, textW, m, "9 - " + Format(_("Menu_SlowMotion"), {"10x"}), kWhite, TA::UpperLeft, f);
    Y += 4 * m;
  } else if (customRootEmpty) {
    Y += 4 * m;
  } else if (menu == M::Tips) {
    Y += 2 * m;
  }
  if (customThumb > 0) {
    double tx = X + Nbase, side = std::min(0.45 * P, W - tx - 0.02 * S);
    // Stays beside the rows on screen however far the list has scrolled.
    double ty = std::max(Y, screenHeight / 2 - 0.5 * P + 2 * m);
    if (stacked) side = std::min(side, rowsBottom - Y);
    if (side > m) Picture(tx, ty, side, side, customThumb, Draw::neutralColor);
  }
  // Stacked, a list longer than its band scrolls its rows and keeps the selected one in it.
  const double rowsTop = stacked ? Y : 0;
  // A row that would be cut by the edge of its band (or of the window) is left out whole.
  const bool banded = stacked || menu == M::CustomLevels || menu == M::BreakMusic;
  auto OutOfBand = [&](double y) {
    return banded && (y < rowsTop - 0.5 || y + m > std::min(rowsBottom, H) + 0.5);
  };
  if (stacked && n > 0) {
    int visible = std::max(1, (int)((rowsBottom - rowsTop) / m) - 1);
    int first = std::clamp(PM::Select - visible + 2, 0, std::max(0, n - visible));
    Y -= m * first;
  }

  // Rows.
  for (int i = 0; i < n; ++i) {
    // A long folder is drawn only where it shows: the rows off the screen take their room.
    if (menu == M::CustomLevels && i < n - 1 && (Y + m < 0 || Y > H)) {
      Y += m;
      continue;
    }
    // File and folder names are only names, whatever they spell ("Back", "Grid").
    static const std::string kNameRow;
    const bool customName = menu == M::CustomLevels && PM::CustomLevelRowIsName(i);
    const std::string& r = customName ? kNameRow : rows[(size_t)i];
    float alpha = 1;
    double N = Nbase;
    std::string label, value;
    bool hasTick = false, ticked = false, slider = false;
    int icon = 0, secondIcon = 0;
    std::string second;

    if (customName) {
      label = PM::CustomLevelRowText(i);
      if (PM::CustomLevelRowBroken(i)) alpha = 0.6f;
    } else if ((menu == M::Language || menu == M::LanguageStartup) && r != "Back") {
      label = _("Menu_ThisLanguageName", r);
    } else if (controlsMenu && ControlLabelKey(r)) {
      label = _(ControlLabelKey(r));
      N = controlsN;
      bool rebinding = Controls::rebindOp && Controls::rebindOp->action && Controls::rebindOp->action->name == r &&
                       Controls::rebindOp->group == group;
      if (r == "Zoom In") {
        alpha = 0.5f;
        value = _("Control_ZoomInOutControl");
      } else if (rebinding) {
        value = _(menu == M::GamepadControls ? "Menu_PressAButton" : "Menu_PressAKey");
      } else {
        if (menu == M::GamepadControls) icon = Controls::ControlIcon(r, group);
        if (!icon) value = Controls::BindingDisplay(r, group);
        if (menu == M::KeyboardControls) {
          if (r == "Up") second = Controls::UpNRDisplayString;
          else if (r == "Down") second = Controls::DownNRDisplayString;
          else if (r == "Left") second = Controls::LeftNRDisplayString;
          else if (r == "Right") second = Controls::RightNRDisplayString;
          else if (r == "Undo") second = Controls::UndoNRDisplayString;
        } else if (r == "Up" || r == "Down" || r == "Left" || r == "Right") {
          secondIcon = Textures::LeftStick;
        }
      }
      if (rebinding) {
        // The prompt blinks until a control is pressed.
        float blink = Util::QuadOscillate(PM::rebindT);
        hidden = OutOfBand(Y);
        LineText(X, Y, N - 0.2 * m, m, label, White(alpha), TA::UpperLeft, f);
        LineText(X + N, Y, std::max(1.0, W - X - N - 0.01 * S), m, value, White(blink), TA::UpperLeft, f);
        if (i == PM::Select) Picture(X - m, Y + 0.19 * m, 0.68 * m, 0.68 * m, Textures::FullWhiteTex, Draw::neutralColor);
        Y += m;
        continue;
      }
    } else if (menu == M::BreakMusic && r != "Buy soundtrack") {
      label = _(r);
    } else if ((menu == M::SaveSlot || menu == M::EraseChoose) && i < PM::NUM_SAVE_SLOTS) {
      label = SlotString(PM::slotData[(size_t)i], i);
      if (i == SaveFile::Slot)
        Picture(X - 0.01 * S, Y + 0.002 * S, 15 * m, m, Textures::FullWhiteTex, Neutral(0.25f));
    } else if (r == "Language") {
      label = LanguageSettingName();
    } else if (r == "Tip") {
      label = Format("         {0}/{1}\n{2}", {std::to_string(PM::tipIndex + 1), std::to_string(PM::NUM_TIPS),
                                                _(PM::Tips[(size_t)std::clamp(PM::tipIndex, 0, PM::NUM_TIPS - 1)])});
      N = 0.07 * P;
    } else if (const char* key = LabelKey(r)) {
      label = _(key);
    } else {
      label = r;
    }

    if (!controlsMenu || !ControlLabelKey(r)) {
      hasTick = Tick(r, ticked);
      if (r == "Music Volume" || r == "Sound Volume") {
        slider = true;
        value = std::to_string(r == "Music Volume" ? Prefs::MusicVolume : Prefs::SoundVolume) + "%";
      } else if (r == "Enter Speed") {
        int k = std::clamp(Prefs::EnterSpeedIndex, 0, 3);
        value = Projection::EnterSpeedNames[k];
      } else if (r == "Move Delay") {
        value = Prefs::MoveDelay > Prefs::MAX_MOVE_DELAY
                    ? _("Setting_RepeatInputDelayOff")
                    : Format(_("Setting_RepeatInputDelayNumber"), {std::to_string(Prefs::MoveDelay)});
      } else if (r == "Resolution") {
        value = ResolutionText();
      } else if (!PM::LinkKey(r).empty() && PM::LinkAddress(PM::LinkKey(r)).empty()) {
        // A link with no address says so instead of pretending to open a page.
        value = _("Menu_LinkNotSet");
      }
    }

    if (r == "Leave puzzle" && World::InHub()) alpha = 0.5f;
    if (r == "Return to title" && TitleShowing()) alpha = 0.5f;
    if (r == "Reset controls") Y += m;
    if (menu == M::CustomLevels && i == n - 1 && !customRootEmpty) Y += n == 1 ? 2 * m : m;
    hidden = OutOfBand(Y);

    // Label.
    if (r == "Back") {
      Picture(X, Y + 0.21 * m, 0.7 * m, 0.7 * m, Textures::BackArrow, Draw::neutralColor);
    } else if (r == "Tip") {
      Text(X, Y, std::max(1.0, W - 0.08 * P - X), 8 * m, label, White(alpha), TA::UpperLeft, f);
    } else {
      double labelW = hasTick || slider || !value.empty() || icon ? std::max(1.0, N - 0.2 * m) : textW;
      // Room for the left arrow of a slider row, drawn before its value once selected.
      if (IsSliderRow(r) && r != "Tip") labelW = std::max(1.0, N - 0.9 * m);
      if (menu == M::SaveSlot || menu == M::EraseChoose) labelW = std::max(labelW, 15 * m);
      if (customThumb > 0) labelW = std::max(1.0, Nbase - 0.2 * m);
      // Each language names itself in its own script.
      if (menu == M::Language || menu == M::LanguageStartup) Draw::textLanguage = r;
      LineText(X, Y, labelW, m, label, White(alpha), TA::UpperLeft, f);
      Draw::textLanguage.clear();
    }

    // Value.
    const double vx = X + N;
    double valueW = !second.empty() || secondIcon ? secondN - 0.2 * m : std::max(1.0, W - vx - 0.01 * S);
    // The screen size leaves room for its right arrow, which follows the text.
    if (r == "Resolution") valueW = std::max(1.0, valueW - 0.8 * m);
    const Line valueLine = value.empty() ? Line{"", f} : FitLine(value, f, valueW);
    const int valueSize = valueLine.size;
    if (hasTick) {
      Picture(vx, Y + 0.19 * m, 0.7 * m, 0.7 * m, ticked ? Textures::CheckedTex : Textures::UncheckedTex,
              Draw::neutralColor);
    } else if (slider) {
      int v = r == "Music Volume" ? Prefs::MusicVolume : Prefs::SoundVolume;
      double t = std::nearbyint(0.07 * m);  // rounds halves to even
      double bx = vx, by = Y + 0.19 * m, bw = 3 * m, bh = 0.7 * m;
      Picture(bx, by, bw, t, Textures::FullWhiteTex, Draw::neutralColor);
      Picture(bx, by + bh - t, bw, t, Textures::FullWhiteTex, Draw::neutralColor);
      Picture(bx, by, t, bh, Textures::FullWhiteTex, Draw::neutralColor);
      Picture(bx + bw - t, by, t, bh, Textures::FullWhiteTex, Draw::neutralColor);
      double fill = (bw - 2 * t) * v / 100.0;
      if (fill > 0) Picture(bx + t, by, fill, bh, Textures::FullWhiteTex, Draw::neutralColor);
    } else if (icon) {
      Picture(vx, Y + 0.05 * m, 0.9 * m, 0.9 * m, icon, Draw::neutralColor);
    } else if (!value.empty()) {
      float va = r == "Zoom In" || (!PM::LinkKey(r).empty() && menu == M::Links) ? 0.5f : alpha;
      LineText(vx, Y, valueW, m, value, White(va), TA::UpperLeft, f);
    }
    if (!second.empty()) {
      double sw = std::max(1.0, W - (vx + secondN) - 0.01 * S);
      LineText(vx + secondN, Y, sw, m, second, White(0.5f), TA::UpperLeft, f);
    }
    if (secondIcon) Picture(vx + secondN, Y + 0.05 * m, 0.9 * m, 0.9 * m, secondIcon, Draw::neutralColor);

    // Selection square and slider arrows.
    if (i == PM::Select) {
      Picture(X - m, Y + 0.19 * m, 0.68 * m, 0.68 * m, Textures::FullWhiteTex, Draw::neutralColor);
      if (IsSliderRow(r)) {
        bool down, up;
        SliderRoom(r, down, up);
        double ax = vx - 0.8 * m;
        if (down) Picture(ax, Y + 0.19 * m, 0.68 * m, 0.68 * m, Textures::LeftArrow, Draw::neutralColor);
        double rx = ax + 3.9 * m;
        if (r == "Resolution") {
          PlatformText t;
          t.text = valueLine.text;
          t.size = (float)valueSize;
          t.language = Prefs::Language;
          rx = vx + std::min(valueW, (double)Platform::MeasureText(t)) + 0.12 * m;
        }
        if (up) Picture(rx, Y + 0.19 * m, 0.68 * m, 0.68 * m, Textures::RightArrow, Draw::neutralColor);
      }
      if (r == "Unlock all puzzles")
        Text(X, Y + 3 * m, textW, 3 * m, _("Setting_UnlockPuzzlesNote"), White(0.75f), TA::UpperLeft, f);
    }

    // Advance.
    Y += m;
    if (r == "Random orientation") Y += m;
    if (r == "Random music") {
      std::string info = _("Setting_RandomizeInfo");
      LineText(X, Y, textW, m, info, White(0.75f), TA::UpperLeft, f);
      Y += m;
    }
    if (r == "Tip") Y += (Prefs::Language == "ES" ? 5 : Prefs::Language == "RU" ? 7 : 4) * m;
  }
  hidden = false;

  // Hints below the rows.
  if (languageScreen) {
    double hy = 0.82 * H + PM::GetLanguageStartupOffset(true);
    double hx = W / 2 - 0.14 * S;
    DrawControl("MoveNR", _("Control_Move"), "", hx, hy, f, kWhite);
    DrawControl("Submit", _("Control_Confirm"), "", hx + 0.28 * S, hy, f, kWhite);
  } else if (controlsMenu) {
    double hy = 0.89 * H + PM::GetLanguageStartupOffset(true);
    if (Controls::rebindOp)
      DrawControl(Controls::CurrentControlScheme() == Controls::KeyboardGroup ? "Cancel" : "Pause",
                  _("Control_Cancel"), "", X + 0.25 * S, hy, f, kWhite);
    else
      DrawControl("Unbind", _("Control_ResetControl"), "", X + 0.25 * S, hy, f, kWhite);
  }

  // Caption.
  if (!languageScreen && !PM::InBreakMenu() && !PM::InShowMenu()) {
    double cx = W / 4 + PM::GetControlsOffset(), cy = sceneY + 0.555 * P, cw = W / 2;
    if (stacked) {
      cx = 0.05 * W;
      cw = 0.9 * W;
    }
    std::string caption = Caption();
    if (!caption.empty()) Text(cx, cy, cw, 2.6 * f, caption, kWhite, TA::UpperCenter, f);
    if (menu == M::CustomLevels && Time::time < PM::CLErrorT) {
      // The error line, and the loader's own words about what is wrong with the file.
      Text(cx, cy + 0.08 * H, W / 2, 0.2 * H, _("Menu_CustomLevelsError"), kWhite, TA::UpperCenter, f);
      std::string detail = PM::CLErrorText;
      // Named from the custom levels folder, which the player knows.
      std::string root = PM::RootCustomLevelsDir();
      if (!root.empty() && detail.rfind(root, 0) == 0) detail = "custom_levels" + detail.substr(root.size());
      if (!detail.empty())
        Text(0.05 * W + PM::GetControlsOffset(), cy + 0.08 * H + 1.3 * m, 0.9 * W, 0.2 * H, detail, White(0.8f),
             TA::UpperCenter, (int)(0.75 * f));
    }
  }
}

std::string Draw::LanguageSettingName() {
  return _("Menu_Language") + " [" + _("Menu_Language", Prefs::Language == "EN" ? "JA" : "EN") + "]";
}
