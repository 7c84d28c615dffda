// The frame hook of a scripted run: `render-audio` mixes 1/60 s of sound each time it is
// called, so it must be called exactly once for every frame the run plays, painted or not,
// or the file runs longer than the play and its effects land late.

#include <gtest/gtest.h>

#include <string>

#include "audio/AudioEvents.h"
#include "core/Log.h"
#include "core/ScriptedRun.h"
#include "core/World.h"

namespace {

int hookCalls = 0;
void CountCall() { ++hookCalls; }

TEST(ScriptedRun, TheFrameHookRunsOncePerFrameAsTheSoundRecordCountsThem) {
  struct Case {
    const char* what;
    const char* moves;
  };
  // Keys alone play unpainted frames; a pointer input paints every frame from then on.
  for (Case c : {Case{"keys", "R__R"}, Case{"pointer", "m5,5;R__R"}}) {
    SCOPED_TRACE(c.what);
    ScriptedRun::Begin("");
    Log::echo = false;
    std::string err;
    ASSERT_TRUE(ScriptedRun::Open("first_puzzle", err)) << err;
    ScriptedRun::Settle();
    hookCalls = 0;
    const int firstFrame = AudioEvents::frame;
    ScriptedRun::afterFrame = CountCall;
    ASSERT_TRUE(ScriptedRun::Play(c.moves, err)) << err;
    for (int i = 0; i < 30; ++i) ScriptedRun::Frame();
    ScriptedRun::afterFrame = nullptr;
    EXPECT_GT(hookCalls, 60);  // two half-second waits at least
    EXPECT_EQ(hookCalls, AudioEvents::frame - firstFrame) << "the mix and `run --sounds` count frames alike";
  }
}

}  // namespace
