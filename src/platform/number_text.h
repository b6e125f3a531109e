#pragma once
// Numbers as the dialog and the settings store read and write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrik {

// Lenient parse: leading blanks skipped, an optional sign, decimal digits with
// an optional fractional part; whatever follows is ignored. A text without a
// number, the empty text included, gives 0. Very long digit runs give a very
// large (possibly infinite) value that the conversions below saturate.
double parseLenient(std::string_view text);

// Nearest whole number, a tie to the even one.
double roundHalfEven(double v);

// Round half to even, then saturate into the type's range (NaN gives 0).
std::int16_t toInt16(double v);
std::int32_t toInt32(double v);

// Number form: one blank before zero or a positive number, "-" before a negative one.
std::string numberForm(long long n);

}  // namespace tovrik
