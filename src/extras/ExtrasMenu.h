#pragma once
// The pause menu's pages of break and show mode: their rows and what each row does.

#include <string>
#include <vector>

struct ExtrasMenu {
  // The rows of the current page when it is one of ours (left alone otherwise).
  static void OptionNames(std::vector<std::string>& rows);
  // One frame of our pages: navigation, the music choice as the cursor moves, confirm and
  // escape. False when the current page is not one of ours.
  static bool Update();
  // Confirm on a row of our pages.
  static void Activate(const std::string& row);
  // Escape on our pages: the music list goes back to the break page; the break and show
  // pages close the menu back into their mode.
  static void Return();
  // Draws our pages over the scene; false when the current page is not one of ours.
  static bool Draw();
  // The label of a row of our pages, in the current language.
  static std::string Label(const std::string& row);
  // "Credits" in the pause menu's extras.
  static void StartCredits();
};
