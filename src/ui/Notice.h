#pragma once
// Short messages over the picture for a few seconds, whatever the game is doing: progress
// that could not be saved, a user folder another copy of the game is using, a level file
// that did not reload. Each is also logged once as a warning by whoever shows it.

#include <string>
#include <vector>

struct Notice {
  static constexpr float defaultSeconds = 6;
  static constexpr size_t maxShown = 3;  // the newest ones; older ones give way

  // Shows the text of `key` in the player's language (looked up as it is drawn, so a
  // language chosen later applies), with `detail` (file names, the system's reason; not
  // translated) on the line below it. The same message shown again restarts its time
  // rather than piling up.
  static void Show(const std::string& key, const std::string& detail, float seconds = defaultSeconds);
  // The messages on screen now as they are drawn, oldest first.
  static std::vector<std::string> Visible();
  static void Clear();
  // Paints the messages along the bottom of the screen (render pass, over the menus).
  static void Draw();
};
