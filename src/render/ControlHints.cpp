// Control hints: a binding shown as an icon or as text with a label under it, on the title
// and language screens, in the controls menus, and beside the first puzzles.

#include <algorithm>

#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"
#include "input/TouchControls.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/SaveFile.h"

namespace {

std::string Joined(const char* a, const char* b, const char* c, const char* d, const std::string& group) {
  return Controls::BindingDisplay(a, group) + "\n" + Controls::BindingDisplay(b, group) + "\n" +
         Controls::BindingDisplay(c, group) + "\n" + Controls::BindingDisplay(d, group);
}

}  // namespace

void Draw::DrawControl(const std::string& actionName, const std::string& displayName, const std::string& groupName,
                       double xCenter, double yCenter, int fontSize, Color color) {
  const std::string group = groupName.empty() ? Controls::CurrentControlScheme() : groupName;
  const bool keyboard = group == Controls::KeyboardGroup;
  const double S = std::min(screenWidth, screenHeight);

  int icon = 0;
  std::string binding;
  if (actionName == "Move") {
    binding = Joined("Up", "Down", "Left", "Right", group);
    if (binding == "W\nS\nA\nD") icon = Textures::WASD;
    else if (binding == "D-Pad/Up\nD-Pad/Down\nD-Pad/Left\nD-Pad/Right") icon = Textures::Dpad;
  } else if (actionName == "MoveNR") {
    if (group == Controls::GamepadGroup) icon = Textures::LeftStick;
    else if (keyboard) icon = Textures::ArrowKeys;
    else binding = Joined("UpNR", "DownNR", "LeftNR", "RightNR", group);
  } else if (actionName == "ZoomIn") {
    icon = Textures::MouseZoom;
  } else if (actionName == "Submit" && keyboard) {
    icon = Textures::EnterSpace;
  } else if (!actionName.empty()) {
    icon = Controls::ControlIcon(actionName, group);
    if (!icon) binding = Controls::BindingDisplay(actionName, group);
  }

  if (!icon) {
    if (actionName.empty()) {
      double w = (UseScreenSpaceControls() ? 0.15 : 0.22) * S;
      SetDrawRect(xCenter - w / 2, yCenter - 2 * w, w, 2 * w);
      DrawText(displayName, color, TextAnchor::LowerCenter, fontSize);
      return;
    }
    SetDrawRect(xCenter - S / 2, yCenter - S / 2, S, S);
    DrawText(binding + "\n" + displayName, color, TextAnchor::MiddleCenter, fontSize);
    return;
  }
  double w = (icon == Textures::ArrowKeys || icon == Textures::WASD || icon == Textures::MouseZoom) ? 0.13 * S
             : keyboard                                                                         ? 0.09 * S
                                                                                                : 0.07 * S;
  SetDrawRect(xCenter - S / 2, yCenter - S / 2 + w / 4, S, S);
  DrawText("\n" + displayName, color, TextAnchor::MiddleCenter, fontSize);
  double top = yCenter + w / 4 - w;
  if (icon == Textures::Dpad) top -= w / 2;
  SetDrawRect(xCenter - w / 2, top, w, w);
  DrawTexture(icon, Color{0.5f, 0.5f, 0.5f, 0.5f * color.a});
}

void Draw::DrawControlsText(double focusX, double focusY, double focusW, double focusH, double centeredSize) {
  if (World::OnMobilePlatform()) return;
  // While the on-screen touch buttons are up they are the controls to show, and the key
  // hints would lie on top of the left column of buttons.
  for (const TouchControls::Button& b : TouchControls::buttons)
    if (b.type != TouchControls::ButtonType::Text) return;
  // On narrow screens the hints take the middle of the free band left of the level.
  const bool screenSpace = UseScreenSpaceControls();
  const double s = screenSpace ? 0.15 * screenHeight : 0.14 * focusH * 1.5;
  const double y = screenSpace ? screenHeight / 2.0 : focusY;
  const double x = screenSpace ? (screenWidth - centeredSize) / 4 : focusX - focusW / 2 - 2 * 0.14 * focusH;
  const int f = PauseMenuFontSize();
  const std::string& level = World::currentLevelName;
  // On a window taller than wide the band beside the level is too narrow for a word: the
  // hints go under the level instead, in rows of up to three across the width.
  const bool below = screenSpace && screenWidth < screenHeight;
  const double belowTop = screenHeight / 2.0 + centeredSize / 2 + 0.08 * screenHeight;
  // Where hint k of n goes: down the column, or in the rows under the level.
  auto place = [&](int k, int n, double columnY, double& hx, double& hy) {
    hx = x;
    hy = columnY;
    if (!below) return;
    const int columns = std::min(n, 3), row = k / columns, inRow = std::min(columns, n - row * columns);
    hx = screenWidth / 2.0 + ((k % columns) - (inRow - 1) / 2.0) * screenWidth / columns;
    hy = belowTop + row * 0.11 * screenHeight;
  };

  // An open sign may reach out over the hints' band: they make way while it is read.
  float sign = 0;
  for (const Floor* fl : World::floors)
    if (fl->Type == Floor::FloorType::Info && fl->info != "_")
      sign = std::max(sign, Util::QuadOut(std::clamp(fl->AnimT, 0.0f, 1.0f)));
  if (level == "first_puzzle" || (World::InHub() && SaveFile::IsEmpty(SaveFile::Current))) {
    float a = (CameraMode == CM::Title ? Util::Lerp(-8, 1, TitleT) : 1.0f) * (1 - sign);
    if (a <= 0) return;
    double hx, hy;
    place(0, 2, y - 0.4 * s, hx, hy);
    DrawControl("MoveNR", "", "", hx, hy, f, Color{1, 1, 1, a});
    place(1, 2, y - 0.4 * s + 0.8 * s, hx, hy);
    DrawControl("Move", _("Control_Move"), "", hx, hy, f, Color{1, 1, 1, a});
    return;
  }
  if (!World::InHub() && World::NexusAreaCameFrom == "Area_Intro" && level != "custom_level") {
    struct Hint {
      const char* action;
      const char* label;
    };
    static const Hint hints[] = {{"Undo", "Control_Undo"},  {"Redo", "Control_Redo"},
                                 {"Restart", "Control_ResetPuzzle"}, {"Hint", "Control_Hint"},
                                 {"Pause", "Control_Menu"}, {"", "Control_UndoAReset"}};
    constexpr int count = (int)(sizeof hints / sizeof hints[0]);
    const double step = s;
    const bool fadeIn = level == "second_puzzle" && !SaveFile::IsLevelWon(level);
    for (int k = 0; k < count; ++k) {
      float a = (fadeIn ? std::clamp(World::ControlsFadeT - 1 - 2.5f * (float)k, 0.0f, 1.0f) : 1.0f) * (1 - sign);
      if (a <= 0) continue;
      double hx, hy;
      place(k, count, y - step * (count - 1) / 2.0 + step * k, hx, hy);
      DrawControl(hints[k].action, _(hints[k].label), "", hx, hy, f, Color{1, 1, 1, a});
    }
    return;
  }
  if (std::find(zoomHintPuzzles.begin(), zoomHintPuzzles.end(), level) != zoomHintPuzzles.end()) {
    double hx, hy;
    place(0, 1, y, hx, hy);
    DrawControl("ZoomIn", _("Control_ZoomInOut"), "", hx, hy, f, Color{1, 1, 1, 1});
  }
}

// Buttons hidden inside boxes that are drawn one cell large: two boxes holding one each,
// a nest of two rooms with a button in one, and a wide room where the player itself is a
// room with a button inside.
const std::vector<std::string> Draw::zoomHintPuzzles = {"packing", "nest_egg", "two_courses"};
