/*
 * Each log call goes through one function that counts errors, remembers the last one, captures the
 * line and echoes it to the platform. The queries search only captured lines, so they find nothing
 * logged while capture was off.
 */
#include "core/Log.h"

#include "platform/Platform.h"

std::vector<Log::Line> Log::captured;
bool Log::capture = true;
bool Log::echo = true;
int Log::contextLine = 0;
long long Log::errorCount = 0;
Log::Line Log::lastError{2, "", 0};

static void Emit(int level, const std::string& text) {
  if (level == 2) {
    Log::errorCount += 1;
    Log::lastError = {level, text, Log::contextLine};
  }
  // Once 100000 lines are held, further ones are not captured, but errors still count and echo
  // still works.
  if (Log::capture && Log::captured.size() < 100000) Log::captured.push_back({level, text, Log::contextLine});
  if (Log::echo) Platform::LogLine(level, text);
}

void Log::Info(const std::string& text) { Emit(0, text); }
void Log::Warning(const std::string& text) { Emit(1, text); }
void Log::Error(const std::string& text) { Emit(2, text); }

int Log::Count(const std::string& fragment, int level) {
  int n = 0;
  for (auto& l : captured)
    if ((level < 0 || l.level == level) && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool Log::Contains(const std::string& fragment, int level) { return Count(fragment, level) > 0; }
