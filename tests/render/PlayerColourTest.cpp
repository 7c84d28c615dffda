// The player is told apart by its colour: in every palette it is pink, and no box of any
// shipped level takes a pink of its own, whichever palette colours it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/LoadLevel.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"
#include "hub/Hub.h"
#include "platform/Files.h"

namespace {

// The player's hue family: pink, around a hue of 0.9, clearly coloured and bright.
constexpr float kPlayerHue = 0.905f;
float HueDistance(float a, float b) {
  float d = std::fabs(a - b);
  d -= std::floor(d);
  return std::min(d, 1 - d);
}
bool PlayerPink(float hue, float sat, float val) { return HueDistance(hue, kPlayerHue) < 0.06f && sat >= 0.35f && val >= 0.6f; }
// A colour a newcomer could take for the player's: a hue near it, coloured enough to read.
bool NearPlayer(float hue, float sat) { return HueDistance(hue, kPlayerHue) < 0.1f && sat >= 0.2f; }

TEST(PlayerColour, EveryPaletteKeepsThePlayerPinkAndEveryOtherColourAway) {
  Log::echo = false;
  ScriptedRun::Begin("");
  ASSERT_GE(Hub::palettes.size(), 10u);
  for (size_t p = 0; p < Hub::palettes.size(); ++p) {
    const Hub::Palette& pal = Hub::palettes[p];
    EXPECT_TRUE(PlayerPink(pal.player.hue, pal.player.sat, pal.player.val))
        << "palette " << p << ": the player is " << pal.player.hue << " " << pal.player.sat << " " << pal.player.val;
    const std::pair<const char*, Hub::HSV> others[] = {
        {"root", pal.root}, {"blue", pal.blue}, {"green", pal.green}, {"orange", pal.orange}, {"teal", pal.teal}};
    for (const auto& [name, c] : others)
      EXPECT_FALSE(NearPlayer(c.hue, c.sat)) << "palette " << p << ": " << name << " " << c.hue << " " << c.sat
                                             << " could be taken for the player";
  }
}

// Every shipped level under every palette (the 8 key goes through them all), and the hub in
// its own colours: players pink, no other box near it.
TEST(PlayerColour, NoBoxOfAShippedLevelLooksLikeThePlayer) {
  Log::echo = false;
  ScriptedRun::Begin("");
  if (Files::dataDir.empty()) Files::LocateDataDir(nullptr);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Files::dataDir + "levels"))
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  ASSERT_GT(names.size(), 50u);
  size_t opened = 0, players = 0;
  for (const std::string& name : names) {
    std::string err;
    if (!ScriptedRun::Open(name, err)) continue;  // fixtures of other tools, not played
    ++opened;
    const bool hub = World::InHub();
    for (size_t p = 0; p < (hub ? 1 : Hub::palettes.size()); ++p) {
      if (!hub) LoadLevel::ApplyPalette((int)p);
      for (const Block* b : World::blocks) {
        // Walls take their room's wall colour; a wall that is a player is the point of its
        // puzzle and keeps it.
        if (!b->SubLevel) continue;
        // The zones built for endless exits hold copies of the level's own boxes.
        if (b->OuterLevel && World::LevelIsInfZone(b->OuterLevel)) continue;
        if (b->IsPlayer) {
          ++players;
          EXPECT_TRUE(PlayerPink(b->hue, b->sat, b->val))
              << name << " palette " << p << ": player " << b->DebugID << " is " << b->hue << " " << b->sat;
        } else if (!b->Possessable) {
          EXPECT_FALSE(NearPlayer(b->hue, b->sat))
              << name << " palette " << p << ": box " << b->DebugID << " (" << b->hue << " " << b->sat << " "
              << b->val << ") looks like the player";
        }
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(opened, names.size() * 9 / 10);
  EXPECT_GT(players, opened);
}

}  // namespace
