// The credits that roll at the end of the game and from the pause menu, and the demo end
// screen. Every name here is true: the game and its sound are the Nestbox team's work; the
// fonts and libraries are the ones the game is built with, under their own licences. A
// line of the layout with nothing true to put on it stays empty.

#include <algorithm>
#include <cmath>

#include "core/Util.h"
#include "core/World.h"
#include "render/Draw.h"
#include "render/Textures.h"

int Draw::creditsLines = 0;
std::string Draw::creditsString;

namespace {

const char* const kNewline = "\r\n";

void Add(std::string& out, const std::string& line) {
  out += line;
  out += kNewline;
}

void Blank(std::string& out, int n) {
  for (int i = 0; i < n; ++i) out += kNewline;
}

}  // namespace

std::string Draw::CreditsText(const std::string& language) {
  std::string out;
  auto heading = [&](const char* key) {
    // A heading is the table's text, line ends made CR LF like the rest.
    std::string text = _(key, language);
    std::string fixed;
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') fixed += '\r';
      fixed += c;
    }
    Add(out, fixed);
  };

  // Our own name, as each language says it.
  const std::string team = _("Credits_Team", language);
  heading("Credits_AGameBy");
  Add(out, team);
  Blank(out, 3);

  heading("Credits_WithSoundBy");
  Add(out, team);
  Blank(out, 3);

  heading("Credits_Localization");
  Add(out, team);
  Blank(out, 7);

  heading("Credits_Playtesters");
  Add(out, team);
  Blank(out, 29);  // the rest of the thirty lines: no one else yet
  Blank(out, 3);

  heading("Credits_SpecialThanks");
  static const char* const thanks[13] = {
      "The SDL developers",
      "The FreeType Project",
      "The fontconfig developers",
      "The libpng developers",
      "The FluidSynth developers",
      "Frank Wen, for the FluidR3_GM SoundFont",
      "The DejaVu fonts project",
      "Google and Adobe, for Noto Sans CJK",
      "The GoogleTest authors",
      "The Google Benchmark authors",
      "The LLVM project, for clang, its sanitizers and libFuzzer",
      "The Mesa developers",
      "The Debian project",
  };
  for (const char* t : thanks) Add(out, t);
  Blank(out, 3);
  Add(out, "This game stands on free software.");
  Add(out, "Thank you to everyone who writes it and shares it.");
  Blank(out, 5);
  static const char* const licences[11] = {
      "SDL2: zlib licence",
      "FreeType: FreeType licence",
      "fontconfig: MIT-style licence",
      "libpng: PNG Reference Library licence, version 2",
      "FluidSynth: GNU LGPL 2.1 or later",
      "FluidR3_GM SoundFont: MIT licence",
      "DejaVu fonts: Bitstream Vera licence, changes in the public domain",
      "Noto Sans CJK: SIL Open Font License 1.1",
      "GoogleTest: BSD 3-clause licence",
      "Google Benchmark: Apache License 2.0",
      "Mesa: MIT licence",
  };
  for (const char* l : licences) {
    Add(out, l);
    Blank(out, 1);
  }
  Blank(out, 2);

  heading("Credits_ThanksEveryone");
  Blank(out, 5);

  heading("Credits_Engine");
  Blank(out, 1);

  heading("Credits_Fonts");
  Add(out, "DejaVu Sans");
  Add(out, "DejaVu Sans Mono");
  Add(out, "Noto Sans CJK");
  Blank(out, 1);

  heading("Credits_Resources");
  Add(out, "SDL2, OpenGL, FreeType, fontconfig and libpng");
  Add(out, "FluidSynth with the FluidR3_GM SoundFont");
  Add(out, "GoogleTest, Google Benchmark, clang and libFuzzer");
  Blank(out, 3);
  return out;
}

void Draw::ConstructCreditsString() {
  creditsString = CreditsText();
  creditsLines = (int)std::count(creditsString.begin(), creditsString.end(), '\n');
}

void Draw::CheckCreditsEnd() {
  if (World::State != World::WS::Credits) return;
  double L = World::CreditsFromPause ? 2 : 6;
  if (creditsT < L) return;
  double m = std::min(screenWidth, screenHeight);
  int fontSize = PauseMenuFontSize();
  double c = creditsT - L;
  double g = c < 1 ? c * c / 2 : c - 0.5;
  double cy = screenHeight / 2.0 + 0.3 * 0.15 * m - g * fontSize * 2.25;
  if (cy < -(screenHeight * 0.36 + fontSize * creditsLines * 1.5)) {
    if (World::CreditsFromPause)
      World::ShouldExitCreditsFromPauseWrap = true;
    else if (!World::PostCreditsFading)
      World::PostCreditsFading = true;
  }
}

void Draw::DrawCreditsText(double centerY) {
  if (creditsString.empty()) ConstructCreditsString();
  SetDrawRect(0, centerY + screenHeight * 0.53, screenWidth, screenHeight * 10.0);
  DrawText(creditsString, Color{1, 1, 1, 1}, TextAnchor::UpperCenter, PauseMenuFontSize(), SquareFont::Main);
}

void Draw::DrawDemoEnd(float at) {
  if (World::State == World::WS::Paused) return;
  double w = screenWidth, h = screenHeight;
  float s = Util::Smoothstep01(at / 0.65f);
  Color tint{blackColor.r, blackColor.g, blackColor.b, 0.5f * s};
  DisableClamp();
  SetDrawRect(0, 0, w, h);
  DrawTexture(Textures::FullWhiteTex, tint);
  if (at >= 0.65f) {
    DrawVoid();
    tint.a = 0.25f + 0.25f * (1 - (at - 0.65f) / 0.35f);
    SetDrawRect(0, 0, w, h);
    DrawTexture(Textures::FullWhiteTex, tint);
  }
  std::string text = _("DemoEnd_ThankYou") + "\n\n\n\n\n" + _("DemoEnd_FullGame") + "\n\n" + _("DemoEnd_Follow") +
                     "\n\n\n\n\n";
  SetDrawRect(0.15 * w, 0, 0.7 * w, h);
  DrawText(text, Color{1, 1, 1, s}, TextAnchor::MiddleCenter, (int)(0.035 * h), SquareFont::Main);
}
