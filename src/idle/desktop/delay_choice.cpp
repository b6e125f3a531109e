#include "idle/desktop/delay_choice.h"

#include <algorithm>

namespace tovrik {

namespace {

// Within this delay of the desktop's, the default would not be seen for long.
constexpr int kNearSeconds = 360;
// The time the saver is seen before the desktop's event, where that is long.
constexpr int kLeadSeconds = 60;
// Below this the lead is half the desktop's delay instead.
constexpr int kShortSeconds = 120;

std::string seconds(int n) { return std::to_string(n); }
std::string idleSeconds(int n) { return seconds(n) + (n == 1 ? " idle second" : " idle seconds"); }

// The line followed by the notes of the desktops whose delays are assumed,
// not read; no line, no notes.
DelayChoice withNotes(DelayChoice choice, const std::vector<DesktopEvent>& events) {
  if (choice.line.empty()) return choice;
  for (const DesktopEvent& event : events)
    if (!event.note.empty()) choice.line += "; " + event.note;
  return choice;
}

DelayChoice chooseBare(std::optional<int> given, const std::vector<DesktopEvent>& events) {
  // The desktop that comes first; those that never come only for the words.
  const DesktopEvent* first = nullptr;
  for (const DesktopEvent& event : events)
    if (event.seconds > 0 && (!first || event.seconds < first->seconds)) first = &event;

  if (given) {
    if (!first || first->seconds > *given) return {*given, {}};
    const std::string before = first->seconds < *given ? "before the saver's " + seconds(*given)
                                                       : "the moment the saver's " + seconds(*given) + " end";
    return {*given, first->desktop + " " + first->action + " after " + idleSeconds(first->seconds) + ", " +
                        before + ": the saver will not be seen (" + first->where + ")"};
  }

  const std::string starts = "the saver starts after ";
  if (!first) {
    std::string line = starts + idleSeconds(kDefaultDelaySeconds);
    if (!events.empty()) line += ": " + events.front().desktop + " never " + events.front().action;
    return {kDefaultDelaySeconds, line};
  }
  const int d = first->seconds;
  const std::string what = first->desktop + " " + first->action;
  if (d > kNearSeconds)
    return {kDefaultDelaySeconds, starts + idleSeconds(kDefaultDelaySeconds) + ", before " + what +
                                      " after " + seconds(d) + first->then};
  if (d >= kShortSeconds)
    return {d - kLeadSeconds, starts + idleSeconds(d - kLeadSeconds) + ", a minute before " + what +
                                  " after " + seconds(d) + first->then};
  const int half = std::max(1, d / 2);
  return {half,
          starts + idleSeconds(half) + ", half of the " + seconds(d) + " after which " + what + first->then};
}

}  // namespace

DelayChoice chooseDelay(std::optional<int> given, const std::vector<DesktopEvent>& events) {
  return withNotes(chooseBare(given, events), events);
}

}  // namespace tovrik
