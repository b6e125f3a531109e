/*
 * Pins down the conversions between text and numbers with tables of exact expected values. Text
 * goes through parseLenient to a double, and toInt16 or toInt32 then rounds and clamps it. The
 * rounding cases fix the tie rule that the integer cases rely on, and numberForm covers the way
 * back to text.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tovrik {
namespace {

// An exponent or hex prefix is not understood: "1e3" stops at the e and gives 1, "0x1F" stops at
// the x and gives 0. Blanks may precede the sign but not follow it, so "- 5" is 0.
TEST(ParseLenient, ReadsTheLeadingNumberAndIgnoresTheRest) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},        {"abc", 0},       {"-", 0},           {"+", 0},
      {".", 0},       {"-.", 0},        {"   ", 0},         {"x12", 0},
      {"12", 12},     {"  12", 12},     {"\t 7", 7},        {"12abc", 12},
      {"12 34", 12},  {"-3", -3},       {"+4", 4},          {" -3.25x", -3.25},
      {"12.5", 12.5}, {"13.5", 13.5},   {".5", 0.5},        {"12.", 12},
      {"1.2.3", 1.2}, {"1e3", 1},       {"- 5", 0},         {"0x1F", 0},
      {"007", 7},     {"32767", 32767}, {"-32768", -32768},
  };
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

// 400 nines exceed the largest double, about 1.8e308, so the result is infinite and the integer
// conversion must clamp it.
TEST(ParseLenient, VeryLongRunsSaturateOrVanish) {
  const std::string huge = std::string(400, '9');
  EXPECT_EQ(parseLenient(huge), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parseLenient("-" + huge), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(toInt16(parseLenient(huge)), 32767);
  EXPECT_EQ(toInt16(parseLenient("-" + huge)), -32768);
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(parseLenient(tiny), 0.0);
  // Dropping the leading 0 of tiny gives "5.000...1", whose tail is far too small to move the
  // result off 5.
  EXPECT_EQ(parseLenient("5" + tiny.substr(1)), 5.0);
}

// EXPECT_EQ treats -0.0 and 0 as equal, so the sign of a zero result is not checked.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  const struct {
    double v, expected;
  } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},    {-0.5, 0},        {-1.5, -2},
      {-2.5, -2}, {12.5, 12}, {13.5, 14}, {2.4999, 2}, {2.5001, 3},      {-2.5001, -3},
      {7, 7},     {-7, -7},   {0.49, 0},  {-0.51, -1}, {32766.5, 32766}, {32767.5, 32768},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.v), c.expected) << c.v;
}

// Rounding comes before clamping: 32767.5 becomes 32768, which int32 keeps and int16 cuts to
// 32767. NaN has no nearest limit and must give 0.
TEST(ToInt, RoundsThenSaturatesIntoTheType) {
  const struct {
    double v;
    std::int16_t i16;
    std::int32_t i32;
  } cases[] = {
      {12.5, 12, 12},
      {13.5, 14, 14},
      {-13.5, -14, -14},
      {32767.4, 32767, 32767},
      {32767.5, 32767, 32768},
      {40000, 32767, 40000},
      {-32768.5, -32768, -32768},
      {-40000, -32768, -40000},
      {3e9, 32767, 2147483647},
      {-3e9, -32768, -2147483647 - 1},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {std::numeric_limits<double>::infinity(), 32767, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.v), c.i16) << c.v;
    EXPECT_EQ(toInt32(c.v), c.i32) << c.v;
  }
}

TEST(NumberForm, BlankBeforeZeroAndPositiveMinusBeforeNegative) {
  EXPECT_EQ(numberForm(0), " 0");
  EXPECT_EQ(numberForm(255), " 255");
  EXPECT_EQ(numberForm(-3), "-3");
  EXPECT_EQ(numberForm(12632256), " 12632256");
}

}  // namespace
}  // namespace tovrik
