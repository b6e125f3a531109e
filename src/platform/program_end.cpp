#include "platform/program_end.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace tovrik {

void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

void endProgramWithError(const std::string& message) {
  // The program's own name: the saver's is tovrik, the launcher's tovrik-idle.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
  std::fflush(nullptr);
  _exit(1);
}

void endProgramNow() {
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace tovrik
