#pragma once
// A piece's layers as separate loops: the browser build has no synthesizer, so the native
// build renders each layer of each score on its own (`nestbox render-stems`) and the page
// mixes them by the same parameters. One stem per layer a score uses, each exactly one
// loop of the score long, with the reverb of the loop before ringing into its start.

#include <string>
#include <vector>

#include "audio/Score.h"

namespace MusicStems {

const char* LayerName(Score::Layer layer);
// The layers a score's parts use, in the order they first appear.
std::vector<Score::Layer> Layers(const Score& score);
// "music/Area_01_Enter.puzzle.ogg" for the music event's score file "music/Area_01_Enter.txt".
std::string FileName(const std::string& scoreFile, Score::Layer layer);
// Renders one layer of a music event's score offline through the mixer (instruments
// loaded): interleaved stereo floats, one loop long. Empty when the score is empty.
std::vector<float> Render(int event, Score::Layer layer);

}  // namespace MusicStems
