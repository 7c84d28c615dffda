// The sound device of the real backend on a machine without one (CI): the dummy driver
// is refused with a reason, so the game plays on silently and says so once.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/AudioEvents.h"
#include "core/Log.h"
#include "platform/Files.h"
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

// The one line the README promises, at a level the real backend prints to the terminal.
TEST(AudioDevice, NoDeviceIsSaidOnceOnTheTerminal) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Files::LocateDataDir(nullptr);
  const bool echo = Log::echo;
  Log::echo = true;
  AudioEvents::output = AudioEvents::Output::Device;
  testing::internal::CaptureStderr();
  AudioEvents::Init();
  for (int i = 0; i < 3; ++i) AudioEvents::Poll();
  std::fflush(stderr);
  const std::string printed = testing::internal::GetCapturedStderr();
  AudioEvents::Shutdown();
  AudioEvents::output = AudioEvents::Output::None;
  Log::echo = echo;
  unsetenv("SDL_AUDIODRIVER");
  const std::string line = "audio: no sound device (";
  size_t first = printed.find(line);
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_EQ(printed.find(line, first + line.size()), std::string::npos) << "said once:\n" << printed;
  EXPECT_NE(printed.find("the game plays on silently"), std::string::npos) << printed;
}
