#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tovrik {

namespace {
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

template <typename T>
T saturate(double v) {
  if (std::isnan(v)) return 0;
  const double r = roundHalfEven(v);
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
}  // namespace

double parseLenient(std::string_view text) {
  std::size_t p = 0;
  while (p < text.size() && isBlank(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  // The number is the longest run of digits with at most one point in it.
  const std::size_t first = p;
  bool digits = false;
  while (p < text.size() && isDigit(text[p])) ++p, digits = true;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && isDigit(text[p])) ++p, digits = true;
  }
  if (!digits) return 0;
  // Converted in one go, correctly rounded and whatever the locale's decimal
  // point is. A run beyond a double's range is infinite if its whole part is
  // not zero and otherwise (a fraction too small to hold) zero.
  double value = 0;
  const char* begin = text.data() + first;
  const auto result = std::from_chars(begin, text.data() + p, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    bool wholeNonZero = false;
    for (const char* c = begin; c < result.ptr && *c != '.'; ++c) wholeNonZero |= *c != '0';
    value = wholeNonZero ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

double roundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

std::int16_t toInt16(double v) {
  return saturate<std::int16_t>(v);
}
std::int32_t toInt32(double v) {
  return saturate<std::int32_t>(v);
}

std::string numberForm(long long n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

}  // namespace tovrik
