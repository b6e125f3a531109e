#pragma once
// tovrik-idle's command line.

#include <string>
#include <variant>
#include <vector>

namespace tovrik {

struct IdleCommand {
  enum class Action { Run, Enable, Disable, Activate, Deactivate, Help, Version };
  Action action = Action::Run;
  int delaySeconds = 300;  // idle time before the saver starts
  bool delayGiven = false;  // by --delay, rather than chosen beside the desktop's
};

// The delay's bounds: the X server keeps its screen-saver time in a signed
// 16-bit count of seconds.
constexpr int kMinDelaySeconds = 1;
constexpr int kMaxDelaySeconds = 32767;

// The command, or the one line that says what is wrong with the arguments
// (argv[0] left out).
std::variant<IdleCommand, std::string> parseIdleCommand(const std::vector<std::string>& args);

std::string idleUsage();
std::string idleVersion();

}  // namespace tovrik
