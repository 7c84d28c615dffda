#pragma once
// The game's own small event system, the layer the audio director talks to: events by
// path ("event:/..."), instances that are started, stopped with a fade and released,
// named parameters per event, one global parameter ("Reverse"), the two buses with a
// volume, and snapshots that are played like events.
//
// Everything here runs on the frame thread. Started instances, parameter changes and bus
// volumes become commands on a lock-free queue that the mixer (Mixer.h) reads on the
// sound device's thread, or inline while rendering offline.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/Score.h"

struct AudioEvents {
  static constexpr int maxParams = 6;
  enum class Kind : uint8_t { Music, Effect, Snapshot };
  // Where the sound goes: nowhere (tests and tools record only), the sound device, or an
  // offline mix that the caller pulls with Mixer::Render.
  enum class Output { None, Device, Offline };

  struct EventInfo {
    std::string path;
    Kind kind = Kind::Effect;
    std::vector<std::string> params;  // parameter names, in index order
    std::vector<float> defaults;
    std::string scoreFile;            // music: data file of its score
  };
  struct Started {
    int frame;
    std::string path;
    std::vector<std::pair<std::string, float>> params;  // values when it started
  };

  static Output output;
  // Every instance started since the last ClearRecord, with its frame (`run --sounds`).
  static bool record;
  static int frame;
  static std::vector<Started> started;
  static void ClearRecord();

  // Builds the event table, reads the scores from the data folder and, when there is an
  // output, starts the mixer. Safe to call again (it does the work once).
  static void Init();
  static void Shutdown();
  // Once a frame: says in the log where the instruments came from once they are loaded.
  static void Poll();

  static int GetEvent(const std::string& path);             // -1 when there is no such event
  static const EventInfo& Info(int event);
  static int EventCount();
  static int ParameterIndex(int event, const std::string& name);  // -1 when it has none

  // Instances: 0 is the empty handle; every operation on it does nothing.
  static uint32_t CreateInstance(int event);
  static void Start(uint32_t instance);
  static void Stop(uint32_t instance, bool fadeOut);
  static void Release(uint32_t instance);
  static void SetParameter(uint32_t instance, int param, float value);
  static float GetParameter(uint32_t instance, int param);
  static bool IsPlaying(uint32_t instance);  // started and not stopped (frame-thread view)
  static int LiveInstances();

  static void SetGlobalParameter(const std::string& name, float value);
  static float GlobalParameter(const std::string& name);

  static int GetBus(const std::string& path);  // -1 when there is no such bus
  static void SetBusVolume(int bus, float volume);
  static float BusVolume(int bus);

  // Reads the score of a music event (Init does this for every piece); false, with the
  // error logged, when it is malformed: the event then plays silence.
  static bool LoadScore(int event, const std::string& text);

  // The scores read at Init, one per music event (empty when its file failed).
  static std::vector<Score> scores;
  static std::vector<bool> scoreLoaded;
};
