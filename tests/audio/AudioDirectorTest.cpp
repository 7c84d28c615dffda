// The audio director: the music it chooses, the parameters it steers, the sounds a move
// makes, the bus volumes, and the scores the music is read from.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../movement/TestWorld.h"
#include "audio/AudioDirector.h"
#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "audio/Score.h"
#include "extras/Break.h"
#include "ui/PauseMenu.h"
#include "ui/SaveFile.h"

using namespace tw;

namespace {

// A quiet session in a puzzle-free state the tests then change.
void Fresh() {
  // The values set below are static and outlive a test, so each one a music case may change is put
  // back here. The puzzle table is not among them: tests that write musicArea or hard handle those
  // entries themselves.
  Begin();
  World::currentLevelName = "hub";
  World::State = World::WS::Playing;
  Draw::CameraMode = Draw::CM::Synced;
  Draw::TitleStuck = false;
  SaveFile::Current.hasRecentArea = true;
  SaveFile::Current.RecentArea = "Area_Intro";
  SaveFile::Current.RandomizeMusic = false;
  // -1 means no piece has been drawn. The row with the random switch on but no draw relies on it
  // to fall through to the recent area.
  World::randomMusic = -1;
  World::customLevelMusic = -1;
  World::EndZoom = false;
  World::WentToInfZone = false;
  World::PlayerOutside = false;
  World::QuitFadeOut = false;
  World::QuitFadeOutT = 0;
  Break::leaving = false;
  Break::breakMusic = 0;
  PauseMenu::Menu = PauseMenu::MenuType::Pause;
  Prefs::MusicVolume = 100;
  Prefs::SoundVolume = 100;
}

// The member pointer picks which parameter id to take from the current area's entry, and the value
// is then read from the playing area instance. currentArea is used as an index unchecked, so call
// this only after an Update that chose an area, not while it is -1.
float AreaParam(int AudioDirector::AreaParams::*field) {
  const auto& a = AudioDirector::areaParams[AudioDirector::currentArea];
  return AudioEvents::GetParameter(AudioDirector::Area, a.*field);
}

// Paths come out in the order the sounds were started. Tests call AudioEvents::ClearRecord just
// before the move they examine, so that index 0 is that move's first sound.
std::vector<std::string> StartedPaths() {
  std::vector<std::string> out;
  for (const auto& s : AudioEvents::started) out.push_back(s.path);
  return out;
}

// A missing parameter gives NAN, which equals nothing, so a float comparison fails instead of
// mistaking "not sent" for 0. The index i is not checked; callers first assert that enough sounds
// were started.
float StartedParam(size_t i, const std::string& name) {
  for (const auto& p : AudioEvents::started[i].params)
    if (p.first == name) return p.second;
  return NAN;
}

// One row of the music table. setup is a plain function pointer, so its lambda cannot capture
// anything and has to work through the global state. A music of -1 means that no area music is
// chosen.
struct MusicCase {
  const char* what;
  void (*setup)();
  int music;
};

class MusicChoice : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicChoice, PicksTheAreaMusic) {
  // Fresh has to run before setup, since it would otherwise overwrite what the row changes. A
  // single Update must then be enough to reach the expected choice.
  Fresh();
  GetParam().setup();
  AudioDirector::Update();
  EXPECT_EQ(AudioDirector::currentArea, GetParam().music) << GetParam().what;
  if (GetParam().music >= 0) {
    EXPECT_TRUE(AudioEvents::IsPlaying(AudioDirector::Area));
  }
}

// A puzzle of the shipped data whose music area the test sets.
void InPuzzleWithMusicArea(int area) {
  // The same name is used for the table entry and the current level, so the director finds this
  // area when it looks up the level being played.
  Hub::puzzleData["first_puzzle"].musicArea = area;
  World::currentLevelName = "first_puzzle";
}

// Together the rows fix the order of precedence: a row often sets a lower-ranked source as well,
// so that the expected number can come only from the one that should win. Fresh leaves the recent
// area at the intro, so 0 is also the result when nothing else applies.
INSTANTIATE_TEST_SUITE_P(
    Table, MusicChoice,
    ::testing::Values(
        MusicCase{"recent area", [] { SaveFile::Current.RecentArea = "Area_Eat"; }, 3},
        MusicCase{"no recent area is the intro", [] { SaveFile::Current.hasRecentArea = false; }, 0},
        MusicCase{"shared area entry", [] { SaveFile::Current.RecentArea = "Area_Challenge"; }, 18},
        MusicCase{"unknown area", [] { SaveFile::Current.RecentArea = "Area_Nowhere"; }, -1},
        MusicCase{"puzzle music area wins over the recent area",
                  [] {
                    SaveFile::Current.RecentArea = "Area_Wall";
                    InPuzzleWithMusicArea(3);
                  },
                  3},
        MusicCase{"music area beyond the list", [] { InPuzzleWithMusicArea(40); }, -1},
        MusicCase{"title",
                  [] {
                    // The recent area alone would give 3, as in the first row, so the expected 0
                    // shows that the title overrides it.
                    SaveFile::Current.RecentArea = "Area_Eat";
                    Draw::CameraMode = Draw::CM::Title;
                    Draw::TitleStuck = true;
                  },
                  0},
        MusicCase{"first-run language screen",
                  [] {
                    // The paused state alone does not silence the area: with the ordinary pause
                    // menu the area's parameters are still in use, as MusicParametersFollowTheGame
                    // checks. It is this menu that makes the result -1.
                    World::State = World::WS::Paused;
                    PauseMenu::Menu = PauseMenu::MenuType::LanguageStartup;
                  },
                  -1},
        MusicCase{"credits", [] { World::State = World::WS::Credits; }, -1},
        MusicCase{"end zoom plays the credits", [] { World::EndZoom = true; }, -1},
        MusicCase{"custom level header", [] {
                    // The header's 7 replaces the recent area. The next row keeps customLevelMusic
                    // at -1 and expects silence, so a custom level does not fall back to the
                    // recent area's 0.
                    World::currentLevelName = "custom_level";
                    World::customLevelMusic = 7;
                  }, 7},
        MusicCase{"custom level without music", [] { World::currentLevelName = "custom_level"; }, -1},
        MusicCase{"random music",
                  [] {
                    // Both the switch and a drawn piece are needed. The puzzle's own area 3 is set
                    // too, to show that the drawn 11 beats it.
                    SaveFile::Current.RandomizeMusic = true;
                    World::randomMusic = 11;
                    InPuzzleWithMusicArea(3);
                  },
                  11},
        MusicCase{"random switch without a draw", [] { SaveFile::Current.RandomizeMusic = true; }, 0},
        MusicCase{"break",
                  [] {
                    World::State = World::WS::Break;
                    Break::breakMusic = 14;
                  },
                  14},
        MusicCase{"leaving break",
                  [] {
                    // breakMusic still holds 14 here, so the 0 shows that leaving takes effect
                    // before the state has changed from Break.
                    World::State = World::WS::Break;
                    Break::leaving = true;
                    Break::breakMusic = 14;
                  },
                  0}));

TEST(AudioDirector, UnknownAreaWarnsOnceAndStaysSilent) {
  Fresh();
  SaveFile::Current.RecentArea = "Area_Nowhere";
  // Five updates see the same unknown area. A warning on each of them would make the count below 5
  // instead of 1.
  for (int i = 0; i < 5; ++i) AudioDirector::Update();
  EXPECT_EQ(AudioDirector::currentArea, -1);
  EXPECT_EQ(Log::Count("area index was -1", 1), 1);
  // Rows of the music table write 3 or 40 to this entry; -1 points at no area, so a later test in
  // this puzzle does not pick up such a value.
  Hub::puzzleData["first_puzzle"].musicArea = -1;
}

TEST(AudioDirector, MusicParametersFollowTheGame) {
  Fresh();
  AudioDirector::Update();
  // This must be an assert: AreaParam indexes with currentArea, and Area0Title is read from the
  // instance playing now, which has to be area 0.
  ASSERT_EQ(AudioDirector::currentArea, 0);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::InPuzzle), 0.05f) << "the hub keeps the puzzle layer down";
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::Paused), 0.0f);
  EXPECT_FLOAT_EQ(AudioEvents::GetParameter(AudioDirector::Area, AudioDirector::Area0Title), 0.0f);

  World::PlayerOutside = true;
  World::WentToInfZone = true;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::PlayerOutside), 1.0f);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::InTheVoid), 1.0f);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::Paused), 1.0f) << "the void muffles the music";
  // Both flags are cleared so that the later Paused value of 1 can come only from the pause menu,
  // not from the void.
  World::PlayerOutside = World::WentToInfZone = false;

  // Inside a puzzle the whole arrangement plays; a challenge puzzle changes its colour.
  World::currentLevelName = "first_puzzle";
  Hub::puzzleData["first_puzzle"].hard = 1;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::InPuzzle), 1.0f);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::ChallengePuzzle), 1.0f);
  Hub::puzzleData["first_puzzle"].hard = 0;

  // Opening the pause menu starts the pause music and muffles the puzzle's.
  World::State = World::WS::Paused;
  AudioDirector::Update();
  EXPECT_TRUE(AudioDirector::pause);
  EXPECT_TRUE(AudioEvents::IsPlaying(AudioDirector::Pause));
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::Paused), 1.0f);
  EXPECT_FLOAT_EQ(AudioEvents::GetParameter(AudioDirector::PauseSnapshot, AudioDirector::PauseSnapshotPaused), 1.0f);
  // The instance id is copied before the menu closes, so the check afterwards asks about the
  // instance that was playing, whatever the director's field holds by then.
  uint32_t pauseMusic = AudioDirector::Pause;
  World::State = World::WS::Playing;
  AudioDirector::Update();
  EXPECT_FALSE(AudioDirector::pause);
  EXPECT_FALSE(AudioEvents::IsPlaying(pauseMusic)) << "closing the menu stops the pause music";
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::Paused), 0.0f);

  // The title: the intro with its title layer, and the full arrangement.
  World::currentLevelName = "hub";
  // The level is the hub again, which gave 0.05 for InPuzzle at the start of this test. The 1.0
  // expected below therefore comes from the title.
  Draw::CameraMode = Draw::CM::Title;
  Draw::TitleStuck = true;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AudioEvents::GetParameter(AudioDirector::Area, AudioDirector::Area0Title), 1.0f);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::InPuzzle), 1.0f);
  World::State = World::WS::Paused;
  AudioDirector::Update();
  EXPECT_FALSE(AudioDirector::pause) << "no pause music over the title";

  // The challenge area of the hub counts as a puzzle, unless the title shows.
  Draw::CameraMode = Draw::CM::Synced;
  // The title has to be off first, because it would choose the intro whatever the recent area is.
  // With the level still "hub", the full InPuzzle value then comes from the challenge area alone.
  Draw::TitleStuck = false;
  World::State = World::WS::Playing;
  SaveFile::Current.RecentArea = "Area_Challenge";
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::InPuzzle), 1.0f);
  EXPECT_FLOAT_EQ(AreaParam(&AudioDirector::AreaParams::ChallengePuzzle), 1.0f);

  // Undoing turns the global "Reverse" on.
  World::AudioUndoMode = true;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AudioEvents::GlobalParameter("Reverse"), 1.0f);
  // Fresh does not set this flag, so it is cleared here, and the next Update must carry the change
  // to the global parameter.
  World::AudioUndoMode = false;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AudioEvents::GlobalParameter("Reverse"), 0.0f);
}

TEST(AudioDirector, BusVolumesFollowThePreferencesAndTheQuitFade) {
  Fresh();
  // A bus gain is the square of the preference as a fraction: 50 gives 0.5 * 0.5 = 0.25, and 80
  // gives 0.8 * 0.8 = 0.64.
  Prefs::MusicVolume = 50;
  Prefs::SoundVolume = 80;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AudioEvents::BusVolume(AudioDirector::Music), 0.25f);
  EXPECT_NEAR(AudioEvents::BusVolume(AudioDirector::SFX), 0.64f, 1e-6);

  // Halfway through the quit fade the music is at half its scale, the effects untouched.
  Prefs::MusicVolume = 100;
  World::QuitFadeOut = true;
  // Half the fade leaves a scale of 0.5, which is squared like a preference and gives 0.25.
  World::QuitFadeOutT = World::QuitFadeOutLength * 0.5f;
  AudioDirector::Update();
  EXPECT_NEAR(AudioEvents::BusVolume(AudioDirector::Music), 0.25f, 1e-6);
  EXPECT_NEAR(AudioEvents::BusVolume(AudioDirector::SFX), 0.64f, 1e-6);
  // The low preference still caps the fade; past its end the music is silent.
  Prefs::MusicVolume = 30;
  // The fade leaves 0.8 and the preference allows 0.3. The smaller one is squared, giving 0.09;
  // multiplying the two first would give 0.24 squared, about 0.058.
  World::QuitFadeOutT = World::QuitFadeOutLength * 0.2f;
  AudioDirector::Update();
  EXPECT_NEAR(AudioEvents::BusVolume(AudioDirector::Music), 0.09f, 1e-6);
  // Past the end the remaining scale would be -0.1, whose square is 0.01, so an exact 0 shows that
  // it is clamped before squaring.
  World::QuitFadeOutT = World::QuitFadeOutLength * 1.1f;
  AudioDirector::Update();
  EXPECT_FLOAT_EQ(AudioEvents::BusVolume(AudioDirector::Music), 0.0f);
  // Fresh only sets fields; the Update after it carries them to the buses, so the music bus is not
  // left silent for the next test.
  Fresh();
  AudioDirector::Update();
}

// Two boxes in a row, pushed into a box that is against a wall: the second box enters it.
TEST(AudioDirector, PushIntoABoxPlaysEnterThenMoveAndItsUndoRemembersThePush) {
  Begin();
  // The row is player, solid, solid, box, wall, empty. The wall keeps the box from moving, so on
  // "R" the solid at 2 goes inside it, the solid at 1 moves to 2 and the player to 1.
  Level* r = Root(6, 1);
  Player(Wall(r, 0, 0));
  Solid(r, 1, 0);
  Solid(r, 2, 0);
  Box(r, 3, 0, NewLevel(3, 3));
  Wall(r, 4, 0);
  Finish();
  AudioEvents::ClearRecord();
  Play("R");
  auto paths = StartedPaths();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[0], "event:/SFX/Enter");
  EXPECT_FLOAT_EQ(StartedParam(0, "DepthChange"), 1.0f);
  EXPECT_FLOAT_EQ(StartedParam(0, "Length"), 0.4f);
  EXPECT_FLOAT_EQ(StartedParam(0, "InfinityEnter"), 0.0f);
  EXPECT_EQ(paths[1], "event:/SFX/Move");
  EXPECT_FLOAT_EQ(StartedParam(1, "Push"), 1.0f);
  // The push is stored with the undo entry, which is how the undo below can play its sound with
  // Push at 1.
  EXPECT_TRUE(UndoManager::past.back().PushSound);

  AudioEvents::ClearRecord();
  Play("z");
  paths = StartedPaths();
  // Other sounds may start before the undo's, so it is searched for by name. If it is absent, undo
  // ends equal to the size and the assert stops the test before the index is used.
  size_t undo = 0;
  while (undo < paths.size() && paths[undo] != "event:/SFX/Undo") ++undo;
  ASSERT_LT(undo, paths.size());
  EXPECT_FLOAT_EQ(StartedParam(undo, "Push"), 1.0f);

  // Walking out of a box sounds higher: an exit is an Enter with depth -1.
  Begin();
  // The inner level is a single cell, so one step right takes the player straight out to cell 2 of
  // the outer row.
  Level* outer = Root(3, 1);
  Level* inner = NewLevel(1, 1);
  Box(outer, 1, 0, inner);
  Player(Wall(inner, 0, 0));
  Finish();
  AudioEvents::ClearRecord();
  Play("R");
  paths = StartedPaths();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[0], "event:/SFX/Enter");
  EXPECT_FLOAT_EQ(StartedParam(0, "DepthChange"), -1.0f);
  EXPECT_EQ(paths[1], "event:/SFX/Move");
  EXPECT_FLOAT_EQ(StartedParam(1, "Push"), 0.0f);

  // A plain step pushes nothing; a walk into the wall bumps.
  Begin();
  Level* r2 = Root(3, 1);
  Player(Wall(r2, 1, 0));
  Wall(r2, 2, 0);
  Finish();
  AudioEvents::ClearRecord();
  // The player starts at cell 1: L goes to 0, the first R returns to 1, and the second R meets the
  // wall at 2.
  Play("LRR");
  paths = StartedPaths();
  ASSERT_GE(paths.size(), 3u);
  EXPECT_EQ(paths[0], "event:/SFX/Move");
  EXPECT_FLOAT_EQ(StartedParam(0, "Push"), 0.0f);
  EXPECT_EQ(paths[1], "event:/SFX/Move");
  EXPECT_EQ(paths[2], "event:/SFX/Bump");
}

TEST(AudioDirector, OneShotsAreReleasedAndMusicInstancesDoNotPileUp) {
  Fresh();
  int before = AudioEvents::LiveInstances();
  for (int i = 0; i < 200; ++i) AudioDirector::PlayUndo(i % 2 == 0);
  EXPECT_EQ(AudioEvents::LiveInstances(), before);
  for (int i = 0; i < 10; ++i) {
    // Even turns pause and odd ones play, so the loop opens the menu five times and ends on i = 9
    // with it closed. Pause music that was not released would add an instance at each opening.
    World::State = i % 2 ? World::WS::Playing : World::WS::Paused;
    AudioDirector::Update();
  }
  // The area music, the two snapshots; the pause music was stopped and released.
  EXPECT_EQ(AudioEvents::LiveInstances(), before + 1);
}

// ---------------------------------------------------------------- scores

TEST(Scores, EveryMusicEventHasAShippedScoreOfAtLeastAMinute) {
  Begin();
  int music = 0;
  for (int e = 0; e < AudioEvents::EventCount(); ++e) {
    if (AudioEvents::Info(e).kind != AudioEvents::Kind::Music) continue;
    ++music;
    ASSERT_TRUE(AudioEvents::scoreLoaded[e]) << AudioEvents::Info(e).scoreFile;
    const Score& s = AudioEvents::scores[e];
    EXPECT_GE(s.LoopSeconds(), 60.0) << s.name;
    EXPECT_GT(s.notes.size(), 200u) << s.name;
    // A beat equal to the loop length is allowed, since the list also holds entries with velocity
    // 0, and a note may end exactly where the loop does.
    for (const auto& n : s.notes) ASSERT_LE(n.beat, s.LoopBeats()) << s.name;
    // Every area piece answers the game: a fuller arrangement in puzzles, colours for
    // standing outside and for challenges, and the intro marks the title.
    if (e < 20) {
      auto has = [&](Score::Layer layer) {
        for (const auto& p : s.parts)
          if (p.layer == layer) return true;
        return false;
      };
      EXPECT_TRUE(has(Score::Layer::Puzzle)) << s.name;
      EXPECT_TRUE(has(Score::Layer::Outside)) << s.name;
      EXPECT_TRUE(has(Score::Layer::Challenge)) << s.name;
      EXPECT_EQ(has(Score::Layer::Title), e == 0) << s.name;
    }
  }
  // The checks above run only for music events, so without this count the test would also pass if
  // none were found.
  EXPECT_EQ(music, 22);
  EXPECT_FALSE(Log::Contains("audio:", 2));
}

TEST(Scores, TheFormat) {
  const char* text = R"(# a test
tempo 120
meter 4
chords C | G/B Am
part pad program 89 layer puzzle style pad
part lead program 73 octave 5
mel lead 1 : c5 - e5 . | g5 - - - | a5
)";
  Score s;
  std::string error;
  ASSERT_TRUE(Score::Parse(text, "t.txt", s, error)) << error;
  // Each chord fills one bar and the '|' between chords adds none, so C, G/B and Am make 3 bars.
  // At 120 beats a minute a bar of 4 beats lasts 2 seconds, hence the 6 seconds.
  EXPECT_EQ(s.bars, 3);
  EXPECT_DOUBLE_EQ(s.LoopSeconds(), 6.0);
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].layer, Score::Layer::Puzzle);
  // The lead: c5 for two beats, e5 one, rest, g5 a whole bar, a5 the last bar.
  std::vector<std::pair<double, int>> leadOn;
  // Entries with velocity 0 are skipped, leaving only note starts. A '-' lengthens the note before
  // it without a new start, so the melody's eight steps give four entries, with bars starting at
  // beats 0, 4 and 8.
  for (const auto& n : s.notes)
    if (n.channel == s.parts[1].channel && n.velocity) leadOn.push_back({n.beat, n.key});
  ASSERT_EQ(leadOn.size(), 4u);
  EXPECT_EQ(leadOn[0], (std::pair<double, int>{0.0, 72}));
  EXPECT_EQ(leadOn[1], (std::pair<double, int>{2.0, 76}));
  EXPECT_EQ(leadOn[2], (std::pair<double, int>{4.0, 79}));
  EXPECT_EQ(leadOn[3], (std::pair<double, int>{8.0, 81}));
  // The pad holds G/B's three tones for bar 2, in the part's octave.
  int padInBar2 = 0;
  for (const auto& n : s.notes)
    if (n.channel == s.parts[0].channel && n.velocity && n.beat == 4.0) ++padInBar2;
  EXPECT_EQ(padInBar2, 3);
}

TEST(Scores, MalformedScoresNameTheFileAndLine) {
  struct Bad {
    const char* text;
    const char* error;
  } cases[] = {
      {"tempo fast\n", "m.txt:1: tempo needs"},
      {"chords C\nchords Hm\n", "m.txt:2: unknown chord 'Hm'"},
      {"chords C\npart a program 200\n", "m.txt:2: program must be"},
      {"chords C\npart a program 1 layer sideways\n", "m.txt:2: bad value 'sideways'"},
      {"chords C\npart a program 1\nmel a 1 : c5 | d5\n", "m.txt:3: bar 2 is past the end"},
      {"chords C\npart a program 1\nmel a 1 : - c5\n", "m.txt:3: '-' in bar 1 holds no note"},
      {"chords C\npart a program 1\nmel b 1 : c5\n", "m.txt:3: no part named 'b'"},
      {"chords C\npart a program 1 style arp:1x\n", "m.txt:2: unknown pattern step 'x'"},
      {"part a program 1\n", "m.txt:0: no chords"},
      {"chords C\nvolume 3\n", "m.txt:2: unknown line 'volume'"},
  };
  for (const auto& c : cases) {
    Score s;
    std::string error;
    EXPECT_FALSE(Score::Parse(c.text, "m.txt", s, error)) << c.text;
    // rfind with position 0 tests for a prefix, so the rest of the message may change freely.
    // Lines count from 1; the 0 in the "no chords" case stands for the text as a whole.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(Scores, ABrokenPieceIsLeftOutAndTheGameGoesOn) {
  Begin();
  const int event = AudioEvents::GetEvent("event:/Music/Area_05_Center");
  Log::Clear();
  // The two chords make bar 2 valid, so the unreadable note is the only error. It is on the fourth
  // line, which the log has to name.
  EXPECT_FALSE(AudioEvents::LoadScore(event, "tempo 90\nchords C D\npart p program 1\nmel p 1 : c5 | q9\n"));
  EXPECT_TRUE(Log::Contains("music/Area_05_Center.txt:4: bad note 'q9' in bar 2", 2));
  // The mixer plays the music event as silence; the effects still sound.
  Mixer::Start(false, false);
  AudioCommand start;
  start.op = AudioCommand::Op::Start;
  start.event = (int16_t)event;
  start.instance = 999999;
  ASSERT_TRUE(Mixer::Push(start));
  AudioCommand bump;
  bump.op = AudioCommand::Op::Start;
  bump.event = (int16_t)AudioEvents::GetEvent("event:/SFX/Bump");
  bump.instance = 1000000;
  ASSERT_TRUE(Mixer::Push(bump));
  // Two floats per frame, for left and right.
  std::vector<float> out(2 * 4800);
  Mixer::Render(out.data(), 4800);
  // The music event has no score to play, so the level heard here has to come from the bump.
  EXPECT_GT(Mixer::PeakLastRender(), 0.01f);
  EXPECT_LT(Mixer::PeakLastRender(), 1.0f);
  Mixer::Stop();
  // The shipped piece comes back for the other tests.
  std::string text;
  // Scores are shared by all tests, and EveryMusicEventHasAShippedScoreOfAtLeastAMinute needs this
  // one loaded.
  ASSERT_TRUE(Files::ReadResource(AudioEvents::Info(event).scoreFile, text));
  EXPECT_TRUE(AudioEvents::LoadScore(event, text));
}

// The effects alone (no soundfont needed): loud enough to hear, never clipping, and a
// hundred undos in a row stay at a steady level.
TEST(Mixer, EffectsSoundAndAHundredUndosStayCalm) {
  Begin();
  Mixer::Start(false, false);
  const int undo = AudioEvents::GetEvent("event:/SFX/Undo");
  std::vector<float> out(2 * 800);
  float loudest = 0;
  for (int i = 0; i < 100; ++i) {
    AudioCommand c;
    c.op = AudioCommand::Op::Start;
    c.event = (int16_t)undo;
    // Each start gets its own instance id, from 5000 to 5099, so the undos count as separate
    // sounds and may overlap.
    c.instance = 5000 + i;
    c.params[0] = (float)(i % 2);
    ASSERT_TRUE(Mixer::Push(c));
    for (int f = 0; f < 5; ++f) {  // a turn every five frames, the held undo's quickest pace
      Mixer::Render(out.data(), 800);
      loudest = std::max(loudest, Mixer::PeakLastRender());
    }
    // If voices were not given back when their sound ends, a hundred undos would pass this limit
    // long before the loop is over.
    EXPECT_LE(Mixer::ActiveVoices(), 12);
  }
  EXPECT_GT(loudest, 0.02f);
  EXPECT_LT(loudest, 0.5f);
  // 60 renders of 800 frames with no new commands let the last sounds run out. The peak checked
  // below covers only the final render, not the fading before it.
  for (int f = 0; f < 60; ++f) Mixer::Render(out.data(), 800);
  EXPECT_EQ(Mixer::ActiveVoices(), 0);
  EXPECT_LT(Mixer::PeakLastRender(), 1e-3f) << "silence once the sounds are over";
  Mixer::Stop();
}

}  // namespace
