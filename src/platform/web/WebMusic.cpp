// The music of the page: the browser has no synthesizer, so each score's layers come
// prerendered (one Ogg Vorbis loop per layer, music/NAME.LAYER.ogg beside the page). A
// piece's layers are fetched the first time it plays and decoded as they play; the mixer
// mixes them by the piece's parameters. Layers of pieces no longer playing are let go when
// another piece's arrive.

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioEvents.h"
#include "audio/Mixer.h"
#include "audio/MusicStems.h"
#include "core/Log.h"
#include "platform/web/Web.h"

#include <stb_vorbis.h>

namespace {

struct VorbisReader : Mixer::StemReader {
  std::vector<unsigned char> data;
  stb_vorbis* v = nullptr;
  ~VorbisReader() override {
    if (v) stb_vorbis_close(v);
  }
  void Seek(size_t frame) override {
    if (frame == 0) stb_vorbis_seek_start(v);
    else stb_vorbis_seek(v, (unsigned)frame);
  }
  int Read(int16_t* stereo, int frames) override { return stb_vorbis_get_samples_short_interleaved(v, 2, stereo, frames * 2); }
};

constexpr int kEvents = 128;
bool requested[kEvents] = {};
std::vector<std::vector<unsigned char>> arrived[kEvents];

EM_JS(void, WebFetchStems, (int event, const char* list), {
  var files = UTF8ToString(list).split('\n').filter(Boolean);
  Promise.all(files.map(function(f) {
    return fetch(f).then(function(r) {
      if (!r.ok) throw new Error(f + ': ' + r.status);
      return r.arrayBuffer();
    });
  })).then(function(buffers) {
    buffers.forEach(function(b, i) {
      var bytes = new Uint8Array(b);
      var ptr = Module._malloc(bytes.length);
      HEAPU8.set(bytes, ptr);
      Module._nestbox_stem(event, i, ptr, bytes.length);
    });
    Module._nestbox_stems_done(event, buffers.length);
  }).catch(function(e) { console.warn('nestbox: music: ' + e.message); });
});

}  // namespace

void Web::PollMusic() {
  for (int e = 0; e < AudioEvents::EventCount() && e < kEvents; ++e) {
    if (requested[e] || Mixer::HasStems(e) || !Mixer::MusicPlaying(e) || !AudioEvents::scoreLoaded[e]) continue;
    requested[e] = true;
    std::string list;
    for (Score::Layer layer : MusicStems::Layers(AudioEvents::scores[e]))
      list += MusicStems::FileName(AudioEvents::Info(e).scoreFile, layer) + "\n";
    WebFetchStems(e, list.c_str());
  }
}

int Web::MusicStemsHeld() {
  int n = 0;
  for (int e = 0; e < kEvents; ++e) n += Mixer::HasStems(e);
  return n;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void nestbox_stem(int event, int index, unsigned char* bytes, int length) {
  if (event >= 0 && event < kEvents && index >= 0 && index < 16) {
    if ((int)arrived[event].size() <= index) arrived[event].resize(index + 1);
    arrived[event][index].assign(bytes, bytes + length);
  }
  std::free(bytes);
}

EMSCRIPTEN_KEEPALIVE void nestbox_stems_done(int event, int count) {
  if (event < 0 || event >= kEvents || event >= (int)AudioEvents::scores.size()) return;
  std::vector<Score::Layer> layers = MusicStems::Layers(AudioEvents::scores[event]);
  std::vector<Mixer::Stem> set;
  for (int i = 0; i < count && i < (int)layers.size() && i < (int)arrived[event].size(); ++i) {
    auto reader = std::make_unique<VorbisReader>();
    reader->data = std::move(arrived[event][i]);
    int error = 0;
    reader->v = stb_vorbis_open_memory(reader->data.data(), (int)reader->data.size(), &error, nullptr);
    if (!reader->v) {
      Log::Warning("audio: " + MusicStems::FileName(AudioEvents::Info(event).scoreFile, layers[i]) + " does not decode");
      continue;
    }
    Mixer::Stem stem;
    stem.layer = layers[i];
    stem.reader = std::move(reader);
    set.push_back(std::move(stem));
  }
  arrived[event].clear();
  // Pieces that stopped since their layers came are fetched again should they return.
  for (int e = 0; e < kEvents; ++e)
    if (e != event && Mixer::HasStems(e) && !Mixer::MusicPlaying(e)) {
      Mixer::SetStems(e, {});
      requested[e] = false;
    }
  Mixer::SetStems(event, std::move(set));
}

}  // extern "C"
