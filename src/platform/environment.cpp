/*
 * Looks variables up with getenv on each call, without keeping results, and for flags parses the
 * text by hand in the base its prefix selects.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <string_view>

namespace tovrik {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The digit's value, or -1 when it is none of the base's.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'z')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    value = c - 'A' + 10;
  // Letters past the base are refused too: 'g' is worth 16, so base 16 gives -1.
  return value < base ? value : -1;
}

// Whether the text is a whole number equal to 1, its base read from its prefix.
bool readsAsOne(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int base = 10;
  // A lone "0" has no prefix and stays decimal.
  if (text.size() > 1 && text[0] == '0') {
    const char mark = text[1];
    if (mark == 'x' || mark == 'X') {
      base = 16;
      text.remove_prefix(2);
    } else if (mark == 'b' || mark == 'B') {
      base = 2;
      text.remove_prefix(2);
    } else {
      base = 8;
    }
  }
  // Blank text, a lone "+" and a bare "0x" all end up here.
  if (text.empty()) return false;
  unsigned long long value = 0;
  for (const char c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  return value == 1;
}

}  // namespace

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  // A null pointer must not reach std::string, so unset becomes empty.
  return value ? value : "";
}

bool environmentIsSet(const char* name) {
  return std::getenv(name) != nullptr;
}

bool environmentFlag(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return false;
  const std::string_view text = value;
  // The length limit also keeps the value from wrapping: "0x" leaves at most 11 hexadecimal
  // digits, 44 bits.
  return text.size() <= 13 && readsAsOne(text);
}

}  // namespace tovrik
