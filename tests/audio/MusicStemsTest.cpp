// Music from prerendered layers (the browser build's music): the layers follow the piece's
// parameters with the synthesizer's glide and level law, start where the piece is and loop;
// and the layer solo that renders them leaves every other layer out.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../movement/TestWorld.h"
#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "audio/MusicStems.h"
#include "platform/Files.h"

using namespace tw;

namespace {

constexpr float kPi = 3.14159265f;

// A loop held in memory; remembers where it was sought to.
struct Loop : Mixer::StemReader {
  std::vector<int16_t> pcm;
  size_t at = 0;
  std::vector<size_t>* seeks = nullptr;
  Loop(size_t frames, float hz, float amplitude) : pcm(frames * 2) {
    for (size_t i = 0; i < frames; ++i)
      pcm[2 * i] = pcm[2 * i + 1] = (int16_t)std::lround(amplitude * 32767 * std::sin(2 * kPi * hz * i / Mixer::sampleRate));
  }
  void Seek(size_t frame) override {
    at = std::min(frame, pcm.size() / 2);
    if (seeks) seeks->push_back(frame);
  }
  int Read(int16_t* out, int frames) override {
    int n = (int)std::min<size_t>(frames, pcm.size() / 2 - at);
    std::copy(pcm.begin() + 2 * at, pcm.begin() + 2 * (at + n), out);
    at += n;
    return n;
  }
};

const char* kTwoLayers = "tempo 60\nmeter 4\nchords C\npart a program 0\npart p program 0 layer puzzle\nmel p 1 : c5 e5 g5 c6\n";

struct Piece {
  int event = AudioEvents::GetEvent("event:/Music/Area_05_Center");
  Piece() { EXPECT_TRUE(AudioEvents::LoadScore(event, kTwoLayers)); }
  ~Piece() {
    std::string text;
    EXPECT_TRUE(Files::ReadResource(AudioEvents::Info(event).scoreFile, text));
    EXPECT_TRUE(AudioEvents::LoadScore(event, text));
  }
};

AudioCommand Command(AudioCommand::Op op, int event, uint32_t instance) {
  AudioCommand c;
  c.op = op;
  c.event = (int16_t)event;
  c.instance = instance;
  return c;
}

// The music's loudest sample over `seconds`, rendered in frames of 1/60 s; the peak of the
// last frame only when `last`.
float Play(double seconds, bool last = false) {
  std::vector<float> out(2 * 800);
  float peak = 0;
  for (int i = 0; i < (int)std::lround(seconds * 60); ++i) {
    Mixer::Render(out.data(), 800);
    peak = last ? Mixer::MusicPeakLastRender() : std::max(peak, Mixer::MusicPeakLastRender());
  }
  return peak;
}

TEST(MusicStems, LayersFollowTheirParameterWithTheSynthesizersGlide) {
  Begin();
  Piece piece;
  Mixer::Start(false, false);
  std::vector<Mixer::Stem> set(2);
  set[0].layer = Score::Layer::Always;
  set[0].reader = std::make_unique<Loop>(4 * 48000, 440.0f, 0.0f);
  set[1].layer = Score::Layer::Puzzle;
  set[1].reader = std::make_unique<Loop>(4 * 48000, 1000.0f, 0.5f);
  Mixer::SetStems(piece.event, std::move(set));
  ASSERT_TRUE(Mixer::HasStems(piece.event));
  ASSERT_TRUE(Mixer::Push(Command(AudioCommand::Op::Start, piece.event, 77)));
  EXPECT_LT(Play(1), 1e-3f) << "outside a puzzle its layer is silent";
  AudioCommand inPuzzle = Command(AudioCommand::Op::SetParam, piece.event, 77);
  inPuzzle.index = 0;
  inPuzzle.value = 1;
  ASSERT_TRUE(Mixer::Push(inPuzzle));
  // Half way through the half-second glide: expression 0.5 is a quarter of the level.
  EXPECT_NEAR(Play(0.25, true), 0.125f, 0.02f);
  EXPECT_NEAR(Play(0.5, true), 0.5f, 0.02f);
  // Several loops later it still plays at full level.
  EXPECT_NEAR(Play(9, true), 0.5f, 0.02f);
  ASSERT_TRUE(Mixer::Push(Command(AudioCommand::Op::Stop, piece.event, 77)));
  Play(0.5);
  EXPECT_FALSE(Mixer::MusicPlaying(piece.event));
  EXPECT_LT(Play(0.1), 1e-4f);
  Mixer::Stop();
  EXPECT_FALSE(Mixer::HasStems(piece.event));
}

TEST(MusicStems, LayersArrivingLateStartWhereThePieceIsAndLoop) {
  Begin();
  Piece piece;
  Mixer::Start(false, false);
  ASSERT_TRUE(Mixer::Push(Command(AudioCommand::Op::Start, piece.event, 78)));
  Play(1.5);
  EXPECT_TRUE(Mixer::MusicPlaying(piece.event));
  std::vector<size_t> seeks;
  std::vector<Mixer::Stem> set(1);
  auto loop = std::make_unique<Loop>(4 * 48000, 1000.0f, 0.5f);
  loop->seeks = &seeks;
  set[0].reader = std::move(loop);
  Mixer::SetStems(piece.event, std::move(set));
  EXPECT_GT(Play(0.1), 0.3f);
  ASSERT_FALSE(seeks.empty());
  EXPECT_NEAR((double)seeks[0], 1.5 * 48000, 1000);
  // Past the end of the 4 s loop it starts again from its beginning, without a gap.
  float quietest = 1;
  for (int i = 0; i < 240; ++i) quietest = std::min(quietest, Play(1.0 / 60));
  EXPECT_GT(quietest, 0.3f);
  ASSERT_EQ(seeks.size(), 2u);
  EXPECT_EQ(seeks[1], 0u);
  Mixer::Stop();
}

TEST(MusicStems, ALayerRendersAloneAndOneLoopLong) {
  Begin();
  Piece piece;
  Mixer::Start(true, false);
  if (!Mixer::InstrumentsReady()) {
    Mixer::Stop();
    GTEST_SKIP() << "no General MIDI soundfont";
  }
  const Score& score = AudioEvents::scores[piece.event];
  ASSERT_EQ(MusicStems::Layers(score), (std::vector<Score::Layer>{Score::Layer::Always, Score::Layer::Puzzle}));
  EXPECT_EQ(MusicStems::FileName("music/Area_05_Center.txt", Score::Layer::Puzzle), "music/Area_05_Center.puzzle.ogg");
  auto peak = [](const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
  };
  std::vector<float> notes = MusicStems::Render(piece.event, Score::Layer::Puzzle);
  std::vector<float> none = MusicStems::Render(piece.event, Score::Layer::Always);
  EXPECT_EQ(notes.size(), 2u * 4 * 48000);
  EXPECT_EQ(none.size(), notes.size());
  EXPECT_GT(peak(notes), 0.05f) << "the puzzle part's notes at full level";
  EXPECT_LT(peak(none), 1e-3f) << "the part with no notes, and nothing of the other";
  Mixer::Stop();
}

}  // namespace
