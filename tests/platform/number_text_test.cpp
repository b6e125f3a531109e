/*
 * Checks the way from text to number and back. parseLenient reads the number at the head of a text
 * as a double, and gives 0 where none stands there. roundHalfEven settles ties, toInt16 and
 * toInt32 round the same way and then clamp into their type, and numberForm writes a number with
 * its sign or a blank in front. Doubles are compared exactly throughout, as the nearest double is
 * what has to come out.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tovrik {
namespace {

// Blanks may come before the sign but not after it, so "- 5" is 0. Reading stops at the first
// character that does not fit: "1.2.3" gives 1.2, "1e3" gives 1 as exponents are not read, and
// "0x1F" gives the 0 before the x.
TEST(ParseLenient, ReadsTheLeadingNumberAndIgnoresTheRest) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {.text = "", .expected = 0},
      {.text = "abc", .expected = 0},
      {.text = "-", .expected = 0},
      {.text = "+", .expected = 0},
      {.text = ".", .expected = 0},
      {.text = "-.", .expected = 0},
      {.text = "   ", .expected = 0},
      {.text = "x12", .expected = 0},
      {.text = "12", .expected = 12},
      {.text = "  12", .expected = 12},
      {.text = "\t 7", .expected = 7},
      {.text = "12abc", .expected = 12},
      {.text = "12 34", .expected = 12},
      {.text = "-3", .expected = -3},
      {.text = "+4", .expected = 4},
      {.text = " -3.25x", .expected = -3.25},
      {.text = "12.5", .expected = 12.5},
      {.text = "13.5", .expected = 13.5},
      {.text = ".5", .expected = 0.5},
      {.text = "12.", .expected = 12},
      {.text = "1.2.3", .expected = 1.2},
      {.text = "1e3", .expected = 1},
      {.text = "- 5", .expected = 0},
      {.text = "0x1F", .expected = 0},
      {.text = "007", .expected = 7},
      {.text = "32767", .expected = 32767},
      {.text = "-32768", .expected = -32768},
  };
  // Zero and minus zero compare equal, so the sign of a zero result is not checked.
  for (const auto& c : cases) EXPECT_EQ(parseLenient(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseLenient, ConvertsDecimalFractionsCorrectlyRounded) {
  // Digit by digit accumulation drifts off the nearest double; these must be
  // exactly the literals' values.
  for (const char* text : {"0.3", "2.675", "1.4999999999999999999", "0.1", "123.456789"})
    EXPECT_EQ(parseLenient(text), std::stod(text)) << text;
  // Just below one half by less than a double resolves: the nearest double is 0.5.
  EXPECT_EQ(parseLenient("0.49999999999999999999"), 0.5);
}

TEST(ParseLenient, VeryLongRunsSaturateOrVanish) {
  // Far above the largest double, about 1.8e308, so the value becomes infinite, and the integer
  // conversions then clamp it to their limits.
  const std::string huge = std::string(400, '9');
  EXPECT_EQ(parseLenient(huge), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parseLenient("-" + huge), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(toInt16(parseLenient(huge)), 32767);
  EXPECT_EQ(toInt16(parseLenient("-" + huge)), -32768);
  // The 1 stands at the 401st decimal place, far below the smallest double, so it vanishes.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(parseLenient(tiny), 0.0);
  // substr(1) drops the leading 0 and leaves the point, which makes the text 5.000...1.
  EXPECT_EQ(parseLenient("5" + tiny.substr(1)), 5.0);
}

// 0.5 goes down to 0 and 1.5 up to 2. The result is not bound to 16 bits: 32767.5 gives 32768.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  const struct {
    double v, expected;
  } cases[] = {
      {.v = 0.5, .expected = 0},         {.v = 1.5, .expected = 2},
      {.v = 2.5, .expected = 2},         {.v = 3.5, .expected = 4},
      {.v = -0.5, .expected = 0},        {.v = -1.5, .expected = -2},
      {.v = -2.5, .expected = -2},       {.v = 12.5, .expected = 12},
      {.v = 13.5, .expected = 14},       {.v = 2.4999, .expected = 2},
      {.v = 2.5001, .expected = 3},      {.v = -2.5001, .expected = -3},
      {.v = 7, .expected = 7},           {.v = -7, .expected = -7},
      {.v = 0.49, .expected = 0},        {.v = -0.51, .expected = -1},
      {.v = 32766.5, .expected = 32766}, {.v = 32767.5, .expected = 32768},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.expected) << c.v;
}

// Rounding comes before clamping: 32767.5 becomes 32768, which int32 keeps and int16 cuts to
// 32767, while -32768.5 ties to -32768 and fits both. NaN, which has no nearest number, gives 0.
TEST(ToInt, RoundsThenSaturatesIntoTheType) {
  const struct {
    double v;
    std::int16_t i16;
    // The least value is spelled -2147483647 - 1, as 2147483648 by itself does not fit an int.
    std::int32_t i32;
  } cases[] = {
      {.v = 12.5, .i16 = 12, .i32 = 12},
      {.v = 13.5, .i16 = 14, .i32 = 14},
      {.v = -13.5, .i16 = -14, .i32 = -14},
      {.v = 32767.4, .i16 = 32767, .i32 = 32767},
      {.v = 32767.5, .i16 = 32767, .i32 = 32768},
      {.v = 40000, .i16 = 32767, .i32 = 40000},
      {.v = -32768.5, .i16 = -32768, .i32 = -32768},
      {.v = -40000, .i16 = -32768, .i32 = -40000},
      {.v = 3e9, .i16 = 32767, .i32 = 2147483647},
      {.v = -3e9, .i16 = -32768, .i32 = -2147483647 - 1},
      {.v = std::numeric_limits<double>::quiet_NaN(), .i16 = 0, .i32 = 0},
      {.v = std::numeric_limits<double>::infinity(), .i16 = 32767, .i32 = 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.v), c.i16) << c.v;
    EXPECT_EQ(toInt32(c.v), c.i32) << c.v;
  }
}

// The blank takes the place of the minus, so 255 gives four characters and -3 gives two.
TEST(NumberForm, BlankBeforeZeroAndPositiveMinusBeforeNegative) {
  EXPECT_EQ(numberForm(0), " 0");
  EXPECT_EQ(numberForm(255), " 255");
  EXPECT_EQ(numberForm(-3), "-3");
  EXPECT_EQ(numberForm(12632256), " 12632256");
}

}  // namespace
}  // namespace tovrik
