#pragma once
// The mixer: plays the event system's instances. Music runs on FluidSynth from our own
// scores; sound effects are synthesized here (oscillators, noise, pitch sweeps and
// envelopes). Render runs on the sound device's thread (or inline offline) and never
// allocates, locks or touches a file; the frame thread hands it commands through a
// single-producer single-consumer ring.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEvents.h"
#include "audio/Score.h"

struct AudioCommand {
  enum class Op : uint8_t { Start, Stop, SetParam, SetGlobal, SetBus };
  Op op = Op::Start;
  int16_t event = -1;
  int16_t index = 0;  // parameter or bus
  uint32_t instance = 0;
  float value = 0;    // parameter value, bus volume, or fade seconds for Stop
  float params[AudioEvents::maxParams] = {};
};

struct Mixer {
  static constexpr int sampleRate = 48000;
  static constexpr int blockFrames = 64;  // parameters, sequencing and envelopes step per block

  // Starts the mixer. With `instruments`, the General MIDI soundfont is looked for at the
  // usual places and loaded (on a thread of its own when `async`); without one the music
  // is silent and the sound effects still play.
  static void Start(bool instruments, bool async);
  static void Stop();
  static bool Running();
  static bool InstrumentsReady();
  static bool InstrumentsSettled();    // the soundfont search is over, found or not
  static std::string SoundFontPath();  // the soundfont found, empty when none

  static bool Push(const AudioCommand& command);  // frame thread; false when the ring is full
  static void Render(float* interleaved, int frames);  // stereo, sampleRate

  // Music without a synthesizer (the browser build): each layer of a piece prerendered as
  // one loop of the score, played in step with the piece and mixed by the same layer
  // parameters and fades as the synthesizer's parts. Called on the thread that renders
  // (the page's only thread), never while Render runs.
  struct StemReader {  // one layer's loop, decoded as it plays
    virtual ~StemReader() = default;
    virtual void Seek(size_t frame) = 0;
    virtual int Read(int16_t* stereo, int frames) = 0;  // frames read; fewer at the loop's end
  };
  struct Stem {
    Score::Layer layer = Score::Layer::Always;
    std::unique_ptr<StemReader> reader;
  };
  static void SetStems(int event, std::vector<Stem> stems);  // empty: forget them
  static bool HasStems(int event);
  static bool MusicPlaying(int event);  // a slot plays (or fades) this piece
  // Layer solo for prerendering: the layer's parts sound at full level, every other part
  // is silent and receives no notes, and the score plays once instead of looping. -1 plays
  // every layer as the parameters say.
  static void SoloLayer(int layer);

  // Measures for tests and the benchmark.
  static int ActiveVoices();
  static int ActiveMusic();
  static float PeakLastRender();
  static float MusicPeakLastRender();  // the music alone, before the effects join it
};
