/*
 * Reduces a command line to a code that callers compare directly: "  /Scr" gives "/s", and an
 * empty line gives two spaces.
 */
#include "startup/command_switch.h"

namespace tovrik {

std::string FormSwitch(std::string_view commandLine) {
  std::string s;
  for (char c : commandLine) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  const auto first = s.find_first_not_of(' ');
  s = first == std::string::npos ? std::string()
                                 : s.substr(first, s.find_last_not_of(' ') - first + 1);
  s += "  ";
  return s.substr(0, 2);
}

}  // namespace tovrik
