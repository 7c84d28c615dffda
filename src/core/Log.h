#pragma once
// Diagnostics with fixed English texts. Every line goes to the backend's log sink
// (standard error for the game, a capture list for tests) and to the capture below.

#include <string>
#include <vector>

struct Log {
  struct Line {
    int level;  // 0 info, 1 warning, 2 error
    std::string text;
    int line;   // the level-text line being read when it was logged, 0 for none
  };
  static int contextLine;             // set by the level loader while it reads a line
  static std::vector<Line> captured;  // every line since the last Clear, for tests and tools
  static bool capture;                // keep lines in `captured` (on in tests and tools)
  static bool echo;                   // also hand lines to the backend's sink
  // Errors since start and the last of them, kept whether or not lines are captured (the
  // custom levels browser shows why a file failed).
  static long long errorCount;
  static Line lastError;

  static void Info(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);
  static void Clear() { captured.clear(); }
  static bool Contains(const std::string& fragment, int level = -1);
  static int Count(const std::string& fragment, int level = -1);
};
