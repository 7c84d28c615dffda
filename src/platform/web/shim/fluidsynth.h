#pragma once
// The browser build has no synthesizer: these stand-ins let the mixer compile unchanged.
// No soundfont is ever found in the page's file system, so none of them plays a note; the
// synthesized sound effects still play.

typedef struct fluid_settings_stub fluid_settings_t;
typedef struct fluid_synth_stub fluid_synth_t;
enum { FLUID_FAILED = -1, FLUID_OK = 0 };
enum { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG };

inline void fluid_set_log_function(int, void*, void*) {}
inline fluid_settings_t* new_fluid_settings() { return nullptr; }
inline void delete_fluid_settings(fluid_settings_t*) {}
inline int fluid_settings_setnum(fluid_settings_t*, const char*, double) { return FLUID_FAILED; }
inline int fluid_settings_setint(fluid_settings_t*, const char*, int) { return FLUID_FAILED; }
inline fluid_synth_t* new_fluid_synth(fluid_settings_t*) { return nullptr; }
inline void delete_fluid_synth(fluid_synth_t*) {}
inline int fluid_synth_sfload(fluid_synth_t*, const char*, int) { return FLUID_FAILED; }
inline int fluid_synth_all_sounds_off(fluid_synth_t*, int) { return FLUID_OK; }
inline int fluid_synth_all_notes_off(fluid_synth_t*, int) { return FLUID_OK; }
inline int fluid_synth_cc(fluid_synth_t*, int, int, int) { return FLUID_OK; }
inline int fluid_synth_bank_select(fluid_synth_t*, int, int) { return FLUID_OK; }
inline int fluid_synth_program_change(fluid_synth_t*, int, int) { return FLUID_OK; }
inline int fluid_synth_pitch_bend(fluid_synth_t*, int, int) { return FLUID_OK; }
inline int fluid_synth_noteon(fluid_synth_t*, int, int, int) { return FLUID_OK; }
inline int fluid_synth_noteoff(fluid_synth_t*, int, int) { return FLUID_OK; }
inline int fluid_synth_write_float(fluid_synth_t*, int n, void* l, int, int, void* r, int, int) {
  float* left = (float*)l;
  float* right = (float*)r;
  for (int i = 0; i < n; ++i) left[i] = right[i] = 0;
  return FLUID_OK;
}
