/*
 * Turns queued commands into interleaved stereo sound. The frame thread pushes commands into a
 * ring; Render empties it before each block and then works on the music slots and effect voices
 * without locks. Music comes from a score played on FluidSynth or, in a slot without a
 * synthesizer, from prerendered layers; effects are built from a few short tones. Each block mixes
 * both kinds apart, then applies the bus volumes, a DC filter and a limiter. A loader thread may
 * bring the instruments later, so a piece can start before they exist. Stop must not overlap
 * Render, since it deletes the synthesizers.
 */
#include "audio/Mixer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

constexpr float kPi = 3.14159265358979f;
// Also the number of synthesizers: slot i plays on synths[i], and each of them loads the soundfont
// itself.
constexpr int kSlots = 4;        // music instances that can sound at once (old one fading, new, pause)
constexpr int kVoices = 64;      // effect tones
constexpr int kMaxTones = 8;     // tones of one effect
// A power of two, so that index % kRing runs on without a jump when the 32-bit counters wrap.
constexpr int kRing = 4096;      // commands in flight
constexpr float kSR = (float)Mixer::sampleRate;

// ---------------------------------------------------------------- command ring
AudioCommand ring[kRing];
// Both counters run freely and are reduced just for indexing. The difference head - tail is the
// number of waiting commands even across the wrap: head 2 and tail 4294967294 give 4.
std::atomic<uint32_t> ringHead{0}, ringTail{0};  // head: written by the frame thread

// ---------------------------------------------------------------- effect tones
enum Wave : uint8_t { Sine, Triangle, Soft, Noise };

// The recipe for one tone. BuildEffect fills it in and the voice keeps its own copy, so later
// parameter changes do not reach a sound that has started.
struct Tone {
  float delay = 0;         // seconds after the start
  float f0 = 440, f1 = 440;  // frequency at the start and where it glides to
  float glide = 0.05f;     // seconds for the glide (time constant)
  float attack = 0.004f;   // seconds
  float decay = 0.1f;      // seconds to fall by 1/e
  float length = 0.3f;     // seconds; a short fade ends the tone there
  float gain = 0.2f;
  float pan = 0;           // -1 .. 1
  Wave wave = Sine;
  float lowpass = 8000;    // noise colour
  float vibrato = 0;       // depth in semitones, at 5.5 Hz
  bool reversed = false;   // swells towards its end: the sound of time running backwards
};

// One tone on its way through the blocks. An effect takes as many voices as it has tones, tied
// together by instance and event.
struct Voice {
  bool on = false;
  uint32_t instance = 0;
  int16_t event = -1;
  // Grows with each started tone; the lowest number is the oldest and gives way first.
  uint32_t serial = 0;
  Tone tone;
  int wait = 0;            // samples before it sounds
  float t = 0;             // seconds since it began sounding
  float phase = 0;
  float lp = 0, lp2 = 0;   // noise filter state (two poles)
  uint32_t rng = 1;
  float kill = 1;          // fades to 0 when the voice is stolen
  bool killing = false;
};
Voice voices[kVoices];
uint32_t voiceSerial = 0;
// Passed to BuildEffect as count, which uses it for the steps of Undo and Redo.
uint32_t eventStarts[128] = {};  // per event, how often it started: gentle variation

// Shifts a frequency by s semitones: 12 doubles it, -12 halves it.
float Semis(float f, float s) { return f * std::pow(2.0f, s / 12.0f); }

// A tone that glides from f0 towards f1 and dies away: the body of most effects.
Tone Glide(float f0, float f1, float glide, float decay, float length, float gain, Wave wave = Sine) {
  Tone t;
  t.f0 = f0;
  t.f1 = f1;
  t.glide = glide;
  t.decay = decay;
  t.length = length;
  t.gain = gain;
  t.wave = wave;
  return t;
}

// A burst of noise, its colour set by a low-pass cutoff: the scrape or puff under a body.
Tone Hiss(float lowpass, float decay, float length, float gain) {
  Tone t;
  t.wave = Noise;
  t.lowpass = lowpass;
  t.decay = decay;
  t.length = length;
  t.gain = gain;
  return t;
}

// The sound of each effect event, shaped by its parameters. Pitches keep to a bright
// pentatonic set so stacked effects stay consonant with each other and the music.
int BuildEffect(const std::string& name, const float* p, uint32_t count, Tone* out) {
  int n = 0;
  // Tones beyond kMaxTones are dropped. The largest recipe below is CelebrationBigPop with six,
  // which is also the limit StartEffect keeps per event.
  auto add = [&](const Tone& t) {
    if (n < kMaxTones) out[n++] = t;
  };
  static const float penta[] = {0, 2, 4, 7, 9, 12, 14, 16};
  if (name == "event:/SFX/Move") {
    bool push = p[0] > 0.5f;
    add(Glide(push ? 240 : 420, push ? 190 : 330, 0.03f, push ? 0.07f : 0.045f, 0.2f, push ? 0.16f : 0.11f, Triangle));
    add(Hiss(push ? 1800 : 4200, push ? 0.05f : 0.012f, push ? 0.16f : 0.05f, push ? 0.07f : 0.05f));
  } else if (name == "event:/SFX/Bump") {
    add(Glide(150, 85, 0.04f, 0.07f, 0.25f, 0.2f));
    add(Hiss(700, 0.03f, 0.1f, 0.08f));
  } else if (name == "event:/SFX/Enter") {
    // A Length of 0 or less means 0.4 s, anything else is held between 0.1 and 1 s. For 0.2 the
    // sweep glides with 0.07 s, decays with 0.12 s and ends after 0.45 s.
    float len = std::clamp(p[0] > 0 ? p[0] : 0.4f, 0.1f, 1.0f);
    float depth = p[1];
    bool inf = p[2] > 0.5f;
    // Deeper sounds lower: entering falls, exiting rises, a pass through both wobbles.
    float from = depth > 0.5f ? 784 : depth < -0.5f ? 392 : 523;
    float to = depth > 0.5f ? 392 : depth < -0.5f ? 784 : 587;
    Tone sweep = Glide(from, to, len * 0.35f, len * 0.6f, len + 0.25f, 0.1f);
    sweep.attack = 0.01f;
    add(sweep);
    Tone octave = sweep;
    octave.f0 = from * 2;
    octave.f1 = to * 2;
    octave.gain = 0.035f;
    octave.wave = Triangle;
    add(octave);
    Tone air = Hiss(depth > 0.5f ? 900 : 2400, len * 0.35f, len + 0.1f, 0.03f);
    air.attack = len * 0.3f;
    add(air);
    if (inf) {
      // The infinite: a shimmering fifth that rings on.
      for (int i = 0; i < 2; ++i) {
        Tone sh;
        // The second tone lies a fifth above the first and 0.4% sharp of it, so the two beat
        // slowly: 1046.5 Hz pairs with about 1576 Hz.
        sh.f0 = sh.f1 = (depth > 0.5f ? 1046.5f : 1568.0f) * (i ? 1.5f : 1.0f) * (1.0f + 0.004f * i);
        sh.attack = 0.05f;
        sh.decay = 0.6f;
        sh.length = 1.6f;
        sh.gain = 0.035f;
        sh.vibrato = 0.12f;
        sh.pan = i ? 0.4f : -0.4f;
        sh.delay = 0.06f * i;
        add(sh);
      }
    }
  } else if (name == "event:/SFX/Possess") {
    float dir = p[0];
    static const float up[] = {659.3f, 784.0f, 987.8f};
    for (int i = 0; i < 3; ++i) {
      Tone t;
      // Picks the order of the three notes: 0, 1, 2 rises for a positive value, 2, 1, 0 falls for
      // a negative one, and 1, 0, 1 rocks in place for zero.
      int k = dir > 0.5f ? i : dir < -0.5f ? 2 - i : (i == 1 ? 0 : 1);
      t.f0 = t.f1 = up[k];
      t.delay = 0.045f * i;
      t.decay = 0.12f;
      t.length = 0.35f;
      t.gain = 0.08f;
      t.wave = i == 1 ? Triangle : Sine;
      t.pan = (i - 1) * 0.3f;
      add(t);
    }
  } else if (name == "event:/SFX/Undo" || name == "event:/SFX/Redo") {
    bool undo = name == "event:/SFX/Undo";
    bool push = p[0] > 0.5f;
    // A long hold walks gently down (undo) or up (redo) a pentatonic scale and turns
    // around, so a hundred turns never hammer the same note.
    int step = (int)(count % 10);
    // Folds ten starts into a walk there and back: 0 1 2 3 4 5 4 3 2 1. Index 5 is 12 semitones,
    // so undo reaches 440 Hz from 880 and redo 1046.5 Hz from 523.25.
    int idx = step < 6 ? step : 10 - step;
    float semis = undo ? -penta[idx] : penta[idx];
    Tone t;
    t.f0 = t.f1 = Semis(undo ? 880.0f : 523.25f, semis);
    // With this set, EnvelopeAt ignores the attack and takes decay as the speed of the swell.
    t.reversed = undo;
    t.attack = undo ? 0.005f : 0.003f;
    t.decay = undo ? 0.05f : 0.06f;
    t.length = undo ? 0.11f : 0.18f;
    t.gain = 0.075f;
    t.wave = Sine;
    add(t);
    if (push) {
      Tone body = t;
      body.f0 = body.f1 = t.f0 * 0.5f;
      body.wave = Triangle;
      body.gain = 0.07f;
      add(body);
    }
  } else if (name == "event:/SFX/Restart") {
    add(Glide(1046.5f, 261.6f, 0.12f, 0.22f, 0.55f, 0.11f, Triangle));
    Tone air = Hiss(2500, 0.12f, 0.4f, 0.04f);
    air.attack = 0.08f;
    add(air);
  } else if (name == "event:/SFX/BoxOnTarget" || name == "event:/SFX/BoxOffTarget") {
    bool on = name == "event:/SFX/BoxOnTarget";
    float base = on ? 1318.5f : 987.8f;
    Tone bell;
    bell.f0 = bell.f1 = base;
    bell.decay = on ? 0.35f : 0.18f;
    bell.length = on ? 1.2f : 0.6f;
    bell.gain = 0.07f;
    add(bell);
    Tone partial = bell;
    partial.f0 = partial.f1 = base * (on ? 2.0f : 0.75f);
    partial.decay *= 0.5f;
    partial.gain = 0.03f;
    partial.delay = on ? 0 : 0.06f;
    add(partial);
  } else if (name == "event:/SFX/Win") {
    float len = p[0] > 0 ? p[0] : 1.5f;
    static const float chord[] = {523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f};
    for (int i = 0; i < 5; ++i) {
      Tone t;
      t.f0 = t.f1 = chord[i];
      t.delay = i * len * 0.09f;
      t.attack = 0.01f;
      t.decay = 0.5f + 0.1f * i;
      // Takes the delay off again so that all five notes end together. With a length of 1.5 the
      // last one starts at 0.54 s, lasts 1.76 s and ends with the others at 2.3 s.
      t.length = len + 0.8f - t.delay;
      t.gain = 0.06f;
      t.pan = (i - 2) * 0.25f;
      t.vibrato = 0.05f;
      add(t);
    }
  } else if (name == "event:/SFX/HopIntoPuzzle" || name == "event:/SFX/ChallengeOneShot" ||
             name == "event:/SFX/SpecialOneShot") {
    bool challenge = name == "event:/SFX/ChallengeOneShot", special = name == "event:/SFX/SpecialOneShot";
    Tone t = Glide(392, challenge ? 740 : 784, 0.12f, 0.25f, 0.6f, 0.09f, Triangle);
    t.attack = 0.02f;
    add(t);
    float top = challenge ? 1108.7f : special ? 1318.5f : 1174.7f;  // a darker colour for challenges
    Tone bell;
    bell.f0 = bell.f1 = top;
    bell.delay = 0.12f;
    bell.decay = 0.4f;
    bell.length = 1.0f;
    bell.gain = 0.05f;
    bell.vibrato = special ? 0.15f : 0;
    add(bell);
    if (special) {
      Tone b2 = bell;
      b2.f0 = b2.f1 = top * 1.5f;
      b2.delay = 0.2f;
      add(b2);
    }
  } else if (name == "event:/SFX/HopOutOfPuzzle") {
    Tone t = Glide(784, 392, 0.1f, 0.2f, 0.5f, 0.09f, Triangle);
    t.attack = 0.01f;
    add(t);
  } else if (name == "event:/SFX/Landing") {
    float depth = p[0];
    add(Glide(depth > 0 ? 200 : 300, depth > 0 ? 110 : 180, 0.05f, 0.09f, 0.3f, 0.15f));
    add(Hiss(1200, 0.05f, 0.15f, 0.05f));
  } else if (name == "event:/SFX/MenuOpen" || name == "event:/SFX/MenuClose") {
    bool open = name == "event:/SFX/MenuOpen";
    for (int i = 0; i < 2; ++i) {
      Tone t;
      t.f0 = t.f1 = (open ? (i ? 1046.5f : 784.0f) : (i ? 784.0f : 1046.5f));
      t.delay = 0.06f * i;
      t.decay = 0.09f;
      t.length = 0.3f;
      t.gain = 0.07f;
      add(t);
    }
  } else if (name == "event:/SFX/MenuUp" || name == "event:/SFX/MenuDown") {
    Tone t;
    t.f0 = t.f1 = name == "event:/SFX/MenuUp" ? 987.8f : 880.0f;
    t.decay = 0.035f;
    t.length = 0.12f;
    t.gain = 0.06f;
    t.wave = Triangle;
    add(t);
  } else if (name == "event:/SFX/MenuSelect") {
    Tone t;
    t.f0 = t.f1 = 1318.5f;
    t.decay = 0.06f;
    t.length = 0.2f;
    t.gain = 0.065f;
    add(t);
    Tone o = t;
    o.f0 = o.f1 = 659.26f;
    o.gain = 0.04f;
    add(o);
  } else if (name == "event:/SFX/MenuVolumeSlider" || name == "event:/SFX/MenuMusicVolumeSlider") {
    Tone t;
    t.f0 = t.f1 = name == "event:/SFX/MenuVolumeSlider" ? 1174.7f : 587.3f;
    t.decay = name == "event:/SFX/MenuVolumeSlider" ? 0.03f : 0.12f;
    t.length = 0.25f;
    t.gain = 0.07f;
    t.wave = name == "event:/SFX/MenuVolumeSlider" ? Triangle : Sine;
    add(t);
  } else if (name == "event:/SFX/HubWallPop" || name == "event:/SFX/CelebrationPop") {
    float pitch = 0;
    // Maps PopT from 0..1 onto the eight scale steps, rounding to the nearest: 0.5 gives 3.5,
    // rounds to 4 and raises the pop by 9 semitones. The clamp keeps values outside that range
    // within the table.
    if (name == "event:/SFX/CelebrationPop") pitch = penta[std::clamp((int)std::lround(p[0] * 7), 0, 7)];
    add(Glide(Semis(330, pitch), Semis(880, pitch), 0.02f, 0.06f, 0.25f, 0.11f));
    add(Hiss(3000, 0.02f, 0.08f, 0.06f));
  } else if (name == "event:/SFX/CelebrationBigPop") {
    add(Glide(180, 55, 0.08f, 0.25f, 0.8f, 0.2f));
    add(Hiss(2200, 0.09f, 0.4f, 0.08f));
    static const float chord[] = {523.25f, 783.99f, 1046.5f, 1567.98f};
    for (int i = 0; i < 4; ++i) {
      Tone t;
      t.f0 = t.f1 = chord[i];
      t.delay = 0.03f + 0.05f * i;
      t.decay = 0.7f;
      t.length = 2.0f;
      t.gain = 0.05f;
      t.vibrato = 0.08f;
      t.pan = (i - 1.5f) * 0.3f;
      add(t);
    }
  }
  // Stays 0 for a name without a recipe; StartEffect then starts nothing.
  return n;
}

// A xorshift generator, its 32 bits read as a signed number and scaled to -1..1. The state must
// not be 0, because it would then stay 0.
float NextNoise(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return (float)(int32_t)s * (1.0f / 2147483648.0f);
}

// ---------------------------------------------------------------- music slots
struct Biquad {
  // These defaults pass the sound through unchanged until LowPass is called. The coefficients are
  // shared, the state in z1 and z2 is kept per channel.
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1[2] = {}, z2[2] = {};
  void LowPass(float cutoff) {
    // The cutoff is held below half the sample rate, where the formula stops making sense. The
    // 0.7071 below gives a flat response without a peak at the cutoff.
    float w = 2 * kPi * std::min(cutoff, kSR * 0.45f) / kSR;
    float c = std::cos(w), alpha = std::sin(w) / (2 * 0.7071f);
    float a0 = 1 + alpha;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  float Run(int ch, float x) {
    float y = b0 * x + z1[ch];
    // z1 must take the old z2, so the order of these two lines matters.
    z1[ch] = b1 * x - a1 * y + z2[ch];
    z2[ch] = b2 * x - a2 * y;
    return y;
  }
};

// One piece of music from its start to the end of its fade. A free slot has active false; the
// other fields are then leftovers that StartMusic sets anew.
struct Slot {
  bool active = false;
  uint32_t instance = 0;
  int event = -1;
  const Score* score = nullptr;
  double beat = 0;
  // Index of the next entry of score->notes. Playback moves forward through the list, so it relies
  // on notes ordered by beat.
  size_t next = 0;
  float params[AudioEvents::maxParams] = {};
  float layer[16] = {};    // current layer gains per channel
  // The last expression value sent per channel, so that a layer at rest sends nothing.
  int cc11[16] = {};
  // Runs in a straight line between 0 and 1 and is squared when applied, so half way through a
  // fade the music is at a quarter.
  float gain = 0;          // fade
  float gainStep = 0;      // per sample
  bool stopping = false;
  int tailBlocks = 0;      // blocks rendered after the fade, while the reverb rings out
  float cutoff = 20000;
  Biquad filter;
  bool programsSent = false;
  int bend = 8192;         // pitch wheel of every melodic part
  fluid_synth_t* synth = nullptr;
  bool mute[16] = {};      // channels left out by a layer solo
  bool stemsBound = false; // this slot reads its piece's prerendered layers
};
Slot slots[kSlots];

fluid_settings_t* settings = nullptr;
fluid_synth_t* synths[kSlots] = {};
// Set after synths and soundFontPath are complete. A thread that reads true with acquire may use
// both.
std::atomic<bool> instrumentsReady{false};
std::atomic<bool> running{false};
std::atomic<bool> instrumentsSettled{false};
std::thread loader;
std::string soundFontPath;

// The first pair is what was asked for, the second what sounds now; Render moves one towards the
// other sample by sample.
float busTarget[2] = {1, 1}, busGain[2] = {1, 1};
float reverseTarget = 0, reverse = 0;
bool reverseSnapshot = false;
uint32_t reverseSnapshotInstance = 0, pauseSnapshotInstance = 0;
float pauseTarget = 0, pauseLevel = 0;
float limiterGain = 1;
float dcIn[2] = {}, dcOut[2] = {};  // the master's DC blocker
float peakLast = 0, musicPeakLast = 0;
int soloLayer = -1;
std::vector<Mixer::Stem> stems[128];
// Meaningful for a piece once SetStems has given it layers and set this to -1, nobody.
int stemOwner[128];  // the slot that reads a piece's layers
int stemChannel[128][16];  // per stem, a channel of its layer (whose glide it follows)
// Points into the event table, null for events that are not effects. StartEffect checks for that.
const std::string* effectNames[128] = {};

float musicL[Mixer::blockFrames], musicR[Mixer::blockFrames];
float slotL[Mixer::blockFrames], slotR[Mixer::blockFrames];
float sfxL[Mixer::blockFrames], sfxR[Mixer::blockFrames];

float LayerTarget(Score::Layer layer, const float* p) {
  // A solo overrides the parameters, so the chosen layer sounds at full level whatever the game
  // state.
  if (soloLayer >= 0) return (int)layer == soloLayer ? 1.0f : 0.0f;
  // Parameter order of the area music: InPuzzle, PlayerOutside, Paused, ChallengePuzzle,
  // InTheVoid, Title.
  switch (layer) {
    case Score::Layer::Always: return 1;
    case Score::Layer::Puzzle: return std::clamp(p[0], 0.0f, 1.0f);
    // Never quite leaves: with InPuzzle at 1 the Puzzle layer is at 1 and this one still at 0.15.
    case Score::Layer::Hub: return 1 - std::clamp(p[0], 0.0f, 1.0f) * 0.85f;
    case Score::Layer::Outside: return std::clamp(p[1], 0.0f, 1.0f);
    case Score::Layer::Inside: return 1 - std::clamp(p[1], 0.0f, 1.0f);
    case Score::Layer::Challenge: return std::clamp(p[3], 0.0f, 1.0f);
    case Score::Layer::Calm: return 1 - std::clamp(p[3], 0.0f, 1.0f);
    case Score::Layer::Title: return std::clamp(p[5], 0.0f, 1.0f);
    case Score::Layer::NoTitle: return 1 - std::clamp(p[5], 0.0f, 1.0f);
    case Score::Layer::Clear: return 1 - std::clamp(p[4], 0.0f, 1.0f);
  }
  return 1;
}

void SlotSetup(Slot& s) {
  // Without a synthesizer or score programsSent stays false, and RenderSlot tries again once there
  // is a synthesizer.
  if (!s.synth || !s.score) return;
  fluid_synth_all_sounds_off(s.synth, -1);
  for (int ch = 0; ch < 16; ++ch) fluid_synth_cc(s.synth, ch, 121, 0);  // reset all controllers
  for (const auto& part : s.score->parts) {
    int ch = part.channel;
    // A negative program marks a drum part; bank 128 holds the percussion kits in a General MIDI
    // soundfont.
    if (part.program < 0) {
      fluid_synth_bank_select(s.synth, ch, 128);
      fluid_synth_program_change(s.synth, ch, 0);
    } else {
      fluid_synth_bank_select(s.synth, ch, 0);
      fluid_synth_program_change(s.synth, ch, part.program);
    }
    fluid_synth_cc(s.synth, ch, 7, part.volume);
    fluid_synth_cc(s.synth, ch, 10, std::clamp(64 + part.pan, 0, 127));
    fluid_synth_cc(s.synth, ch, 91, part.reverb);
    fluid_synth_cc(s.synth, ch, 93, 0);
    // Expression carries the layer's gain, leaving channel volume to the part's own level. A layer
    // that is out starts at 0 instead of being heard and then fading.
    s.cc11[ch] = (int)std::lround(127 * s.layer[ch]);
    fluid_synth_cc(s.synth, ch, 11, s.cc11[ch]);
    fluid_synth_pitch_bend(s.synth, ch, s.bend);
  }
  s.programsSent = true;
}

void StartMusic(const AudioCommand& c) {
  if (c.event < 0 || c.event >= (int)AudioEvents::scores.size()) return;
  // A free slot, else the one that has been fading longest.
  Slot* s = nullptr;
  for (auto& slot : slots)
    if (!slot.active) {
      s = &slot;
      break;
    }
  if (!s) {
    // Among the fading slots the lowest gain is the one whose loss is heard least.
    for (auto& slot : slots)
      if (slot.stopping && (!s || slot.gain < s->gain)) s = &slot;
    // All four play and none is fading: the first is taken over without a fade.
    if (!s) s = &slots[0];
  }
  s->active = true;
  s->instance = c.instance;
  s->event = c.event;
  // A piece without a score still occupies its slot, silently, so that stopping it follows the
  // usual path.
  s->score = AudioEvents::scoreLoaded[c.event] ? &AudioEvents::scores[c.event] : nullptr;
  s->beat = 0;
  s->next = 0;
  std::memcpy(s->params, c.params, sizeof(s->params));
  for (int ch = 0; ch < 16; ++ch) s->layer[ch] = 0, s->mute[ch] = false;
  if (s->score)
    for (const auto& part : s->score->parts) {
      // Layers begin at their target instead of gliding there, so the parameters must be copied
      // before this.
      s->layer[part.channel] = LayerTarget(part.layer, s->params);
      s->mute[part.channel] = soloLayer >= 0 && (int)part.layer != soloLayer;
    }
  s->stemsBound = false;
  // A short fade-in keeps the first notes' attack but never clicks.
  s->gain = soloLayer >= 0 ? 1 : 0;  // a prerendered loop's first notes are no first ones
  // Reaches full level in 0.05 s.
  s->gainStep = soloLayer >= 0 ? 0 : 1.0f / (0.05f * kSR);
  s->stopping = false;
  s->tailBlocks = 0;
  s->cutoff = 20000;
  s->filter = Biquad{};
  s->filter.LowPass(s->cutoff);
  s->programsSent = false;
  s->bend = 8192;
  // Null while the instruments are still loading; Render hands the synthesizer over later.
  s->synth = instrumentsReady.load(std::memory_order_acquire) ? synths[s - slots] : nullptr;
  SlotSetup(*s);
}

void StartEffect(const AudioCommand& c) {
  const std::string* name = c.event >= 0 && c.event < 128 ? effectNames[c.event] : nullptr;
  if (!name) return;
  Tone tones[kMaxTones];
  uint32_t count = eventStarts[c.event]++;
  int n = BuildEffect(*name, c.params, count, tones);
  // At most six tones of one event ring at once; older ones give way quickly.
  int same = 0;
  for (auto& v : voices)
    if (v.on && v.event == c.event && !v.killing) ++same;
  // With five tones ringing and two new ones, 5 + 2 exceeds 6 and the oldest is faded. Tones
  // already fading are not counted, so a burst does not kill more than it must.
  while (same + n > 6 && same > 0) {
    Voice* oldest = nullptr;
    for (auto& v : voices)
      if (v.on && v.event == c.event && !v.killing && (!oldest || v.serial < oldest->serial)) oldest = &v;
    if (!oldest) break;
    oldest->killing = true;
    --same;
  }
  for (int i = 0; i < n; ++i) {
    Voice* v = nullptr;
    for (auto& cand : voices)
      if (!cand.on) {
        v = &cand;
        break;
      }
    // All 64 voices are busy, so the oldest of any event is replaced at once, without a fade.
    if (!v) {
      for (auto& cand : voices)
        if (!v || cand.serial < v->serial) v = &cand;
    }
    *v = Voice{};
    v->on = true;
    v->instance = c.instance;
    v->event = c.event;
    v->serial = ++voiceSerial;
    v->tone = tones[i];
    v->wait = (int)(tones[i].delay * kSR);
    // Seeding with the serial number gives successive noise bursts different sequences.
    v->rng = 0x9E3779B9u ^ (v->serial * 2654435761u);
  }
}

// Runs between two blocks on the rendering thread. A command for an instance that has already
// ended matches no slot or voice and has no effect there.
void Apply(const AudioCommand& c) {
  switch (c.op) {
    case AudioCommand::Op::Start: {
      if (c.event < 0 || c.event >= AudioEvents::EventCount()) return;
      auto kind = AudioEvents::Info(c.event).kind;
      if (kind == AudioEvents::Kind::Music) StartMusic(c);
      else if (kind == AudioEvents::Kind::Effect) StartEffect(c);
      else if (AudioEvents::Info(c.event).path == "snapshot:/Reverse") {
        reverseSnapshot = true;
        reverseSnapshotInstance = c.instance;
      } else {
        pauseSnapshotInstance = c.instance;
        pauseTarget = c.params[0];
      }
      break;
    }
    case AudioCommand::Op::Stop:
      for (auto& s : slots)
        if (s.active && s.instance == c.instance && !s.stopping) {
          s.stopping = true;
          // The step is for a fall from full level, so a piece still fading in is silent sooner
          // than c.value seconds. The lower bound keeps the division away from 0.
          s.gainStep = -1.0f / (std::max(c.value, 0.005f) * kSR);
        }
      for (auto& v : voices)
        if (v.on && v.instance == c.instance) v.killing = true;
      // Comparing the instance keeps a late stop of an older snapshot from ending a newer one.
      if (c.instance == reverseSnapshotInstance) reverseSnapshot = false;
      if (c.instance == pauseSnapshotInstance) pauseTarget = 0;
      break;
    case AudioCommand::Op::SetParam:
      // Reaches music alone. The layers then glide to their new targets in RenderSlot.
      for (auto& s : slots)
        if (s.active && s.instance == c.instance && c.index >= 0 && c.index < AudioEvents::maxParams)
          s.params[c.index] = c.value;
      if (c.instance == pauseSnapshotInstance && c.index == 0) pauseTarget = c.value;
      break;
    case AudioCommand::Op::SetGlobal:
      reverseTarget = c.value;
      break;
    case AudioCommand::Op::SetBus:
      if (c.index >= 0 && c.index < 2) busTarget[c.index] = std::clamp(c.value, 0.0f, 1.0f);
      break;
  }
}

// One block of a piece's prerendered layers into slotL/slotR. Each layer follows the glide
// of its parts; the synthesizer's expression control scales by its value squared, so the
// layer does too. One slot at a time owns a piece's layers (a piece restarted over its own
// fade-out leaves the old one silent).
void RenderStems(Slot& s, int frames) {
  auto& set = stems[s.event];
  int me = (int)(&s - slots);
  int& owner = stemOwner[s.event];
  // An owner counts just while its slot is active, still plays this piece and is bound. A slot
  // that ended or was reused for another piece leaves the layers free to take.
  bool taken = owner >= 0 && owner != me && slots[owner].active && slots[owner].event == s.event && slots[owner].stemsBound;
  // Cleared before the early return, so a slot that does not own the layers adds silence and not
  // the previous slot's sound.
  std::memset(slotL, 0, sizeof(float) * frames);
  std::memset(slotR, 0, sizeof(float) * frames);
  if (taken) return;
  if (!s.stemsBound) {
    s.stemsBound = true;
    owner = me;
    double loop = s.score->LoopSeconds() * kSR;
    // Joins at the music's current position: beat 8 at tempo 120 is 4 s into the layer, folded
    // into the loop. The lower bound of 1 keeps fmod from dividing by 0.
    size_t at = (size_t)std::fmod(s.beat * 60.0 / s.score->tempo * kSR, std::max(loop, 1.0));
    for (auto& stem : set) stem.reader->Seek(at);
  }
  int16_t pcm[Mixer::blockFrames * 2];
  int n = std::min((int)set.size(), 16);
  for (int k = 0; k < n; ++k) {
    int got = 0, wraps = 0;
    // At the end of a layer reading goes on from its start within the same block. After two wraps
    // it gives up, so an empty layer cannot hold the loop forever.
    while (got < frames && wraps < 2) {
      int r = set[k].reader->Read(pcm + 2 * got, frames - got);
      if (r <= 0) {
        set[k].reader->Seek(0);
        ++wraps;
      } else {
        got += r;
      }
    }
    float g = s.layer[stemChannel[s.event][k]];
    // A layer gain of 0.5 becomes 0.25; the last factor turns 16-bit samples into -1..1.
    g = g * g * (1.0f / 32768.0f);
    // Checked after reading, so a silent layer keeps moving and is in step with the others when it
    // comes back.
    if (g <= 0) continue;
    for (int j = 0; j < got; ++j) {
      slotL[j] += pcm[2 * j] * g;
      slotR[j] += pcm[2 * j + 1] * g;
    }
  }
}

// One block of one music slot into slotL/slotR; false when it made no sound.
bool RenderSlot(Slot& s, int frames) {
  if (s.score) {
    const Score& sc = *s.score;
    double beats = frames * sc.tempo / (60.0 * kSR);
    double end = s.beat + beats;
    double loop = sc.LoopBeats();
    // Plays what falls into this block, going around the loop if needed. With a loop of 16 beats
    // and a block from 15.9 to 16.1, the first pass plays up to 16, end becomes 0.1, and the
    // second pass plays the notes before 0.1.
    while (true) {
      while (s.next < sc.notes.size() && sc.notes[s.next].beat < std::min(end, loop)) {
        const Score::Note& n = sc.notes[s.next++];
        // The index has already moved on, so a slot without a synthesizer keeps its place and
        // joins at the right note when the instruments arrive.
        if (!s.synth || s.mute[n.channel & 15]) continue;
        if (n.velocity) fluid_synth_noteon(s.synth, n.channel, n.key, n.velocity);
        else fluid_synth_noteoff(s.synth, n.channel, n.key);
      }
      // A score without length leaves here too; it would otherwise wrap forever.
      if (end < loop || loop <= 0) break;
      if (soloLayer >= 0) {  // prerendering plays the score once; its reverb rings on
        s.next = sc.notes.size();
        break;
      }
      // The loop point: the score's last notes already ended at its bar line.
      end -= loop;
      s.next = 0;
      // The block ended exactly on the bar line, so nothing of the next round is due yet.
      if (end <= 0) break;
    }
    s.beat = end;
    // Layers glide in and out over about half a second.
    const float rate = (float)frames / (0.5f * kSR);
    for (const auto& part : sc.parts) {
      float target = LayerTarget(part.layer, s.params);
      float& g = s.layer[part.channel];
      g += std::clamp(target - g, -rate, rate);
      int cc = (int)std::lround(127 * g);
      if (s.synth && cc != s.cc11[part.channel]) {
        s.cc11[part.channel] = cc;
        fluid_synth_cc(s.synth, part.channel, 11, cc);
      }
    }
  }
  // The prerendered layers stand in for a missing synthesizer; a slot that has one plays the score
  // itself.
  bool useStems = !s.synth && s.score && s.event >= 0 && s.event < 128 && !stems[s.event].empty();
  if (!s.synth && !useStems) {
    // No instruments: the fade still runs so the slot frees itself.
    s.gain += s.gainStep * frames;
    if (s.gain >= 1) s.gain = 1, s.gainStep = 0;
    if (s.stopping && s.gain <= 0) s.active = false;
    return false;
  }
  if (useStems) {
    RenderStems(s, frames);
  } else {
    // Needed for a synthesizer that arrived after the piece had started.
    if (!s.programsSent) SlotSetup(s);
    // While time runs backwards the music sags a fifth of a semitone, like a slowing tape.
    int bend = 8192 - (int)std::lround(reverse * 820.0f);
    // Small differences wait until they add up to 16 steps, which spares a message per channel in
    // each block. At full reverse the wheel stands at 7372.
    if (s.score && std::abs(bend - s.bend) >= 16) {
      s.bend = bend;
      for (const auto& part : s.score->parts)
        if (part.program >= 0) fluid_synth_pitch_bend(s.synth, part.channel, bend);
    }
    fluid_synth_write_float(s.synth, frames, slotL, 0, 1, slotR, 0, 1);
  }
  // Muffled while paused or in the void, a little darker while time runs backwards.
  bool isArea = s.event >= 0 && s.event < 20;
  float cutoff = 20000;
  if (isArea) {
    if (s.params[2] > 0.5f) cutoff = std::min(cutoff, 650.0f);
    if (s.params[4] > 0.5f) cutoff = std::min(cutoff, 1100.0f);
  }
  // At full reverse this gives 3500 Hz, and it applies to all music, not just the areas.
  cutoff = std::min(cutoff, 20000.0f - reverse * 16500.0f);
  float k = std::min(1.0f, (float)frames / (0.25f * kSR));
  // Glides in the logarithm of the frequency, so the change sounds even from 20000 down to 650 Hz
  // instead of rushing through the low end.
  float next = std::exp(std::log(s.cutoff) + (std::log(cutoff) - std::log(s.cutoff)) * k);
  if (std::fabs(next - s.cutoff) > 0.5f) {
    s.cutoff = next;
    s.filter.LowPass(s.cutoff);
  }
  float level = 1;
  if (isArea) {
    // Under the pause menu the area music steps back behind the pause music, which may
    // be in another key.
    level *= 1 - 0.6f * pauseLevel;
    // Together with the line above, a paused area piece ends up at 0.4 * 0.5 = 0.2 of its level.
    if (s.params[2] > 0.5f) level *= 0.5f;
  }
  for (int i = 0; i < frames; ++i) {
    s.gain += s.gainStep;
    if (s.gain >= 1) s.gain = 1, s.gainStep = 0;
    if (s.gain < 0) s.gain = 0;
    float g = s.gain * s.gain * level;
    musicL[i] += s.filter.Run(0, slotL[i]) * g;
    musicR[i] += s.filter.Run(1, slotR[i]) * g;
  }
  if (s.stopping && s.gain <= 0 && !s.synth) {
    s.active = false;
  } else if (s.stopping && s.gain <= 0) {
    // The slot stays taken for nine blocks from the one where the fade ends: the notes are let go
    // on the first, and all sound is cut on the ninth, before another piece can use the
    // synthesizer.
    if (s.tailBlocks == 0) fluid_synth_all_notes_off(s.synth, -1);
    if (++s.tailBlocks > 8) {
      fluid_synth_all_sounds_off(s.synth, -1);
      s.active = false;
    }
  }
  return true;
}

float EnvelopeAt(const Tone& t, float tt) {
  if (tt >= t.length) return 0;
  if (t.reversed) {
    // Grows towards the end, then a short release.
    float rise = std::exp((tt - t.length) / t.decay);
    float fadeIn = std::min(1.0f, tt / 0.004f);
    float tail = t.length - tt < 0.012f ? std::max(0.0f, (t.length - tt) / 0.012f) : 1.0f;
    return rise * fadeIn * tail;
  }
  float a = t.attack > 0 ? std::min(1.0f, tt / t.attack) : 1.0f;
  // The decay begins after the attack, so the peak is a full 1; one decay time later the level is
  // about 0.37.
  float d = std::exp(-std::max(0.0f, tt - t.attack) / t.decay);
  // Brings the last 30 ms down to 0 in a straight line, because the decay alone would end with a
  // click.
  float tail = t.length - tt < 0.03f ? std::max(0.0f, (t.length - tt) / 0.03f) : 1.0f;
  return a * d * tail;
}

float FrequencyAt(const Tone& t, float tt) {
  // After one glide time about 63% of the way is done. The lower bound allows a glide of 0.
  float f = t.f1 + (t.f0 - t.f1) * std::exp(-tt / std::max(t.glide, 1e-4f));
  if (t.vibrato > 0) f *= 1 + (std::pow(2.0f, t.vibrato / 12.0f) - 1) * std::sin(2 * kPi * 5.5f * tt);
  return f;
}

// Envelope and pitch are exact at the block's edges and straight lines between them
// (a block is 1.3 ms); the oscillators run per sample.
void RenderVoices(int frames) {
  for (auto& v : voices) {
    if (!v.on) continue;
    if (v.wait >= frames) {
      v.wait -= frames;
      continue;
    }
    const Tone& t = v.tone;
    // The rest of the delay places the start inside the block. With blocks of 64 frames a wait of
    // 100 drops to 36, and the next block begins sounding at sample 36 for 28 samples.
    const int first = v.wait;
    v.wait = 0;
    const int n = frames - first;
    const float span = (float)n / kSR;
    float env0 = EnvelopeAt(t, v.t), env1 = EnvelopeAt(t, v.t + span);
    float f0 = FrequencyAt(t, v.t), f1 = FrequencyAt(t, v.t + span);
    // Constant-power panning: at the centre both sides get about 0.71, so a tone keeps its
    // loudness as it moves sideways.
    const float gL = std::sqrt(0.5f * (1 - t.pan)) * t.gain, gR = std::sqrt(0.5f * (1 + t.pan)) * t.gain;
    const float lpCoef = 1 - std::exp(-2 * kPi * t.lowpass / kSR);
    const float inv = 1.0f / (float)n;
    for (int j = 0; j < n; ++j) {
      float k = (float)j * inv;
      float env = env0 + (env1 - env0) * k;
      if (v.killing) {
        // From full to silent in 15 ms. Once it is 0 the rest of the block adds nothing and the
        // voice is free again.
        v.kill -= 1.0f / (0.015f * kSR);
        if (v.kill <= 0) {
          v.kill = 0;
          v.on = false;
        }
        env *= v.kill;
      }
      float x;
      if (t.wave == Noise) {
        v.lp += lpCoef * (NextNoise(v.rng) - v.lp);
        v.lp2 += lpCoef * (v.lp - v.lp2);
        x = v.lp2 * 2.2f;
      } else {
        v.phase += (f0 + (f1 - f0) * k) * (1.0f / kSR);
        // Keeps just the fraction, so the phase stays in 0..1 and loses no precision during long
        // tones.
        v.phase -= (float)(int)v.phase;
        float ph = v.phase;
        if (t.wave == Sine) x = std::sin(2 * kPi * ph);
        else if (t.wave == Triangle) x = 1 - 4 * std::fabs(ph - 0.5f);
        else x = std::tanh(2.5f * std::sin(2 * kPi * ph)) * 0.8f;
      }
      sfxL[first + j] += x * env * gL;
      sfxR[first + j] += x * env * gR;
    }
    v.t += span;
    if (v.t >= t.length) v.on = false;
  }
}

void FindAndLoadInstruments();
// Marks the search as finished on every outcome; success is told by instrumentsReady alone.
void LoadInstruments() {
  FindAndLoadInstruments();
  instrumentsSettled.store(true, std::memory_order_release);
}

void FindAndLoadInstruments() {
  const char* candidates[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
                              "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2"};
  std::string path;
  for (const char* c : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) {
      path = c;
      break;
    }
  }
  if (path.empty()) return;
  // Quiets the library's warnings and chatter; its error messages stay on.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  settings = new_fluid_settings();
  // Must match the mixer's rate, or the instruments would sound at the wrong pitch.
  fluid_settings_setnum(settings, "synth.sample-rate", Mixer::sampleRate);
  // The library's own locking can be off because one thread at a time uses a synthesizer: the
  // loader until instrumentsReady is set, the rendering thread after that.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings, "synth.polyphony", 96);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setnum(settings, "synth.reverb.room-size", 0.62);
  fluid_settings_setnum(settings, "synth.reverb.damp", 0.45);
  fluid_settings_setnum(settings, "synth.reverb.width", 0.9);
  fluid_settings_setnum(settings, "synth.reverb.level", 0.55);
  fluid_settings_setnum(settings, "synth.gain", 1.6);
  for (int i = 0; i < kSlots; ++i) {
    synths[i] = new_fluid_synth(settings);
    if (!synths[i] || fluid_synth_sfload(synths[i], path.c_str(), 1) == FLUID_FAILED) {
      // All or none: one failure deletes the synthesizers made so far, so no slot plays while
      // another stays silent.
      for (int j = 0; j <= i; ++j)
        if (synths[j]) delete_fluid_synth(synths[j]), synths[j] = nullptr;
      return;
    }
  }
  soundFontPath = path;
  instrumentsReady.store(true, std::memory_order_release);
}

}  // namespace

void Mixer::Start(bool instruments, bool async) {
  if (running.load()) return;
  for (int i = 0; i < AudioEvents::EventCount() && i < 128; ++i)
    effectNames[i] = AudioEvents::Info(i).kind == AudioEvents::Kind::Effect ? &AudioEvents::Info(i).path : nullptr;
  // Everything is reset before running is set, because Render leaves it alone until then.
  for (auto& s : slots) s = Slot{};
  for (auto& v : voices) v = Voice{};
  ringHead = ringTail = 0;
  dcIn[0] = dcIn[1] = dcOut[0] = dcOut[1] = 0;
  limiterGain = 1;
  running.store(true, std::memory_order_release);
  if (instruments) {
#ifdef __EMSCRIPTEN__
    async = false;  // the browser build has no threads
#endif
    if (async) loader = std::thread(LoadInstruments);
    else LoadInstruments();
  }
}

void Mixer::Stop() {
  // The loader writes synths and settings, so it must have finished before they are deleted.
  if (loader.joinable()) loader.join();
  running.store(false);
  instrumentsReady.store(false);
  instrumentsSettled.store(false);
  for (auto& s : slots) s = Slot{};
  for (auto& st : stems) st.clear();
  for (auto& sy : synths)
    if (sy) delete_fluid_synth(sy), sy = nullptr;
  // Deleted after the synthesizers, which were created from these settings.
  if (settings) delete_fluid_settings(settings), settings = nullptr;
}

bool Mixer::Running() { return running.load(std::memory_order_relaxed); }
bool Mixer::InstrumentsSettled() { return instrumentsSettled.load(std::memory_order_acquire); }
bool Mixer::InstrumentsReady() { return instrumentsReady.load(std::memory_order_acquire); }
std::string Mixer::SoundFontPath() { return InstrumentsReady() ? soundFontPath : std::string(); }

// For the frame thread alone, the single writer of the ring. It never waits: with 4096 commands
// pending it returns false and the caller decides.
bool Mixer::Push(const AudioCommand& command) {
  uint32_t head = ringHead.load(std::memory_order_relaxed);
  uint32_t tail = ringTail.load(std::memory_order_acquire);
  if (head - tail >= (uint32_t)kRing) return false;
  ring[head % kRing] = command;
  // Published after the command is stored, so the reader cannot see a slot that is only half
  // written.
  ringHead.store(head + 1, std::memory_order_release);
  return true;
}

// Fills 2 * frames floats, left and right in turn. Any number of frames will do: the loop cuts it
// into blocks of at most blockFrames, the size of the mixing buffers.
void Mixer::Render(float* out, int frames) {
  if (!running.load(std::memory_order_acquire)) {
    std::memset(out, 0, sizeof(float) * 2 * (size_t)frames);
    return;
  }
  float peak = 0, musicPeak = 0;
  bool ready = instrumentsReady.load(std::memory_order_acquire);
  // Instruments that arrived since a piece started play from here on.
  if (ready)
    for (int i = 0; i < kSlots; ++i)
      if (slots[i].active && !slots[i].synth) {
        slots[i].synth = synths[i];
        slots[i].programsSent = false;
      }
  int done = 0;
  while (done < frames) {
    int n = std::min(frames - done, blockFrames);
    uint32_t tail = ringTail.load(std::memory_order_relaxed);
    uint32_t head = ringHead.load(std::memory_order_acquire);
    while (tail != head) {
      Apply(ring[tail % kRing]);
      ++tail;
    }
    // Moved on after the commands are applied, so Push cannot overwrite one that is still being
    // read. Commands that arrive from here on wait for the next block.
    ringTail.store(tail, std::memory_order_release);

    float k = (float)n / (0.08f * kSR);
    // Needs both the snapshot and the global parameter; a full swing takes 0.08 s.
    reverse += std::clamp((reverseSnapshot ? reverseTarget : 0.0f) - reverse, -k, k);
    pauseLevel += std::clamp(pauseTarget - pauseLevel, -k, k);
    std::memset(musicL, 0, sizeof(float) * n);
    std::memset(musicR, 0, sizeof(float) * n);
    std::memset(sfxL, 0, sizeof(float) * n);
    std::memset(sfxR, 0, sizeof(float) * n);
    for (auto& s : slots)
      if (s.active) RenderSlot(s, n);
    RenderVoices(n);
    // Measured before bus volumes and limiter, so it shows the level of the music itself.
    for (int i = 0; i < n; ++i) musicPeak = std::max(musicPeak, std::max(std::fabs(musicL[i]), std::fabs(musicR[i])));
    float* o = out + 2 * done;
    for (int i = 0; i < n; ++i) {
      // At most 0.0005 per sample, so a volume change from 0 to 1 spreads over 2000 samples and
      // does not click.
      for (int b = 0; b < 2; ++b) busGain[b] += std::clamp(busTarget[b] - busGain[b], -0.0005f, 0.0005f);
      float l = musicL[i] * busGain[0] + sfxL[i] * busGain[1];
      float r = musicR[i] * busGain[0] + sfxR[i] * busGain[1];
      // Some instrument samples carry a little DC; a 5 Hz high-pass takes it out.
      float xl = l, xr = r;
      l = xl - dcIn[0] + 0.99935f * dcOut[0];
      r = xr - dcIn[1] + 0.99935f * dcOut[1];
      dcIn[0] = xl, dcIn[1] = xr, dcOut[0] = l, dcOut[1] = r;
      // A gentle peak limiter: never clips, and rarely acts at all.
      float a = std::max(std::fabs(l), std::fabs(r)) * limiterGain;
      // A sample of 1.2 at gain 1 sets the gain to 0.75 and leaves as 0.9 at once. Recovery is
      // slow, a tiny part of the missing gain per sample, so the level does not pump.
      if (a > 0.9f) limiterGain *= 0.9f / a;
      else limiterGain += (1 - limiterGain) * 0.00005f;
      l *= limiterGain;
      r *= limiterGain;
      o[2 * i] = l;
      o[2 * i + 1] = r;
      peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
    }
    done += n;
  }
  peakLast = peak;
  musicPeakLast = musicPeak;
}

void Mixer::SetStems(int event, std::vector<Stem> set) {
  if (event < 0 || event >= 128) return;
  if (set.size() > 16) set.resize(16);
  // RenderStems calls the readers without a check, so empty ones go first. This must come before
  // the channel table, whose entries match the remaining positions.
  set.erase(std::remove_if(set.begin(), set.end(), [](const Stem& s) { return !s.reader; }), set.end());
  // A layer that no part of the score uses follows channel 0.
  for (int i = 0; i < 16; ++i) stemChannel[event][i] = 0;
  if (event < (int)AudioEvents::scores.size())
    for (size_t i = 0; i < set.size(); ++i)
      for (const auto& part : AudioEvents::scores[event].parts)
        if (part.layer == set[i].layer) {
          stemChannel[event][i] = part.channel;
          break;
        }
  stems[event] = std::move(set);
  stemOwner[event] = -1;
  for (auto& s : slots)
    if (s.event == event) s.stemsBound = false;
}

bool Mixer::HasStems(int event) { return event >= 0 && event < 128 && !stems[event].empty(); }

bool Mixer::MusicPlaying(int event) {
  for (auto& s : slots)
    if (s.active && s.event == event) return true;
  return false;
}

// -1 plays all layers. Set it before the piece starts, because StartMusic decides then which
// channels are muted and whether to fade in.
void Mixer::SoloLayer(int layer) { soloLayer = layer; }
float Mixer::MusicPeakLastRender() { return musicPeakLast; }

// Includes voices still waiting out their delay and those being faded.
int Mixer::ActiveVoices() {
  int n = 0;
  for (auto& v : voices) n += v.on;
  return n;
}
int Mixer::ActiveMusic() {
  int n = 0;
  for (auto& s : slots) n += s.active;
  return n;
}
float Mixer::PeakLastRender() { return peakLast; }
