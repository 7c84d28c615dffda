#pragma once
// On-screen buttons and swipes for touch screens.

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

  static void ReloadButtonsDemoEndScreen();
};
