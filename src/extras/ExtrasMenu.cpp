/*
 * Runs the pause menu's pages for break and show mode on top of the cursor, page and row list that
 * PauseMenu owns. Rows are plain strings that serve both as identity and, for the music, as
 * localization key: the same text is matched on confirm and turned into a label when drawn. A
 * frame of input moves the shared cursor, applies the music under it, then either goes back or
 * confirms. Update and Draw return false on other pages, so the caller can tell whether the page
 * was handled here.
 */
#include "extras/ExtrasMenu.h"

#include "audio/AudioDirector.h"
#include "core/World.h"
#include "extras/Break.h"
#include "input/Controls.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Localization.h"
#include "ui/Prefs.h"

#include <algorithm>
#include "ui/PauseMenu.h"

using MT = PauseMenu::MenuType;

// The texts must match the comparisons in Activate and Label exactly, and "Break Music" must stay
// at position 2, which Return selects by number.
void ExtrasMenu::OptionNames(std::vector<std::string>& rows) {
  switch (PauseMenu::Menu) {
    case MT::Break: rows = {"Resume", "Leave break", "Break Music"}; break;
    case MT::BreakMusic:
      rows = {"Area_Intro", "Area_Enter", "Area_Empty", "Area_Eat", "Area_Reference", "Area_Swap",
              "Area_Center", "Area_Clone", "Area_Transfer", "Area_Open", "Area_Flip", "Area_Cycle",
              "Area_Player", "Area_Possess", "Area_Wall", "Area_InfiniteExit", "Area_InfiniteEnter",
              "Area_MultiInfinite", "Area_Appendix", "Area_Reception", "Menu_Credits", "Menu_Paused",
              "Buy soundtrack"};
      break;
    case MT::Show: rows = {"Resume", "Leave show"}; break;
    default: break;
  }
}

// "Resume" is on both the break and the show page, so the current page decides which mode is
// resumed.
void ExtrasMenu::Activate(const std::string& row) {
  if (row == "Resume") {
    if (PauseMenu::Menu == MT::Show) {
      AudioDirector::PlayMenuSelect();
      Draw::ShowMenuResume();
    } else {
      AudioDirector::PlayMenuSelect();
      Break::MenuResume();
    }
  } else if (row == "Leave break") {
    AudioDirector::PlayMenuSelect();
    Break::MenuLeave();
  } else if (row == "Leave show") {
    AudioDirector::PlayMenuSelect();
    Draw::ShowMenuLeave();
  } else if (row == "Break Music") {
    AudioDirector::PlayMenuSelect();
    Break::OpenMusicMenu();
  } else if (PauseMenu::Menu == MT::BreakMusic && row != "Buy soundtrack") {
    // The music was applied while the cursor moved.
    AudioDirector::PlayMenuSelect();
    // Row may refer to an element of PauseMenu::OptionNames, whose rows are refreshed by this
    // call, so it must not be read afterwards.
    Return();
  }
}

void ExtrasMenu::Return() {
  switch (PauseMenu::Menu) {
    case MT::BreakMusic:
      // The page has to change before the rows are refreshed, because OptionNames picks them by
      // the current page.
      PauseMenu::Menu = MT::Break;
      PauseMenu::UpdateOptionNames();
      PauseMenu::Select = 2;  // "Break Music"
      break;
    case MT::Break: Break::MenuResume(); break;
    case MT::Show:
      Draw::ShowMenuResume();
      Controls::escapePressed = false;  // the show would open its menu again this frame
      break;
    default: break;
  }
}

bool ExtrasMenu::Update() {
  MT m = PauseMenu::Menu;
  if (m != MT::Break && m != MT::BreakMusic && m != MT::Show) return false;
  auto& rows = PauseMenu::OptionNames;
  int n = (int)rows.size();
  if (n == 0) {
    PauseMenu::UpdateOptionNames();
    n = (int)rows.size();
  }
  // A reference, so the moves below write straight to the pause menu's own cursor.
  int& select = PauseMenu::Select;
  if (Controls::downPressed) {
    select += 1;
    AudioDirector::PlayMenuDown();
  } else if (Controls::upPressed) {
    select -= 1;
    AudioDirector::PlayMenuUp();
  }
  // The cursor wraps at both ends: on the 23 music rows, down from 22 gives 23 and then 0, and up
  // from 0 gives -1 and then 22. With no rows it ends at 0, and the checks against n below prevent
  // indexing.
  if (select < 0) select = n - 1;
  if (select >= n) select = 0;
  // This runs every frame the page is open, not only when the cursor moves. On the soundtrack row
  // the previous music choice and its remembered position stay as they were.
  if (m == MT::BreakMusic && select >= 0 && select < n && rows[(size_t)select] != "Buy soundtrack") {
    Break::MusicRowSelected(rows[(size_t)select]);
    PauseMenu::breakMusicPrevSelect = select;
  }
  // Going back wins over confirm when both are pressed in one frame.
  if (Controls::escapePressed || Controls::cancelPressed) {
    AudioDirector::PlayMenuSelect();
    Return();
  } else if (Controls::confirmPressed && select >= 0 && select < n) {
    Activate(rows[(size_t)select]);
  }
  return true;
}

// Puts the credits back to their start before they are drawn: time at 0, both key-released flags
// cleared and the text built anew. CreditsFromPause records where they were opened from.
void ExtrasMenu::StartCredits() {
  World::State = World::WS::Credits;
  Draw::creditsT = 0;
  Draw::creditsDownReleased = Draw::creditsUpReleased = false;
  World::CreditsFromPause = true;
  Draw::ConstructCreditsString();
  if (Draw::DrawStyle == Draw::DS::QUICK_ANIM) Draw::DrawStyle = Draw::DS::NORMAL;
}

// A key the table may not have yet shows an English stand-in rather than the bare key.
static std::string Text(const std::string& key, const char* english) {
  auto lang = Localization::Languages.find(Prefs::Language);
  if (lang != Localization::Languages.end() && lang->second.count(key)) return Draw::_(key);
  auto en = Localization::Languages.find("EN");
  if (en != Localization::Languages.end() && en->second.count(key)) return Draw::_(key, "EN");
  return english;
}

std::string ExtrasMenu::Label(const std::string& row) {
  if (row == "Resume") return Text("Menu_Resume", "Resume");
  if (row == "Leave break" || row == "Leave show") return Text("Menu_ReturnToHub", "Leave");
  if (row == "Break Music") return Text("Menu_BreakMusic", "Break music");
  if (row == "Buy soundtrack") return Text("Menu_BuySoundtrack", "Soundtrack");
  // Both prefixes are five characters long, so "Area_Intro" falls back to "Intro" when no language
  // table has the key.
  std::string plain = row.rfind("Area_", 0) == 0 ? row.substr(5) : row.rfind("Menu_", 0) == 0 ? row.substr(5) : row;
  return Text(row, plain.c_str());
}

bool ExtrasMenu::Draw() {
  MT m = PauseMenu::Menu;
  if (m != MT::Break && m != MT::BreakMusic && m != MT::Show) return false;
  double w = Draw::screenWidth, h = Draw::screenHeight;
  double s = std::min(w, h);
  int f = std::max(10, (int)(s * 0.045));
  double row = f * 1.55;
  double x = w * 0.1, y = h * 0.22;
  const Color white{1, 1, 1, 1}, dim{1, 1, 1, 0.6f};
  // From the eighth music row on the whole page scrolls, title included, so that the cursor stays
  // at the height of row 6. With row 10 selected, everything moves up four rows.
  if (m == MT::BreakMusic && PauseMenu::Select >= 7) y -= row * (PauseMenu::Select - 6);
  if (m != MT::Show) {
    Draw::SetDrawRect(x, y, w * 0.8, row * 1.6);
    Draw::DrawText(m == MT::Break ? Text("Menu_Paused", "Paused") : Text("Menu_BreakMusic", "Break music"), white,
                   Draw::TextAnchor::MiddleLeft, (int)(f * 1.55));
    y += row * 2;
  }
  const auto& rows = PauseMenu::OptionNames;
  for (size_t i = 0; i < rows.size(); ++i) {
    bool selected = (int)i == PauseMenu::Select;
    double ry = y + row * (double)i;
    if (ry < -row || ry > h) continue;
    if (selected) {
      Draw::SetDrawRect(x - 0.02 * s, ry, w * 0.45, row);
      Draw::DrawTexture(Textures::FullWhiteTex, Color{0.5f, 0.5f, 0.5f, 0.08f});
    }
    Draw::SetDrawRect(x + (selected ? 0.01 * s : 0), ry, w * 0.8, row);
    Draw::DrawText(Label(rows[i]), selected ? white : dim, Draw::TextAnchor::MiddleLeft, f);
  }
  return true;
}
