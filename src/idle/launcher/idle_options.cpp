/*
 * Turns the argument list into one command, or into a line saying what is wrong, and holds the
 * help and version texts. The parser goes through the arguments once and stops at the first error.
 * Rules that depend on two options together are checked after the loop, so the order of the
 * options does not matter.
 */
#include "idle/launcher/idle_options.h"

#include <algorithm>
#include <charconv>

#ifndef TOVRIK_VERSION
// Must be a string literal, whether set by the build or here, since idleVersion joins it to its
// neighbours at compile time.
#define TOVRIK_VERSION "(unknown version)"
#endif

namespace tovrik {

namespace {

// A whole number within the bounds, written with digits only; leading zeros,
// however many, change nothing.
bool readDelay(const std::string& text, int& seconds) {
  // On failure the caller's value is left untouched, as it is written only after the last check.
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  // For "007" this is 2, the place of the 7. For "000" nothing but zeros is found, so the last one
  // is kept, read as 0 and refused by the lower bound.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  // More digits than the largest delay has cannot be within the bounds.
  if (text.size() - first > std::to_string(kMaxDelaySeconds).size()) return false;
  int value = 0;
  // The digits were checked and are at most five here, so the number fits an int and the result
  // needs no check. "99999" gets this far and is refused by the upper bound.
  std::from_chars(text.data() + first, text.data() + text.size(), value);
  if (value < kMinDelaySeconds || value > kMaxDelaySeconds) return false;
  seconds = value;
  return true;
}

std::string badDelay(const std::string& text) {
  return "--delay takes a whole number of seconds from " + std::to_string(kMinDelaySeconds) + " to " +
         std::to_string(kMaxDelaySeconds) + ", not \"" + text + "\"";
}

}  // namespace

std::variant<IdleCommand, std::string> parseIdleCommand(const std::vector<std::string>& args) {
  IdleCommand command;
  bool actionGiven = false;
  // Gives an empty string when the action is taken. A second action is refused even when it
  // repeats the first, as in --enable --enable.
  const auto setAction = [&](IdleCommand::Action action, const std::string& arg) -> std::string {
    if (actionGiven)
      return "\"" + arg +
             "\" cannot be given with another of --enable, --disable, --activate, --deactivate, --help, --version";
    actionGiven = true;
    command.action = action;
    return {};
  };
  for (std::size_t n = 0; n < args.size(); ++n) {
    const std::string& arg = args[n];
    std::string error;
    // Both spellings are accepted, "--delay 60" and "--delay=60". Given more than once, the last
    // delay counts, though each must be valid.
    if (arg == "--delay" || arg.rfind("--delay=", 0) == 0) {
      std::string value;
      if (arg == "--delay") {
        if (n + 1 == args.size()) return std::string("--delay needs a number of seconds");
        // The next argument is taken as the value whatever it looks like, so "--delay --enable" is
        // reported as a bad delay. Moving n on keeps the loop from reading it again as an option.
        value = args[++n];
      } else {
        // 8 is the length of "--delay=". With nothing after it the value is empty, which readDelay
        // refuses.
        value = arg.substr(8);
      }
      if (!readDelay(value, command.delaySeconds)) return badDelay(value);
      command.delayGiven = true;
    } else if (arg == "--enable") {
      error = setAction(IdleCommand::Action::Enable, arg);
    } else if (arg == "--disable") {
      error = setAction(IdleCommand::Action::Disable, arg);
    } else if (arg == "--activate") {
      error = setAction(IdleCommand::Action::Activate, arg);
    } else if (arg == "--deactivate") {
      error = setAction(IdleCommand::Action::Deactivate, arg);
    } else if (arg == "--help" || arg == "-h") {
      error = setAction(IdleCommand::Action::Help, arg);
    } else if (arg == "--version") {
      error = setAction(IdleCommand::Action::Version, arg);
    } else {
      return "unknown argument \"" + arg + "\" (see tovrik-idle --help)";
    }
    if (!error.empty()) return error;
  }
  // Only these two actions use a delay. "--delay 60 --disable" and "--disable --delay 60" are both
  // refused here.
  if (command.delayGiven && command.action != IdleCommand::Action::Run && command.action != IdleCommand::Action::Enable)
    return std::string("--delay goes only with starting or --enable");
  return command;
}

// The bounds and the 300 are written out in this text, so a change to the constants in the header
// needs the same change here.
std::string idleUsage() {
  return "Usage: tovrik-idle [--delay SECONDS]\n"
         "       tovrik-idle --enable [--delay SECONDS] | --disable\n"
         "       tovrik-idle --activate | --deactivate\n"
         "Starts the screen saver \"tovrik /s\" when the computer has been idle for the\n"
         "delay, and again after each time the saver ended and the delay passed once\n"
         "more. Not while a program keeps the screen on (a film playing) or while the\n"
         "session is locked.\n"
         "\n"
         "  --delay SECONDS  idle time before the saver starts, from 1 to 32767; when\n"
         "                   not given, chosen so that the saver is seen before the\n"
         "                   desktop blanks or locks the screen (300 at most)\n"
         "  --enable         starts tovrik-idle at every later login (writes\n"
         "                   $XDG_CONFIG_HOME/autostart/tovrik-idle.desktop)\n"
         "  --disable        no longer starts it at login (removes that file)\n"
         "  --activate       has the running tovrik-idle start the saver now, held off\n"
         "                   or not (not while the screen is locked)\n"
         "  --deactivate     has the running tovrik-idle end the saver that runs\n"
         "  --help, -h       shows this text\n"
         "  --version        shows the version\n"
         "\n"
         "To start the saver with a key, bind the command \"tovrik-idle --activate\":\n"
         "  GNOME      Settings, Keyboard, Keyboard Shortcuts, Custom Shortcuts\n"
         "  KDE Plasma System Settings, Shortcuts, Add New, Command or Script\n"
         "  sway       bindsym $mod+Shift+s exec tovrik-idle --activate\n"
         "  i3         bindsym $mod+Shift+s exec --no-startup-id tovrik-idle --activate\n"
         "\n"
         "SIGTERM, SIGINT and SIGHUP end it and the saver it started, by that signal;\n"
         "one ignored when it started stays ignored (SIGHUP under nohup).\n"
         "\n"
         "See \"man tovrik-idle\" for more.\n";
}

std::string idleVersion() { return "tovrik-idle " TOVRIK_VERSION "\n"; }

}  // namespace tovrik
