#include "render/Draw.h"

#include <cmath>

#include <algorithm>

#include "core/World.h"
#include "render/Textures.h"
#include "ui/Localization.h"
#include "ui/SaveFile.h"

Block* Draw::FocusBlock = nullptr;
Block* Draw::MultiplePlayerFocusBlock = nullptr;
Block* Draw::ZoomOutAnimFocusBlock = nullptr;
Draw::CM Draw::CameraMode = Draw::CM::Synced;
bool Draw::FlipH = false;
bool Draw::CameraMovedThisTurn = false;
bool Draw::cameraMoving = false, Draw::cameraUnpause = false, Draw::cameraUnpauseIgnoreOneDelta = false;
float Draw::cameraUnpauseLastY = 0;
bool Draw::PerpetualZoomIn = false;
int Draw::NumZoomOuts = 0;
float Draw::ZoomOutAnimT = 9, Draw::ZoomOutAnimDT = 0, Draw::ZoomOutAnimDDT = 0;
bool Draw::TitleStuck = true;
float Draw::TitleT = 0;
float Draw::endZoomRedoHoldT = 0;
Draw::DS Draw::DrawStyle = Draw::DS::NORMAL;
int Draw::Palette = 0;
bool Draw::HueShift = false;
float Draw::hueOffsetT = 8.8f;
bool Draw::infPossessableHack = false, Draw::receptionPerformanceHack = false, Draw::infEnterVoidBandaid = false;
std::vector<Draw::InfExitPreview> Draw::infExitPreviews;

void Draw::Init() {
  ReadScreenSize();
  Textures::Init();
  TitleTex = Textures::TitleTex;
  InitVoid();
  ShowInit();
}

// ---- Drawn by parts of the game not built yet: empty until their owners fill them ----

// The level list of the flat styles: every level worth showing, widest first outside
// the hub.
std::vector<Level*> Draw::ComputeTUILevels() {
  std::vector<Level*> list;
  // The room the player stands in shows in every style, whatever the hub has opened.
  Block* player = World::FindPlayerBlock();
  const Level* playerRoom = player ? player->OuterLevel : nullptr;
  for (Level* l : World::levels) {
    if (l->FilledWithWalls) continue;
    if (World::LevelIsInfZone(l) && (!World::WentToInfZone || l->blockList.size() < 2)) continue;
    Block* exit = l->GetExitBlock();
    if (!exit || exit->SpecialEffect == 11) continue;
    if (World::InHub() && !SaveFile::Current.NexusUnlocked && !SaveFile::Current.UnlockPuzzles && !l->hubShowInTUI &&
        l != playerRoom)
      continue;
    if (World::currentLevelName == "no_walls_seven" && exit->startSat == 0) continue;
    list.push_back(l);
  }
  if (!World::InHub())
    std::stable_sort(list.begin(), list.end(), [](Level* a, Level* b) { return a->width > b->width; });
  return list;
}

std::string Draw::TitleLine(const std::string& key, const std::string& name) {
  std::string text = _(key);
  size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, name);
  return text;
}

Color Draw::HSVToRGB(float h, float s, float v, float a) {
  // Hue wraps; saturation and value clamp to 0..1.
  h = h - std::floor(h);
  s = s < 0 ? 0 : (s > 1 ? 1 : s);
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  float r = v, g = v, b = v;
  if (s > 0) {
    float hh = h * 6;
    int i = (int)hh % 6;
    float f = hh - std::floor(hh);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      default: r = v; g = p; b = q; break;
    }
  }
  return {r, g, b, a};
}

Color Draw::HSVToRGBGUI(float h, float s, float v, float a) {
  // Tints are half scale: the shader paints texel x 2 x tint.
  Color c = HSVToRGB(h, s, v, a);
  return {c.r / 2, c.g / 2, c.b / 2, c.a / 2};
}

std::string Draw::_(const std::string& key, const std::string& language) {
  return Localization::Get(key, language);
}
