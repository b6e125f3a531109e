#include "platform/program_end.h"

#include <unistd.h>

#include <cstdio>

namespace tovrik {

void endProgramWithError(const std::string& message) {
  std::fprintf(stderr, "tovrik: %s\n", message.c_str());
  std::fflush(nullptr);
  _exit(1);
}

void endProgramNow() {
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace tovrik
