// The lenient number parse and the whole-number conversions on any text: no
// undefined behaviour, the same number as the C library's conversion of the
// same leading number, conversions within their ranges, and the number form
// read back unchanged.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/number_text.h"

namespace {

void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "lenient parse: %s for \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The leading number by the rule: blanks, a sign, digits with one optional
// point; empty when there is no digit.
std::string leadingNumber(std::string_view t) {
  std::size_t p = 0;
  while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
  const std::size_t start = p;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
  bool digits = false;
  while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, digits = true;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') ++p, digits = true;
  }
  return digits ? std::string(t.substr(start, p - start)) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double v = tovrik::parseLenient(text);
  if (std::isnan(v)) fail("NaN", text);

  const std::string number = leadingNumber(text);
  const double expected = number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
  // Below the smallest normal number the two may differ in how they underflow.
  const bool tiny = std::fabs(v) < 1e-300 && std::fabs(expected) < 1e-300;
  if (v != expected && !tiny) fail("differs from strtod", text);

  const std::int16_t s = tovrik::toInt16(v);
  const std::int32_t l = tovrik::toInt32(v);
  const double r = tovrik::roundHalfEven(v);
  if (std::isfinite(v) && std::fabs(r - v) > 0.5) fail("rounding too far", text);
  if (r >= -32768 && r <= 32767 ? s != r : s != (r < 0 ? -32768 : 32767))
    fail("16-bit conversion", text);
  if (r >= -2147483648.0 && r <= 2147483647.0 ? l != r : l != (r < 0 ? INT32_MIN : INT32_MAX))
    fail("32-bit conversion", text);
  if (tovrik::parseLenient(tovrik::numberForm(l)) != l) fail("number form", text);
  return 0;
}
