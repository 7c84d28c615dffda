/*
 * Places the on-screen buttons, tests the pointer against them and turns taps, holds and swipes
 * into the flags of Controls. One of two reload functions fills the shared button list;
 * GetButtonBounds then works out each rectangle anew from the screen size and game state, so no
 * layout is stored that could go stale. UpdateButtons sets input flags but does not clear them, so
 * the frame's flags must be reset before it runs.
 */
#include "input/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "core/Util.h"
#include "core/World.h"
#include "input/Controls.h"
#include "platform/Platform.h"
#include "render/Draw.h"
#include "render/Textures.h"
#include "ui/PauseMenu.h"
#include "ui/Prefs.h"

std::vector<TouchControls::Button> TouchControls::buttons;
float TouchControls::DemoEndAnimT = 0;

// Loads all five whatever the game state, since GetButtonBounds does the hiding. buttonTouching
// holds an index into this list, so its order matters while a touch lasts.
void TouchControls::ClearAndReloadButtons() {
  buttons.clear();
  for (ButtonType t : {ButtonType::Undo, ButtonType::Redo, ButtonType::Reset, ButtonType::Leave, ButtonType::Ok}) {
    Button b;
    b.type = t;
    buttons.push_back(b);
  }
}

// Replaces the whole list, so the undo, redo, reset, leave and ok buttons are gone until
// ClearAndReloadButtons runs.
void TouchControls::ReloadButtonsDemoEndScreen() {
  buttons.clear();
  const std::pair<TextButtonType, const char*> set[] = {{TextButtonType::Wishlist, "DemoEnd_Store"},
                                                       {TextButtonType::MailingList, "Menu_MailingList"},
                                                       {TextButtonType::Developer, "Menu_DevWebsite"},
                                                       {TextButtonType::Composer, "Menu_ComposerWebsite"}};
  for (auto& [type, key] : set) {
    // A button would promise a page; where no address is set there is none to offer.
    if (PauseMenu::LinkAddress(LinkKey(type)).empty()) continue;
    Button b;
    b.type = ButtonType::Text;
    b.textButtonType = type;
    b.text = key;
    buttons.push_back(b);
  }
}

// Relies on the numeric values of ButtonType; reordering that enum changes which types count as
// moves.
bool TouchControls::IsMoveType(ButtonType t) { return (int)t >= 4 && (int)t <= 7; }

// Gives the rectangle in pixels with y from the top. Sizes of the picture buttons follow the
// shorter screen side, so they stay the same when the screen is turned.
void TouchControls::GetButtonBounds(const Button& b, float& x, float& y, float& w, float& h) {
  const float W = (float)Draw::screenWidth, H = (float)Draw::screenHeight;
  const float s = std::min(W, H);
  const float size = buttonSize * s, e = buttonSpacing * s, k = size + e;
  w = h = size;
  x = y = 0;
  const bool portrait = W < H;
  if (b.type == ButtonType::Text) {
    w = 0.38f * H;
    h = 0.05f * H;
    x = std::floor(W / 2) - w / 2;
    y = 0.85f * H - h / 2;
    // Leaves a gap of 0.13 w between the two columns. With W = 1600 and H = 1000, w is 380 and the
    // shift 214.7, putting the left edges at 395.3 and 824.7.
    float shift = 1.13f * w / 2;
    switch (b.textButtonType) {
      case TextButtonType::Wishlist: x -= shift; break;
      case TextButtonType::MailingList: x += shift; break;
      case TextButtonType::Developer: x -= shift; y += 0.05f * H + 0.02f * H; break;
      case TextButtonType::Composer: x += shift; y += 0.05f * H + 0.02f * H; break;
    }
  } else if (portrait) {
    float g = std::floor(W / 2) - size / 2;
    switch (b.type) {
      case ButtonType::Undo: x = g - k; y = H - k; break;
      case ButtonType::Redo: x = g; y = H - k; break;
      case ButtonType::Reset: x = g + k; y = H - k; break;
      // Leave and Ok can share this place because Ok shows only while paused, when Leave is
      // hidden.
      default: x = g; y = e; break;  // Leave and Ok: top centre
    }
  } else {
    float l = std::floor(H / 2) - size / 2;
    switch (b.type) {
      case ButtonType::Undo: x = e; y = l - k; break;
      case ButtonType::Redo: x = e; y = l; break;
      case ButtonType::Reset: x = e; y = l + k; break;
      default: x = W - k; y = e; break;  // Leave and Ok: top right
    }
  }
  // Mirrors the rectangle about the middle of the screen: with W = 1000, x = 20 and w = 100 become
  // x = 880. In portrait this swaps Undo and Reset.
  if (Prefs::LeftHand) x = W - x - w;

  bool playing = World::State == World::WS::Playing, paused = World::State == World::WS::Paused;
  // Break, gallery, show, fast travel and the credits are left with escape: on a touch
  // screen the leave button is the only escape there is.
  bool leftByEscape = World::State == World::WS::Break || World::State == World::WS::Gallery ||
                      World::State == World::WS::Show || World::State == World::WS::FastTravel ||
                      World::State == World::WS::Credits;
  bool hidden = false;
  switch (b.type) {
    case ButtonType::Undo:
    case ButtonType::Redo:
    case ButtonType::Reset: hidden = !playing; break;
    case ButtonType::Leave: hidden = !playing && !leftByEscape; break;
    case ButtonType::Ok: hidden = !paused; break;
    case ButtonType::Text: hidden = !(DemoEndAnimT != 0 && playing); break;
    default: hidden = true; break;
  }
  // Hiding moves the rectangle ten screen widths to the right, where no pointer on the screen can
  // hit it, so the hit tests need no separate flag.
  if (hidden) x += 10 * W;
}

// The same key decides whether the button is offered and which page a tap opens, so both must go
// through here.
const char* TouchControls::LinkKey(TextButtonType type) {
  switch (type) {
    case TextButtonType::Wishlist: return "store_page";
    case TextButtonType::MailingList: return "dev_mailing_list";
    case TextButtonType::Developer: return "dev_website";
    case TextButtonType::Composer: return "composer_website";
  }
  return "";
}

int TouchControls::Texture(ButtonType type, bool pressed) {
  switch (type) {
    case ButtonType::Undo: return pressed ? Textures::UndoPressTex : Textures::UndoTex;
    case ButtonType::Redo: return pressed ? Textures::RedoPressTex : Textures::RedoTex;
    case ButtonType::Reset: return pressed ? Textures::ResetPressTex : Textures::ResetTex;
    case ButtonType::Leave: return pressed ? Textures::LeavePressTex : Textures::LeaveTex;
    case ButtonType::Ok: return pressed ? Textures::OkPressTex : Textures::OkTex;
    default: return 0;
  }
}

// Expects y from the top, unlike mouseY in Controls. A point exactly on an edge counts as outside.
bool TouchControls::PointerOverButton(float px, float py) {
  for (const Button& b : buttons) {
    float x, y, w, h;
    GetButtonBounds(b, x, y, w, h);
    if (x < px && px < x + w && y < py && py < y + h) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// The pointer over the buttons, and swipes (Controls, each frame).

void Controls::ClearAndReloadButtons() { TouchControls::ClearAndReloadButtons(); }

void Controls::UpdateButtons(bool wasUp, bool wasDown, bool wasLeft, bool wasRight) {
  using TC = TouchControls;
  // An empty list ends the call before the swipe code, so swipes are not read then either.
  if (TC::buttons.empty()) return;
  const float W = (float)Draw::screenWidth, H = (float)Draw::screenHeight;
  // Flips the pointer to match the rectangles: with H = 1000, a mouseY of 900 becomes 100 from the
  // top.
  const float py = H - mouseY;
  if (!lmb) buttonTouching = -1;

  for (size_t i = 0; i < TC::buttons.size(); ++i) {
    TC::Button& b = TC::buttons[i];
    float x, y, w, h;
    TC::GetButtonBounds(b, x, y, w, h);
    bool inside = x < mouseX && mouseX < x + w && y < py && py < y + h;
    if (inside) World::InspectMovedSinceTouch = true;
    b.hover = inside;
    if (inside && lmbPressed) {
      // The touch belongs to this button until it is lifted, even if the finger slides over
      // another one.
      buttonTouching = (int)i;
      leftButtonTouching = false;
    }
    bool mine = buttonTouching == (int)i;
    // Stays set when the finger slides back, so a hold that was broken off resumes only with a new
    // press.
    if (mine && !inside) leftButtonTouching = true;
    b.down = inside && lmb && mine && !leftButtonTouching;
    // True just on the frame the finger lands. Undo and redo use b.down instead and last as long
    // as the hold, while reset, ok, leave and links act once.
    bool tapped = inside && lmbPressed && mine;
    switch (b.type) {
      case TC::ButtonType::Undo:
        if (b.down) undo = true;
        break;
      case TC::ButtonType::Redo:
        if (b.down) redo = true;
        break;
      case TC::ButtonType::Reset:
        if (tapped) restartPressed = true;
        break;
      case TC::ButtonType::Ok:
        if (tapped) confirmPressed = true;
        break;
      case TC::ButtonType::Leave:
        if (tapped && !leftButtonTouching) escapePressed = true;
        break;
      case TC::ButtonType::Text:
        if (tapped && !leftButtonTouching) PauseMenu::OpenLink(TC::LinkKey(b.textButtonType));
        break;
      default: break;
    }
  }

  // Swipes: a finger that did not start on a button moves like a held direction key.
  if (!pointerIsFinger || !lmb || buttonTouching != -1) return;
  if (lmbPressed) {
    touchOrigin = {mouseX, py};
    swipeDX = swipeDY = 0;
    return;
  }
  float dx = mouseX - touchOrigin.x, dy = py - touchOrigin.y;
  // A fifteenth of the shorter side, in whole pixels: 1080 gives 72, and 1000 gives 66.
  int threshold = (int)std::min(W, H) / 15;
  if (dx * dx + dy * dy > (float)threshold * (float)threshold) {
    swipeDX = swipeDY = 0;
    // The longer axis alone counts, so a swipe is not diagonal; equal lengths go to the vertical.
    if (std::fabs(dx) > std::fabs(dy))
      swipeDX = dx > 0 ? 1.0f : -1.0f;
    else
      swipeDY = dy > 0 ? 1.0f : -1.0f;
    // Restarting from here lets the finger turn without lifting: another stretch beyond the
    // threshold sets a new direction. Until then the old one stays held, even if the finger rests.
    touchOrigin = {mouseX, py};
  }
  if (swipeDX > 0) {
    right = true;
    // The pressed flag is raised only if the direction was not already down, so a lasting swipe
    // does not count as a new press each frame.
    if (!wasRight) rightPressed = true;
  } else if (swipeDX < 0) {
    left = true;
    if (!wasLeft) leftPressed = true;
  }
  // Positive is down here, because py grows from the top.
  if (swipeDY > 0) {
    down = true;
    if (!wasDown) downPressed = true;
  } else if (swipeDY < 0) {
    up = true;
    if (!wasUp) upPressed = true;
  }
}
