#include "ui/Notice.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "core/World.h"
#include "editor/Editor.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/Localization.h"
#include "ui/Prefs.h"

namespace {

struct Shown {
  std::string key, detail;
  double until = 0;
  std::string Text() const {
    // Before the preferences pick a language, English.
    std::string text = Localization::Localize(key, Localization::HasLanguage(Prefs::Language) ? "" : "EN");
    if (!detail.empty()) text += "\n" + detail;
    return text;
  }
};

std::vector<Shown>& List() {
  static std::vector<Shown> list;
  return list;
}

double Now() { return Time::realtimeSinceStartup; }

void DropExpired() {
  auto& list = List();
  double now = Now();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Shown& s) { return s.until <= now; }), list.end());
}

}  // namespace

void Notice::Show(const std::string& key, const std::string& detail, float seconds) {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Shown& s) { return s.key == key && s.detail == detail; }),
             list.end());
  list.push_back({key, detail, Now() + seconds});
  while (list.size() > maxShown) list.erase(list.begin());
}

std::vector<std::string> Notice::Visible() {
  DropExpired();
  std::vector<std::string> out;
  for (const Shown& s : List()) out.push_back(s.Text());
  return out;
}

void Notice::Clear() { List().clear(); }

void Notice::Draw() {
  DropExpired();
  std::vector<Shown> list = List();
  // A custom level without a player says so for as long as it is played (the editor says
  // so itself when asked to play it).
  if (World::State == World::WS::Playing && World::currentLevelName == "custom_level" && World::playerBlocks.empty() &&
      (!Editor::active || Editor::playTesting))
    list.push_back({"Notice_NoPlayer", "", 0});
  if (list.empty()) return;
  const double W = Draw::screenWidth, H = Draw::screenHeight;
  const double S = std::min(W, H);
  const int size = std::max(8, (int)(0.026 * S));
  const double lineH = 1.5 * size;
  // Two lines each (the message and its details), stacked upward from the bottom edge.
  double y = H - 0.02 * S;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const std::string text = it->Text();
    // Lines as the text wraps in its box, so the backing holds them all.
    int lines = 0;
    for (size_t from = 0; from <= text.size();) {
      size_t to = std::min(text.find('\n', from), text.size());
      PlatformText t;
      t.text = text.substr(from, to - from);
      t.size = (float)size;
      lines += std::max(1, (int)std::ceil(Platform::MeasureText(t) / (0.9 * W)));
      from = to + 1;
    }
    double h = lines * lineH + 0.5 * size;
    y -= h;
    Draw::SetDrawRect(0.04 * W, y, 0.92 * W, h);
    Draw::DrawTexture(Textures::FullWhiteTex, Color{0, 0, 0, 0.35f});
    Draw::SetDrawRect(0.05 * W, y + 0.25 * size, 0.9 * W, h - 0.5 * size);
    Draw::DrawText(text, Color{1, 1, 1, 1}, Draw::TextAnchor::UpperCenter, size);
    y -= 0.01 * S;
  }
}
