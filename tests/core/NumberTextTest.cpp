// Numbers as the level and save files write them: the same strict grammar and the same
// shortest round-trip text in every build (the browser build parses and prints them with
// code of its own, since its C++ library lacks floating-point from_chars and to_chars).

#include <gtest/gtest.h>

#include "core/Util.h"

TEST(NumberText, FloatGrammarRejectsWhatTheCLibraryWouldAccept) {
  for (const char* bad : {" 1", "1 ", "0x10", "inf", "-inf", "infinity", "1e", "1e+", ".", "-", "++1", "1e40",
                          "1.2.3", "--1", "1,5", ""})
    EXPECT_THROW(Util::ParseFloat(bad), FormatError) << '"' << bad << '"';
  struct Case {
    const char* text;
    float value;
  };
  for (const Case& c : {Case{"1.", 1.0f}, Case{".5", 0.5f}, Case{"-0.25", -0.25f}, Case{"2E3", 2000.0f},
                        Case{"1e-3", 0.001f}, Case{"007", 7.0f}, Case{"0.1", 0.1f}, Case{"+1", 1.0f}})
    EXPECT_EQ(Util::ParseFloat(c.text), c.value) << c.text;
}

TEST(NumberText, FloatTextIsShortestAndReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{0.3f, "0.3"}, Case{1.0f, "1"}, Case{-2.5f, "-2.5"}, Case{100.0f, "100"},
                        Case{1e-7f, "1e-07"}, Case{123456789.0f, "123456792"}, Case{1e20f, "1e+20"},
                        Case{0.0001f, "1e-04"}, Case{0.001f, "0.001"}, Case{3.4028235e38f, "3.4028235e+38"}})
    EXPECT_EQ(Util::FloatToString(c.value), c.text);
  for (float v : {0.1f, 0.7f, 1.0f / 3.0f, 16777217.0f, 1.17549435e-38f, 65504.0f, -123.456f})
    EXPECT_EQ(Util::ParseFloat(Util::FloatToString(v)), v) << Util::FloatToString(v);
}
