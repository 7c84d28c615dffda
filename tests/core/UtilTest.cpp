/*
 * Pins exact results of the Util helpers for easing, hue interpolation, number parsing and text
 * splitting, so that a changed curve, wrap or accepted spelling fails here.
 */
#include <gtest/gtest.h>

#include "core/Util.h"

TEST(Util, EasingCurvesAtTheirTurningPoints) {
  EXPECT_FLOAT_EQ(Util::QuadInOut(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Util::QuadInOut(1), 1);
  EXPECT_FLOAT_EQ(Util::CubicInOut(0.25f), 1.0f / 16);
  EXPECT_FLOAT_EQ(Util::QuadOscillate(1.25f), 0.5f);
  EXPECT_FLOAT_EQ(Util::QuadOscillate(0.5f), 1);
  EXPECT_EQ(Util::ExponentialOut(1), 1.0f);
  EXPECT_FLOAT_EQ(Util::QuadParabola(0.5f), 1);
}

TEST(Util, HueInterpolationWrapsAroundTheCircle) {
  // The shorter way from 0.9 to 0.1 is 0.2 forward through 1; three quarters of it is 0.15, and
  // 1.05 wraps to 0.05.
  EXPECT_NEAR(Util::LerpFloat01Wrap(0.9f, 0.1f, 0.75f), 0.05f, 1e-6);
  EXPECT_FLOAT_EQ(Util::LerpFloat01Wrap(0.9f, 0.1f, 0.5f), 1);
  EXPECT_FLOAT_EQ(Util::LerpFloat01Wrap(0.2f, 0.4f, 0.5f), 0.3f);
  EXPECT_FLOAT_EQ(Util::ModPositive(-0.25f, 1), 0.75f);
}

TEST(Util, TextConversionsAreStrict) {
  EXPECT_TRUE(Util::ParseBool("True"));
  EXPECT_FALSE(Util::ParseBool("0"));
  EXPECT_THROW(Util::ParseBool("true"), FormatError);
  EXPECT_THROW(Util::ParseBool(""), FormatError);
  EXPECT_FLOAT_EQ(Util::ParseFloat("-0.55"), -0.55f);
  EXPECT_FLOAT_EQ(Util::ParseFloat("1e2"), 100);
  EXPECT_THROW(Util::ParseFloat("0,5"), FormatError);
  EXPECT_THROW(Util::ParseFloat("nan"), FormatError);
  EXPECT_EQ(Util::ParseInt("-12"), -12);
  EXPECT_THROW(Util::ParseInt("12x"), FormatError);
  // Too large for a 32-bit int, so it must throw rather than wrap.
  EXPECT_THROW(Util::ParseInt("99999999999"), FormatError);
  EXPECT_EQ(Util::FloatToString(0.3f), "0.3");
}

TEST(Util, FieldsSplitAtEverySingleSpace) {
  auto f = Util::SplitFields("a  b");
  // The empty field between the two spaces counts, so the fields after it keep their positions.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1], "");
  auto lines = Util::SplitLines("x\r\ny\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "x");
  EXPECT_EQ(lines[2], "");
}
