#include "audio/MusicStems.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioEvents.h"
#include "audio/Mixer.h"

namespace MusicStems {

const char* LayerName(Score::Layer layer) {
  static const char* names[] = {"always", "puzzle", "hub", "outside", "inside", "challenge", "calm", "title", "notitle", "clear"};
  int i = (int)layer;
  return i >= 0 && i < 10 ? names[i] : "always";
}

std::vector<Score::Layer> Layers(const Score& score) {
  std::vector<Score::Layer> out;
  for (const auto& part : score.parts)
    if (std::find(out.begin(), out.end(), part.layer) == out.end()) out.push_back(part.layer);
  return out;
}

std::string FileName(const std::string& scoreFile, Score::Layer layer) {
  std::string base = scoreFile;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
  return base + "." + LayerName(layer) + ".ogg";
}

namespace {
uint32_t nextInstance = 0x40000000u;

void RenderFrames(size_t frames, std::vector<float>* keep) {
  float buffer[1024 * 2];
  while (frames > 0) {
    int n = (int)std::min<size_t>(frames, 1024);
    Mixer::Render(buffer, n);
    if (keep) keep->insert(keep->end(), buffer, buffer + 2 * n);
    frames -= (size_t)n;
  }
}
}  // namespace

std::vector<float> Render(int event, Score::Layer layer) {
  std::vector<float> out;
  if (event < 0 || event >= (int)AudioEvents::scores.size() || !AudioEvents::scoreLoaded[event]) return out;
  const Score& score = AudioEvents::scores[event];
  double loop = score.LoopSeconds() * Mixer::sampleRate;
  if (!(loop >= 1)) return out;
  Mixer::SoloLayer((int)layer);
  AudioCommand start;
  start.op = AudioCommand::Op::Start;
  start.event = (int16_t)event;
  start.instance = ++nextInstance;
  Mixer::Push(start);
  // One pass of the score, then its reverb and releases ringing on past the loop's end
  // (the score's notes end at the bar line) are laid over the loop's start: what every
  // later loop of the game sounds like.
  size_t frames = (size_t)std::llround(loop);
  out.reserve(frames * 2);
  RenderFrames(frames, &out);
  std::vector<float> tail;
  for (size_t at = 0; at + 4800 <= 4 * frames && tail.size() < 2 * 12 * (size_t)Mixer::sampleRate;) {
    size_t before = tail.size();
    RenderFrames(4800, &tail);
    float peak = 0;
    for (size_t i = before; i < tail.size(); ++i) peak = std::max(peak, std::fabs(tail[i]));
    at += 4800;
    if (peak < 1e-4f) break;
  }
  for (size_t i = 0; i < tail.size(); ++i) out[i % out.size()] += tail[i];
  AudioCommand stop;
  stop.op = AudioCommand::Op::Stop;
  stop.instance = start.instance;
  stop.value = 0.005f;
  Mixer::Push(stop);
  // The slot frees itself and the master's filters settle before the next layer.
  RenderFrames((size_t)Mixer::sampleRate, nullptr);
  Mixer::SoloLayer(-1);
  return out;
}

}  // namespace MusicStems
