/*
 * Compiles score text into a time-ordered list of note-on and note-off events. Score::Parse works
 * in two passes: the line loop fills in tempo, meter, chords and parts and sets the gen and mel
 * requests aside; only then are those expanded, because they need the final bar count, meter and
 * part channels. Requests therefore name their part by text and may stand above its part line.
 * Both expansions hand their notes to the add lambda, and a stable sort puts them in playing
 * order. The first error ends the parse with false and leaves out partly filled.
 */
#include "audio/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Takes a token only when strtol consumes it to the end, so "12a" fails. The six-character cap,
// sign included, keeps the number well inside long's range.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 6) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (!end || *end || v < lo || v > hi) return false;
  out = (int)v;
  return true;
}

// "c", "f#", "bb" -> pitch class; the number of characters read in `used`.
bool PitchClass(const std::string& s, size_t at, int& pc, size_t& used) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (at >= s.size()) return false;
  char c = (char)std::tolower((unsigned char)s[at]);
  if (c < 'a' || c > 'g') return false;
  pc = base[c - 'a'];
  used = 1;
  if (at + 1 < s.size() && (s[at + 1] == '#' || s[at + 1] == 'b')) {
    pc += s[at + 1] == '#' ? 1 : -1;
    used = 2;
  }
  // Wraps accidentals at the octave's ends: cb gives -1 and becomes 11, b# gives 12 and becomes 0.
  // ParseNote has to undo this to land in the right octave.
  pc = (pc + 12) % 12;
  return true;
}

// One bar of harmony. Root and bass are pitch classes 0 to 11 and differ only for slash chords;
// intervals are semitones above the root. With none set, the bar still counts towards the length.
struct Chord {
  bool none = true;
  int root = 0, bass = 0;
  std::vector<int> intervals;
};

bool ParseChord(const std::string& s, Chord& out) {
  struct Quality {
    const char* name;
    std::vector<int> intervals;
  };
  // The order inside each list matters: bassKey takes the third, fifth and seventh from positions
  // 1, 2 and 3.
  static const std::vector<Quality> qualities = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},           {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},      {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},       {"add9", {0, 4, 7, 14}},    {"madd9", {0, 3, 7, 14}},
      {"dim", {0, 3, 6}},        {"m7b5", {0, 3, 6, 10}},    {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},      {"9", {0, 4, 7, 10, 14}},   {"maj9", {0, 4, 7, 11, 14}},
      {"m9", {0, 3, 7, 10, 14}}, {"aug", {0, 4, 8}},         {"7sus4", {0, 5, 7, 10}},
  };
  if (s == "N") {
    out = Chord{};
    return true;
  }
  int pc;
  size_t used;
  // PitchClass ignores case, so the capital is what tells a chord from a note token.
  if (!PitchClass(s, 0, pc, used) || !std::isupper((unsigned char)s[0])) return false;
  std::string rest = s.substr(used), slash;
  size_t sl = rest.find('/');
  if (sl != std::string::npos) {
    slash = rest.substr(sl + 1);
    rest = rest.substr(0, sl);
  }
  const Quality* q = nullptr;
  for (const auto& candidate : qualities)
    if (rest == candidate.name) q = &candidate;
  if (!q) return false;
  out.none = false;
  out.root = pc;
  out.intervals = q->intervals;
  out.bass = pc;
  if (!slash.empty()) {
    int b;
    size_t u;
    if (!PitchClass(slash, 0, b, u) || u != slash.size() || !std::isupper((unsigned char)slash[0])) return false;
    out.bass = b;
  }
  return true;
}

// A note token: "c5", "f#4", "bb3" -> MIDI key (c5 = 72).
bool ParseNote(const std::string& s, int& key) {
  int pc;
  size_t used;
  if (!PitchClass(s, 0, pc, used) || !std::islower((unsigned char)s[0])) return false;
  int octave;
  if (!ParseInt(s.substr(used), 0, 8, octave)) return false;
  // "cb" and "b#" step over the octave line.
  int letterPc = pc;
  // PitchClass wrapped these two, so the unwrapped value goes back in: cb5 is 12 * 6 - 1 = 71, the
  // same key as b4.
  if (used == 2 && s[0] == 'c' && s[1] == 'b') letterPc = -1;
  if (used == 2 && s[0] == 'b' && s[1] == '#') letterPc = 12;
  key = 12 * (octave + 1) + letterPc;
  return key >= 0 && key <= 127;
}

// A request to repeat a style over bars from..to, both inclusive. The huge default for to means
// the end of the piece, and line is kept so that errors found in the second pass can still point
// at the source.
struct Gen {
  std::string part, style;
  int from = 1, to = 1 << 20;
  int line = 0;
};
struct Mel {
  std::string part;
  int bar = 1;
  std::string body;
  int line = 0;
};

// Small deterministic variation so repeated patterns do not sound machine-stamped.
int Jitter(int a, int b, int c) {
  // Hashes in unsigned arithmetic, where overflow wraps by definition. The result is -5 to 5 and
  // depends only on the arguments, so a score compiles to the same velocities each time.
  uint32_t h = (uint32_t)a * 73856093u ^ (uint32_t)b * 19349663u ^ (uint32_t)c * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (int)(h % 11) - 5;
}

}  // namespace

// The position of a name is cast straight to Layer, so this list must keep the order of the enum,
// as must the one in MusicStems::LayerName.
Score::Layer Score::LayerOf(const std::string& name, bool& ok) {
  static const char* names[] = {"always", "puzzle", "hub", "outside", "inside", "challenge", "calm", "title", "notitle", "clear"};
  ok = true;
  for (int i = 0; i < 10; ++i)
    if (name == names[i]) return (Layer)i;
  ok = false;
  return Layer::Always;
}

bool Score::Parse(const std::string& text, const std::string& fileName, Score& out, std::string& error) {
  out = Score{};
  out.name = fileName;
  std::vector<Chord> chords;
  std::vector<Gen> gens;
  std::vector<Mel> mels;
  auto fail = [&](int line, const std::string& message) {
    error = fileName + ":" + std::to_string(line) + ": " + message;
    return false;
  };
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // In "f#4 # soft" the first '#' follows a letter and is passed over; the second follows a
    // space and cuts the line there.
    size_t hash = raw.find('#');
    // '#' after a note letter is a sharp; a comment starts at a '#' that begins a word.
    while (hash != std::string::npos && hash > 0 && raw[hash - 1] != ' ' && raw[hash - 1] != '\t')
      hash = raw.find('#', hash + 1);
    std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
    auto w = Words(line);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    if (cmd == "tempo") {
      int t;
      if (w.size() != 2 || !ParseInt(w[1], 20, 300, t)) return fail(lineNo, "tempo needs beats per minute from 20 to 300");
      out.tempo = t;
    } else if (cmd == "meter") {
      int m;
      if (w.size() != 2 || !ParseInt(w[1], 1, 16, m)) return fail(lineNo, "meter needs beats per bar from 1 to 16");
      out.meter = m;
    } else if (cmd == "chords") {
      for (size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "|") continue;
        // The chord list carries over from line to line, so '%' at the start of a chords line
        // repeats the last bar of the line before.
        if (w[i] == "%") {
          if (chords.empty()) return fail(lineNo, "'%' repeats a chord but none came before");
          chords.push_back(chords.back());
          continue;
        }
        Chord c;
        if (!ParseChord(w[i], c)) return fail(lineNo, "unknown chord '" + w[i] + "'");
        chords.push_back(c);
      }
    } else if (cmd == "part") {
      if (w.size() < 4 || w[2] != "program") return fail(lineNo, "part needs a name and a program");
      // Sixteen channels less the one kept for drums leave 15, so even a score without drums can
      // give each part its own.
      if (out.parts.size() >= 15) return fail(lineNo, "a score has at most 15 parts");
      Part p;
      p.name = w[1];
      for (const auto& other : out.parts)
        if (other.name == p.name) return fail(lineNo, "part '" + p.name + "' is defined twice");
      if (w[3] == "drums") p.program = -1;
      else if (!ParseInt(w[3], 0, 127, p.program)) return fail(lineNo, "program must be 0 to 127 or drums");
      // Settings are name and value pairs. from and to change the request added last, so they must
      // come after the style they limit.
      for (size_t i = 4; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) return fail(lineNo, "'" + w[i] + "' needs a value");
        const std::string &k = w[i], &v = w[i + 1];
        bool ok = true;
        if (k == "vol") ok = ParseInt(v, 0, 127, p.volume);
        else if (k == "pan") ok = ParseInt(v, -64, 63, p.pan);
        else if (k == "reverb") ok = ParseInt(v, 0, 127, p.reverb);
        else if (k == "octave") ok = ParseInt(v, 0, 8, p.octave);
        else if (k == "layer") p.layer = LayerOf(v, ok);
        else if (k == "style") gens.push_back({p.name, v, 1, 1 << 20, lineNo});
        else if (k == "from" && !gens.empty() && gens.back().part == p.name) ok = ParseInt(v, 1, 100000, gens.back().from);
        else if (k == "to" && !gens.empty() && gens.back().part == p.name) ok = ParseInt(v, 1, 100000, gens.back().to);
        else return fail(lineNo, "unknown part setting '" + k + "'");
        if (!ok) return fail(lineNo, "bad value '" + v + "' for " + k);
      }
      // Channel 10 (index 9) is the drum kit in General MIDI; melodic parts skip it.
      int channel = 0;
      bool drumsTaken = false;
      for (const auto& other : out.parts)
        if (other.program == -1) drumsTaken = true;
      if (p.program == -1) {
        if (drumsTaken) return fail(lineNo, "a score has one drum part");
        channel = 9;
      } else {
        int melodic = 0;
        for (const auto& other : out.parts)
          if (other.program != -1) ++melodic;
        // The count excludes the part being added. The tenth melodic part counts 9 others and
        // moves to channel 10, stepping over the drums on 9.
        channel = melodic >= 9 ? melodic + 1 : melodic;
      }
      p.channel = channel;
      out.parts.push_back(p);
    } else if (cmd == "gen") {
      if (w.size() != 3 && w.size() != 7) return fail(lineNo, "gen needs a part, a style and maybe 'from A to B'");
      Gen g{w[1], w[2], 1, 1 << 20, lineNo};
      if (w.size() == 7 && (w[3] != "from" || w[5] != "to" || !ParseInt(w[4], 1, 100000, g.from) ||
                            !ParseInt(w[6], 1, 100000, g.to)))
        return fail(lineNo, "gen bars are written 'from A to B'");
      gens.push_back(g);
    } else if (cmd == "mel") {
      size_t colon = line.find(':');
      if (w.size() < 4 || colon == std::string::npos || w[3] != ":") return fail(lineNo, "mel is written 'mel PART BAR : notes'");
      Mel m{w[1], 1, line.substr(colon + 1), lineNo};
      if (!ParseInt(w[2], 1, 100000, m.bar)) return fail(lineNo, "bad bar number '" + w[2] + "'");
      mels.push_back(m);
    } else {
      return fail(lineNo, "unknown line '" + cmd + "'");
    }
  }
  // Can only be checked once the whole text is read, since lines may come in any order. It also
  // guarantees a loop longer than zero beats.
  if (chords.empty()) return fail(0, "no chords: the chords give the length of the piece");
  if (out.parts.empty()) return fail(0, "no parts");
  // Must be set before LoopBeats is called, which multiplies bars by meter.
  out.bars = (int)chords.size();
  const double barBeats = out.meter;
  const double loopBeats = out.LoopBeats();

  auto partIndex = [&](const std::string& name) {
    for (size_t i = 0; i < out.parts.size(); ++i)
      if (out.parts[i].name == name) return (int)i;
    return -1;
  };
  // Turns one note into an on and off pair. Notes are cut at the loop's end, and those left
  // without length or outside the MIDI key range are dropped without an error, for example a high
  // arp step in a high octave.
  auto add = [&](const Part& p, double start, double end, int key, int velocity) {
    end = std::min(end, loopBeats);
    if (end <= start || key < 0 || key > 127) return;
    // The lower bound is 1 because velocity 0 marks a note off.
    velocity = std::clamp(velocity, 1, 127);
    // A hair of space before the end lets the same key strike again cleanly.
    double off = std::max(start + 0.01, end - 0.02);
    out.notes.push_back({start, (uint8_t)p.channel, (uint8_t)key, (uint8_t)velocity});
    out.notes.push_back({off, (uint8_t)p.channel, (uint8_t)key, 0});
  };

  for (const Gen& g : gens) {
    int pi = partIndex(g.part);
    if (pi < 0) return fail(g.line, "no part named '" + g.part + "'");
    const Part& p = out.parts[pi];
    std::string kind = g.style, pattern;
    int drumKey = 0;
    size_t c1 = g.style.find(':');
    if (c1 != std::string::npos) {
      kind = g.style.substr(0, c1);
      pattern = g.style.substr(c1 + 1);
    }
    if (kind == "drum") {
      size_t c2 = pattern.find(':');
      if (c2 == std::string::npos || !ParseInt(pattern.substr(0, c2), 27, 87, drumKey))
        return fail(g.line, "drum style is written drum:KEY:PATTERN");
      pattern = pattern.substr(c2 + 1);
    }
    // A single slot makes the chord last the whole bar; anything written after "pad:" is replaced.
    if (kind == "pad") pattern = "x";
    if (kind != "pad" && kind != "bass" && kind != "arp" && kind != "comp" && kind != "drum")
      return fail(g.line, "unknown style '" + kind + "'");
    // An empty pattern would make the slot length below a division by zero.
    if (pattern.empty()) return fail(g.line, "style '" + kind + "' needs a pattern");
    // The expansion below relies on this check: it turns arp digits into indexes without testing
    // them again.
    for (char ch : pattern) {
      bool ok = ch == '-' || ch == '.';
      if (kind == "bass") ok = ok || std::string("R3578").find(ch) != std::string::npos;
      if (kind == "arp") ok = ok || (ch >= '1' && ch <= '9');
      if (kind == "comp" || kind == "pad") ok = ok || ch == 'x';
      if (kind == "drum") ok = ok || ch == 'x' || ch == 'X';
      if (!ok) return fail(g.line, std::string("unknown pattern step '") + ch + "' for style " + kind);
    }
    const int slots = (int)pattern.size();
    const double slot = barBeats / slots;
    // Key of the c that opens the part's octave, numbered as in ParseNote: octave 4 gives 60.
    const int low = 12 * (p.octave + 1);
    for (int bar = std::max(1, g.from); bar <= std::min(out.bars, g.to); ++bar) {
      const Chord& ch = chords[bar - 1];
      if (ch.none && kind != "drum") continue;
      // Close voicing of the chord inside the part's octave: neighbouring chords share
      // their common tones, which keeps the inner voices smooth.
      std::vector<int> tones;
      // Folds chord tones into one octave and lifts ninths above it. In octave 4, C is 60 64 67
      // and F is 65 69 60, so both hold key 60.
      for (int iv : ch.intervals) tones.push_back(low + (ch.root + iv) % 12 + (iv >= 12 ? 12 : 0));
      // Arp steps count upward through this order, and unique only removes equal neighbours, so
      // the sort comes first.
      std::sort(tones.begin(), tones.end());
      tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
      // R is the slash bass, while the other tones are built on the chord's root and raised an
      // octave when they would fall below the bass. For C/G in octave 2, R is 43 and the third
      // moves from 40 to 52.
      auto bassKey = [&](char s) {
        int root = low + ch.bass;
        // Triads have no fourth entry, so step 7 falls back to 12, the octave above the root.
        auto iv = [&](size_t i, int fallback) { return i < ch.intervals.size() ? ch.intervals[i] : fallback; };
        switch (s) {
          case 'R': return root;
          case '3': return low + ch.root + iv(1, 4) + (ch.root + iv(1, 4) < ch.bass ? 12 : 0);
          case '5': return low + ch.root + iv(2, 7) + (ch.root + iv(2, 7) < ch.bass ? 12 : 0);
          case '7': return low + ch.root + iv(3, 12) + (ch.root + iv(3, 12) < ch.bass ? 12 : 0);
          default: return root + 12;
        }
      };
      double barStart = (bar - 1) * barBeats;
      for (int s = 0; s < slots; ++s) {
        char step = pattern[s];
        if (step == '-' || step == '.') continue;
        // Holds stretch a note only within its bar: "R--5" in a four-beat bar gives R three beats
        // and 5 the last one.
        int e = s + 1;
        while (e < slots && pattern[e] == '-') ++e;
        double start = barStart + s * slot, end = barStart + e * slot;
        // The bar's first slot is strongest, then slots on whole beats. With half-beat slots, slot
        // 2 gets 4 and slot 3 gets -4.
        int accent = s == 0 ? 10 : (std::fmod(s * slot, 1.0) < 1e-6 ? 4 : -4);
        int vel = 84 + accent + Jitter(bar, s, p.channel);
        if (kind == "pad" || kind == "comp") {
          for (size_t t = 0; t < tones.size(); ++t) add(p, start, end, tones[t], vel - 12 - (int)t * 2);
        } else if (kind == "arp") {
          // Steps beyond the chord's tones continue an octave up: with three tones, step 5 gives k
          // = 4, which is tones[1] plus 12.
          int k = step - '1';
          int n = (int)tones.size();
          add(p, start, end, tones[k % n] + 12 * (k / n), vel - 6);
        } else if (kind == "bass") {
          add(p, start, end, bassKey(step), vel);
        } else {
          // Drum hits last at most half a beat and ignore the end worked out above, so '-' after a
          // hit acts as a rest.
          add(p, start, start + std::min(slot, 0.5), drumKey, step == 'X' ? vel + 18 : vel - 14);
        }
      }
    }
  }

  for (const Mel& m : mels) {
    int pi = partIndex(m.part);
    if (pi < 0) return fail(m.line, "no part named '" + m.part + "'");
    const Part& p = out.parts[pi];
    std::vector<std::string> bars;
    {
      std::string cur;
      for (char ch : m.body) {
        if (ch == '|') {
          bars.push_back(cur);
          cur.clear();
        } else {
          cur += ch;
        }
      }
      // A closing '|' leaves only blanks here and adds no bar. Blanks between two bars are kept
      // and rejected below as an empty bar.
      if (!Words(cur).empty()) bars.push_back(cur);
    }
    // The sounding note lives outside the bar loop, so a '-' at the start of a bar ties over from
    // the one before. It does not carry over to another mel line.
    int openKey = -1;
    double openStart = 0;
    int openVel = 0;
    auto close = [&](double at) {
      if (openKey >= 0) add(p, openStart, at, openKey, openVel);
      openKey = -1;
    };
    int bar = m.bar;
    for (const std::string& b : bars) {
      auto tokens = Words(b);
      if (tokens.empty()) return fail(m.line, "empty bar " + std::to_string(bar) + " (use '.' for a rest)");
      if (bar > out.bars) return fail(m.line, "bar " + std::to_string(bar) + " is past the end of the chords (" + std::to_string(out.bars) + " bars)");
      // Three tokens in a four-beat bar last 4/3 of a beat each, so triplets need no notation of
      // their own.
      double slot = barBeats / (double)tokens.size();
      double barStart = (bar - 1) * barBeats;
      for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& tok = tokens[t];
        double at = barStart + t * slot;
        if (tok == "-") {
          if (openKey < 0) return fail(m.line, "'-' in bar " + std::to_string(bar) + " holds no note");
          continue;
        }
        // Comes before the rest test because a rest ends the held note just as a new one does. The
        // note is added only now, when its length is known.
        close(at);
        if (tok == ".") continue;
        int key;
        if (!ParseNote(tok, key)) return fail(m.line, "bad note '" + tok + "' in bar " + std::to_string(bar));
        openKey = key;
        openStart = at;
        openVel = 92 + (t == 0 ? 8 : 0) + Jitter(bar, (int)t, key);
      }
      ++bar;
    }
    // bar already points past the last written bar, so this is that bar's end: two bars from bar 3
    // in meter 4 close at beat 16.
    close((bar - 1) * barBeats);
  }

  std::stable_sort(out.notes.begin(), out.notes.end(), [](const Note& a, const Note& b) {
    if (a.beat != b.beat) return a.beat < b.beat;
    // Offs go first, so that a key released and struck on the same beat is not silenced by its own
    // earlier release.
    return (a.velocity == 0) > (b.velocity == 0);
  });
  return true;
}
