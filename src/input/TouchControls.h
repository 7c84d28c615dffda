#pragma once
// On-screen buttons and swipes for touch screens: undo, redo, restart and leave while
// playing, OK in the pause menu, and four link buttons on the demo-end screen. The first
// finger arrives as the pointer (Controls); this lays the buttons out, hit-tests the pointer
// and turns presses and swipes into the flags keys set. A key or pad action clears them;
// the next touch brings them back.

#include <string>
#include <vector>

struct TouchControls {
  enum class ButtonType { Undo = 0, Redo, Reset, Leave, MoveUp, MoveRight, MoveDown, MoveLeft, Ok, Text };
  enum class TextButtonType { Wishlist = 0, MailingList, Developer, Composer };
  struct Button {
    ButtonType type = ButtonType::Undo;
    bool hover = false, down = false;
    std::string text;
    TextButtonType textButtonType = TextButtonType::Wishlist;
  };

  static std::vector<Button> buttons;
  static float DemoEndAnimT;
  // Fractions of the shorter screen side.
  static constexpr float buttonSize = 0.22f, buttonSpacing = 0.03f;

  // The standard set: Undo, Redo, Reset, Leave, Ok.
  static void ClearAndReloadButtons();
  // The demo-end set: four link buttons.
  static void ReloadButtonsDemoEndScreen();
  static bool IsMoveType(ButtonType type);
  // The button's rectangle in screen pixels (top-left origin, y down); a hidden button
  // lies far to the right of the screen.
  static void GetButtonBounds(const Button& b, float& x, float& y, float& w, float& h);
  // The key of the link (in the shipped links setting) a text button opens.
  static const char* LinkKey(TextButtonType type);
  // The textures of a button, plain and pressed (0 for text buttons).
  static int Texture(ButtonType type, bool pressed);
  // Whether the pointer is over any visible button (a tap there is not a tap on the level).
  static bool PointerOverButton(float x, float yTopDown);
};
