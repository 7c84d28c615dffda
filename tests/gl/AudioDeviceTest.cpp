// The sound device of the real backend on a machine without one (CI): the dummy driver
// is refused with a reason, so the game plays on silently.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Platform.h"

namespace {
void Silence(float* out, int frames) {
  for (int i = 0; i < 2 * frames; ++i) out[i] = 0;
}
}  // namespace

TEST(AudioDevice, TheDummyDriverIsNoDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string message;
  EXPECT_FALSE(Platform::OpenAudio(&Silence, message));
  EXPECT_NE(message.find("dummy"), std::string::npos) << message;
  Platform::CloseAudio();  // closing what never opened is harmless
  unsetenv("SDL_AUDIODRIVER");
}
