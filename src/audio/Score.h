#pragma once
// Music scores: our own small text format (data/music/*.txt), compiled once at start into
// a sorted list of note events that the mixer plays on the synthesizer.
//
// A score is read line by line; '#' starts a comment. Lines:
//   tempo BPM                 quarter-note beats per minute
//   meter BEATS               beats per bar
//   chords C Am7 F/A G ...    one chord per bar, appended in order ('|' is ignored); the
//                             chord list sets the loop length in bars
//   part NAME program P [vol V] [pan -64..63] [reverb R] [octave O] [layer L] [style S]
//                             one instrument on a channel of its own. P is a General MIDI
//                             program (0-127) or "drums". L says which music parameter
//                             brings the part in: always, puzzle, hub, outside, inside,
//                             challenge, calm (not challenge), title, notitle, clear (not
//                             muffled by the void)
//   mel NAME BAR : a4 - c5 . | ...    written notes for part NAME from bar BAR (1-based):
//                             each '|' ends a bar and the tokens of a bar divide it evenly;
//                             a note is a letter, optional # or b, octave (c5 = 72); '-'
//                             holds the previous note, '.' is a rest
//   Styles generate a part from the chords, repeating a one-bar pattern (one character per
//   even slot of the bar):
//     pad            the chord's tones held for the whole bar
//     bass:PAT       R root, 3 third, 5 fifth, 7 seventh, 8 octave, '-' hold, '.' rest
//     arp:PAT        1-9 chord tones counted upward from the part's octave, '-', '.'
//     comp:PAT       x the whole chord, '-', '.'
//     drum:KEY:PAT   x hit, X accented hit, '.' rest, on drum KEY (General MIDI drum map)
//   A style may be limited to some bars with "from A to B" after it (1-based, inclusive),
//   and several style lines for the same part are written as `gen NAME STYLE [from A to B]`.

#include <cstdint>
#include <string>
#include <vector>

struct Score {
  enum class Layer : uint8_t { Always, Puzzle, Hub, Outside, Inside, Challenge, Calm, Title, NoTitle, Clear };
  struct Part {
    std::string name;
    int channel = 0;
    int program = 0;       // -1: drums
    int volume = 90;       // 0..127
    int pan = 0;           // -64..63
    int reverb = 40;       // 0..127
    int octave = 4;
    Layer layer = Layer::Always;
  };
  struct Note {
    double beat = 0;       // from the start of the loop
    uint8_t channel = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;  // 0: note off
  };
  std::string name;
  double tempo = 90;
  int meter = 4;
  int bars = 0;
  std::vector<Part> parts;
  std::vector<Note> notes;  // sorted by beat; note offs before note ons at the same beat

  double LoopBeats() const { return (double)bars * meter; }
  double LoopSeconds() const { return LoopBeats() * 60.0 / tempo; }

  // Reads a score; false with "FILE:LINE: message" in error (LINE 0 for the whole file).
  static bool Parse(const std::string& text, const std::string& fileName, Score& out, std::string& error);
  static Layer LayerOf(const std::string& name, bool& ok);
};
