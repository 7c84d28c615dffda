// The on-screen touch buttons, drawn near the end of every repaint: faint white symbols,
// their pressed plates while a finger holds them, and the link buttons of the demo end.

#include "input/TouchControls.h"
#include "core/Util.h"
#include "render/Draw.h"
#include "render/Textures.h"

bool Draw::UseScreenSpaceControls() {
  return screenHeight > 0 && (float)screenWidth / (float)screenHeight < 1.51f;
}

void Draw::DrawButtons() {
  using TC = TouchControls;
  for (const TC::Button& b : TC::buttons) {
    float x, y, w, h;
    TC::GetButtonBounds(b, x, y, w, h);
    SetDrawRect(x, y, w, h);
    if (!DrawRectOnScreen()) continue;
    if (b.type == TC::ButtonType::Text) {
      float a = TC::DemoEndAnimT * (b.down ? 0.09f : (b.hover ? 0.2f : 0.13f));
      DrawTexture(Textures::FullWhiteTex, Color{demoButtonColor.r, demoButtonColor.g, demoButtonColor.b, a});
      SetDrawRect(x - w / 2, y, 2 * w, h);
      DrawText(_(b.text), Color{1, 1, 1, Util::Smoothstep01(TC::DemoEndAnimT)},
               TextAnchor::MiddleCenter, (int)((float)screenHeight * 0.03f), SquareFont::Main);
      continue;
    }
    Color tint = neutralColor;
    tint.a = 0.25f;
    DrawTexture(TC::Texture(b.type, b.down), tint);
  }
}
