// The pause menu's layout on every shape of window: rows that fit their box on one line,
// never over a neighbour, the paused scene or the window's edge, in every language; and
// text painted above the void.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/Time.h"
#include "core/World.h"
#include "input/TouchControls.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Hint.h"
#include "ui/Localization.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

namespace {

using M = PauseMenu::M;

struct Box {
  double x0, y0, x1, y1;
  bool Overlaps(const Box& o, double slack = 0.5) const {
    return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
  }
  bool Inside(double w, double h) const { return x0 >= -0.5 && y0 >= -0.5 && x1 <= w + 0.5 && y1 <= h + 0.5; }
};

std::string Describe(const Box& b) {
  std::ostringstream s;
  s << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
  return s.str();
}

// Where a text's ink lies, from its measured width, its lines and its anchor.
Box InkOf(const PlatformText& t) {
  double width = Platform::MeasureText(t);
  int lines = 1 + (int)std::count(t.text.begin(), t.text.end(), '\n');
  if (t.wrap && width > t.w && t.w > 0) {  // wrapped inside its box
    lines += (int)std::ceil(width / t.w) - 1;
    width = t.w;
  }
  int blank = (int)(t.text.find_first_not_of('\n') == std::string::npos ? 0 : t.text.find_first_not_of('\n'));
  double height = 1.2 * t.size * lines;
  int column = (int)t.anchor % 3, row = (int)t.anchor / 3;
  double x = column == 0 ? t.x : column == 1 ? t.x + (t.w - width) / 2 : t.x + t.w - width;
  double y = row == 0 ? t.y : row == 1 ? t.y + (t.h - height) / 2 : t.y + t.h - height;
  return {x, y + 1.2 * t.size * blank, x + width, y + height};  // leading empty lines hold no ink
}

bool IsVoidQuad(const PlatformQuad& q) {
  const double m = std::min(Draw::screenWidth, Draw::screenHeight);
  for (const Draw::VoidParticle& v : Draw::voidParticles) {
    double s = v.size * m;
    if (q.image == Textures::FullWhiteTex && std::fabs(q.x - (v.x - s / 2)) < 1.5 &&
        std::fabs(q.y - (v.y - s / 2)) < 1.5 && std::fabs(q.w - s) < 1.5)
      return true;
  }
  return false;
}

void Repaint() {
  Platform::BeginFrame();
  Draw::DrawEverything();
  Platform::EndFrame();
}

class PauseLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::echo = false;
    ScriptedRun::Begin("");
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open("first_puzzle", err)) << err;
    ScriptedRun::Settle();
  }
  void TearDown() override {
    Prefs::Language = "EN";
    Headless::screenWidth = 1920;
    Headless::screenHeight = 1080;
    World::State = World::WS::Playing;
    PauseMenu::Menu = M::Pause;
  }
  void Open(M menu, int width, int height) {
    Headless::screenWidth = width;
    Headless::screenHeight = height;
    Draw::ReadScreenSize();
    World::State = World::WS::Paused;
    PauseMenu::Menu = menu;
    PauseMenu::UpdateOptionNames();
    PauseMenu::Select = 0;
    PauseMenu::zoomT = 1;
    PauseMenu::controlsZoomT = menu == M::KeyboardControls || menu == M::GamepadControls ? 1 : 0;
    PauseMenu::slotToErase = 0;
  }

  // Everything the menu paints after the scene: the scene is what was painted before the
  // first text (the puzzle writes none), less the black screen and the void.
  void CheckLayout(const std::string& where) {
    Repaint();
    const double W = Draw::screenWidth, H = Draw::screenHeight;
    ASSERT_FALSE(Headless::texts.empty()) << where;
    const size_t menuStart = Headless::quadsBeforeText[0];
    Box scene{1e9, 1e9, -1e9, -1e9};
    for (size_t i = 0; i < menuStart; ++i) {
      const PlatformQuad& q = Headless::quads[i];
      if (q.w >= W && q.h >= H) continue;
      if (IsVoidQuad(q) || q.texture == 0 || q.w <= 0 || q.h <= 0) continue;
      scene = {std::min(scene.x0, (double)q.x), std::min(scene.y0, (double)q.y), std::max(scene.x1, (double)(q.x + q.w)),
               std::max(scene.y1, (double)(q.y + q.h))};
    }
    ASSERT_LT(scene.x0, scene.x1) << where << ": the paused scene is drawn";

    std::vector<std::pair<Box, std::string>> inks;
    for (const PlatformText& t : Headless::texts) {
      if (t.text.empty() || t.a <= 0 || t.text == Prefs::Language) continue;
      Box ink = InkOf(t);
      const double width = Platform::MeasureText(t);
      // A paragraph by design wraps inside its box, and its lines must fit the box.
      if (t.wrap && width > t.w)
        EXPECT_LE(ink.y1 - ink.y0, t.h + 0.5) << where << ": '" << t.text << "' runs out of its box";
      if (ink.x1 <= 0 || ink.y1 <= 0 || ink.x0 >= W || ink.y0 >= H) continue;  // scrolled out of sight
      EXPECT_TRUE(ink.Inside(W, H)) << where << ": '" << t.text << "' leaves the window " << Describe(ink);
      EXPECT_FALSE(ink.Overlaps(scene)) << where << ": '" << t.text << "' lies on the scene " << Describe(ink);
      if (!t.wrap) EXPECT_LE(width, t.w + 0.5) << where << ": '" << t.text << "' is wider than its box";
      inks.push_back({ink, t.text});
    }
    for (size_t a = 0; a < inks.size(); ++a)
      for (size_t b = a + 1; b < inks.size(); ++b)
        EXPECT_FALSE(inks[a].first.Overlaps(inks[b].first))
            << where << ": '" << inks[a].second << "' " << Describe(inks[a].first) << " and '" << inks[b].second
            << "' " << Describe(inks[b].first) << " overlap";
    for (size_t i = menuStart; i < Headless::quads.size(); ++i) {
      const PlatformQuad& q = Headless::quads[i];
      // The slot's faint underlay, and fades over the whole window.
      if (q.texture == 0 || q.w <= 0 || q.h <= 0 || q.a < 0.2f || (q.w >= W && q.h >= H)) continue;
      Box b{q.x, q.y, q.x + q.w, q.y + q.h};
      EXPECT_TRUE(b.Inside(W, H)) << where << ": a picture of the menu leaves the window " << Describe(b);
      EXPECT_FALSE(b.Overlaps(scene)) << where << ": a picture of the menu lies on the scene " << Describe(b);
      for (const auto& [ink, text] : inks)
        EXPECT_FALSE(b.Overlaps(ink)) << where << ": a picture " << Describe(b) << " lies on '" << text << "'";
    }
  }
};

// Every row of the menus a player reads most, selected in turn, on wide and tall windows.
TEST_F(PauseLayoutTest, RowsFitBesideOrUnderTheSceneOnEveryWindowShape) {
  const std::pair<int, int> sizes[] = {{720, 1280}, {800, 1280}, {1080, 1920}, {1280, 720}, {1920, 1080}};
  const M menus[] = {M::Pause,   M::Settings,         M::Movement,        M::Display,      M::Bonus,
                     M::Extras, M::KeyboardControls, M::GamepadControls, M::EraseConfirm2};
  for (const char* language : {"EN", "DE", "RU", "KO"}) {
    Prefs::Language = language;
    for (auto [w, h] : sizes)
      for (M menu : menus) {
        Open(menu, w, h);
        for (int row = 0; row < (int)PauseMenu::OptionNames.size(); ++row) {
          PauseMenu::Select = row;
          CheckLayout(std::string(language) + " " + std::to_string(w) + "x" + std::to_string(h) + " menu " +
                      std::to_string((int)menu) + " row " + PauseMenu::OptionNames[(size_t)row]);
          if (HasFailure()) return;
        }
      }
  }
}

// Long file names in a long list: each row is cut to its box, and on a tall window the list
// scrolls inside its band under the scene with the selected row in view.
TEST_F(PauseLayoutTest, LongCustomLevelNamesAreCutAndTheListScrollsInItsBand) {
  Prefs::Language = "RU";
  const std::string name =
      "Очень длинное название уровня про коробки внутри коробок, которые лежат внутри других коробок.txt";
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
    Open(M::CustomLevels, w, h);
    PauseMenu::OptionNames.clear();
    PauseMenu::CustomLevelItems.clear();
    for (int i = 0; i < 25; ++i) {
      PauseMenu::OptionNames.push_back(std::to_string(i) + " " + name);
      PauseMenu::CustomLevelItems.push_back({"/x/" + std::to_string(i), true, false});
    }
    PauseMenu::OptionNames.push_back("Back");
    PauseMenu::CustomLevelItems.push_back({});
    for (int select : {0, 5, 24, 25}) {
      PauseMenu::Select = select;
      CheckLayout(std::to_string(w) + "x" + std::to_string(h) + " custom levels, row " + std::to_string(select));
      if (select < 25) {
        bool selectedShown = false;
        for (const PlatformText& t : Headless::texts)
          selectedShown |= t.text.rfind(std::to_string(select) + " ", 0) == 0;
        EXPECT_TRUE(selectedShown) << w << "x" << h << ": the selected row " << select << " is in view";
      }
      bool cut = false;
      for (const PlatformText& t : Headless::texts) cut |= t.text.find("\u2026") != std::string::npos;
      EXPECT_TRUE(cut) << w << "x" << h << ": a name too long for its row ends in an ellipsis";
      if (HasFailure()) return;
    }
  }
  PauseMenu::CustomLevelItems.clear();
}

}  // namespace

namespace {

// Frames of play, each painted, as the window does.
void PlayPainted(int frames, const std::function<void()>& everyFrame = {}) {
  for (int i = 0; i < frames; ++i) {
    if (everyFrame) everyFrame();
    ScriptedRun::Frame();
    Repaint();
  }
}

// What reads over the void: the key hints beside the early puzzles, the tips, the title's
// credit line and the note of a position that cannot be won. The void is painted first, and
// a square that drifts under text fades out of the way.
TEST(VoidUnderText, TextIsPaintedAboveTheVoidAndItsSquaresMakeWay) {
  Log::echo = false;
  struct Screen {
    const char* name;
    const char* level;
    std::function<void()> setUp, everyFrame;
  };
  const Screen screens[] = {
      {"key hints", "second_puzzle", [] { World::NexusAreaCameFrom = "Area_Intro"; },
       [] { World::ControlsFadeT = 100; }},
      {"tips", "first_puzzle",
       [] {
         World::State = World::WS::Paused;
         PauseMenu::Menu = M::Tips;
         PauseMenu::UpdateOptionNames();
         PauseMenu::zoomT = 1;
       }},
      {"title", "hub",
       [] {
         Draw::CameraMode = Draw::CM::Title;
         Draw::TitleT = 0;
       },
       [] { Draw::TitleT = 0; }},
      {"dead-end note", "first_puzzle", [] {},
       [] {
         Hint::state = Hint::State::Stuck;
         Hint::shownT = 1;
       }},
  };
  for (const Screen& screen : screens) {
    ScriptedRun::Begin("");
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open(screen.level, err)) << err;
    ScriptedRun::Settle();
    Headless::screenWidth = 1280;
    Headless::screenHeight = 720;
    screen.setUp();
    // Squares start right under the texts shown, in full view.
    PlayPainted(2, screen.everyFrame);
    std::vector<Box> inks;
    for (const PlatformText& t : Headless::texts)
      if (!t.text.empty() && t.a > 0.05f && t.y < Draw::screenHeight) inks.push_back(InkOf(t));
    ASSERT_FALSE(inks.empty()) << screen.name << ": text is shown";
    for (size_t i = 0; i < Draw::voidParticles.size(); ++i) {
      const Box& b = inks[i % inks.size()];
      Draw::voidParticles[i].x = (float)(b.x0 + (b.x1 - b.x0) * (0.2 + 0.6 * (double)(i % 3) / 2));
      Draw::voidParticles[i].y = (float)((b.y0 + b.y1) / 2);
      Draw::voidParticles[i].hidden = 0;
    }
    PlayPainted(30, screen.everyFrame);
    size_t lastVoid = 0;
    int voids = 0;
    for (size_t i = 0; i < Headless::quads.size(); ++i)
      if (IsVoidQuad(Headless::quads[i])) lastVoid = i, ++voids;
    ASSERT_GT(voids, 0) << screen.name;
    int texts = 0;
    for (size_t k = 0; k < Headless::texts.size(); ++k) {
      const PlatformText& t = Headless::texts[k];
      if (t.text.empty() || t.a <= 0.05f || t.y >= Draw::screenHeight) continue;
      ++texts;
      EXPECT_GT(Headless::quadsBeforeText[k], lastVoid) << screen.name << ": '" << t.text << "' is under the void";
      Box ink = InkOf(t);
      for (const PlatformQuad& q : Headless::quads) {
        if (!IsVoidQuad(q) || q.r < 0.02f) continue;
        EXPECT_FALSE(ink.Overlaps(Box{q.x, q.y, q.x + q.w, q.y + q.h}))
            << screen.name << ": a void square at " << q.x << "," << q.y << " shows under '" << t.text << "'";
      }
    }
    EXPECT_GT(texts, 0) << screen.name << ": text is shown";
    World::State = World::WS::Playing;
    Draw::CameraMode = Draw::CM::Synced;
    Hint::Reset();
  }
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
}

}  // namespace

namespace {

// The 7 key's flat styles in the hub of a fresh save: the room the player stands in (the
// entrance) is listed and drawn, with its player, though no fast-travel station has opened.
TEST(HubFlatStyles, ThePlayersRoomShowsInEveryStyle) {
  Log::echo = false;
  std::string dir = testing::TempDir() + "nestbox_flat_hub/";
  std::filesystem::remove_all(dir);
  ScriptedRun::Begin(dir);
  std::string err;
  ASSERT_TRUE(ScriptedRun::Open("hub", err)) << err;
  ScriptedRun::Settle();
  Block* player = World::FindPlayerBlock();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->OuterLevel, nullptr);
  std::vector<Level*> listed = Draw::ComputeTUILevels();
  EXPECT_NE(std::find(listed.begin(), listed.end(), player->OuterLevel), listed.end())
      << "the room " << player->OuterLevel->hubAreaName << " is listed";

  Draw::DrawStyle = Draw::DS::TUI_COLOR;
  Repaint();
  bool playerWritten = false;
  for (const PlatformText& t : Headless::texts) playerWritten |= t.monospace && t.text == "p";
  EXPECT_TRUE(playerWritten) << "the text style writes the player";

  Draw::DrawStyle = Draw::DS::GRID;
  Repaint();
  int eyes = 0;
  for (const PlatformQuad& q : Headless::quads)
    eyes += q.image == Textures::EyeOpen || q.image == Textures::EyeOpenSmall || q.image == Textures::EyeClosed ||
            q.image == Textures::EyeClosedSmall;
  EXPECT_GT(eyes, 0) << "the grid style draws the player's face";
  Draw::DrawStyle = Draw::DS::NORMAL;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Beside the early puzzles the key list names every key a newcomer needs, the hint key
// among them, each hint clear of the others and inside the window, on wide and tall windows.
TEST(KeyHints, TheEarlyPuzzlesListTheHintKeyWithTheOthers) {
  Log::echo = false;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{720, 1280}}) {
    ScriptedRun::Begin("");
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open("second_puzzle", err)) << err;
    ScriptedRun::Settle();
    World::NexusAreaCameFrom = "Area_Intro";
    Headless::screenWidth = w;
    Headless::screenHeight = h;
    PlayPainted(2, [] { World::ControlsFadeT = 100; });  // all faded in
    std::vector<std::pair<Box, std::string>> inks;
    for (const PlatformText& t : Headless::texts)
      if (!t.text.empty() && t.a > 0 && t.y < h) inks.push_back({InkOf(t), t.text});
    for (const char* label : {"Control_Undo", "Control_Redo", "Control_ResetPuzzle", "Control_Hint", "Control_Menu"}) {
      const std::string text = Localization::Localize(label, "EN");
      bool shown = false;
      for (const auto& [ink, s] : inks) shown |= s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0;
      EXPECT_TRUE(shown) << w << "x" << h << ": no hint for " << text;
    }
    for (size_t a = 0; a < inks.size(); ++a) {
      EXPECT_TRUE(inks[a].first.Inside(w, h)) << w << "x" << h << ": '" << inks[a].second << "' leaves the window";
      for (size_t b = a + 1; b < inks.size(); ++b)
        EXPECT_FALSE(inks[a].first.Overlaps(inks[b].first))
            << w << "x" << h << ": '" << inks[a].second << "' and '" << inks[b].second << "' overlap";
    }
  }
  Headless::screenWidth = 1920;
  Headless::screenHeight = 1080;
}

}  // namespace
