// The paused screen and the first-run language choice, drawn over the scene.
//
// The full menu tree comes later; until then the pause is a plain pause and the language
// screen a list of the table's languages, each written in its own language.

#include <algorithm>

#include "core/World.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"

void Draw::DrawPauseMenu() {
  const double w = screenWidth, h = screenHeight;
  const int big = std::max(12, (int)(h / 14));
  const int small = std::max(10, (int)(h / 30));
  const Color white{1, 1, 1, 1};
  const Color dim{1, 1, 1, 0.55f};

  if (PauseMenu::Menu == PauseMenu::M::LanguageStartup) {
    if (World::LanguageStartupAnim) return;
    const auto& names = PauseMenu::OptionNames;
    const int n = (int)names.size();
    const int rowFont = std::max(10, (int)(h / 24));
    const double row = rowFont * 1.7;
    double top = h / 2 - row * n / 2;
    for (int i = 0; i < n; ++i) {
      bool selected = i == PauseMenu::Select;
      SetDrawRect(0, top + row * i, w, row);
      if (selected) DrawTexture(Textures::FullWhiteTex, Color{0.5f, 0.5f, 0.5f, 0.06f});
      DrawText(_("Menu_ThisLanguageName", names[(size_t)i]), selected ? white : dim, TextAnchor::MiddleCenter,
               selected ? rowFont + rowFont / 6 : rowFont);
    }
    return;
  }

  // Darken the world so the words read over any level.
  SetDrawRect(0, 0, w, h);
  DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.28f});
  SetDrawRect(0, h / 2 - big * 1.5, w, big * 1.5);
  DrawText(_("Menu_Paused"), white, TextAnchor::LowerCenter, big);
  SetDrawRect(0, h / 2 + small * 0.5, w, small * 2);
  DrawText(_("Menu_PausedHint"), dim, TextAnchor::UpperCenter, small);
}
