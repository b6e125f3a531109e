#pragma once
// The delays of the session's desktops, read at the start and again whenever
// the desktop's settings change: GNOME's and MATE's from GSettings, whose
// changes gsettings monitor tells; KDE Plasma's screen locker from its
// kscreenlockerrc files, looked at again when they are written. A desktop is
// read only when it is the session's (XDG_CURRENT_DESKTOP, KDE_FULL_SESSION,
// GNOME's idle monitor on the session bus).

#include <QFileSystemWatcher>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "idle/desktop/desktop_event.h"
#include "idle/desktop/gsettings_reader.h"

namespace tovrik {

// The desktops XDG_CURRENT_DESKTOP names, and KDE_FULL_SESSION's.
struct SessionDesktops {
  bool gnome = false, kde = false, mate = false;
};
SessionDesktops sessionDesktopsFromEnvironment();

class DesktopDelays {
 public:
  // All reading at the start ends within about three seconds; `changed` runs
  // in the event loop after a change of a setting read.
  DesktopDelays(SessionDesktops desktops, std::function<void()> changed);
  ~DesktopDelays();
  DesktopDelays(const DesktopDelays&) = delete;
  DesktopDelays& operator=(const DesktopDelays&) = delete;

  // What the desktops do by themselves, as the settings are now.
  std::vector<DesktopEvent> events() const;

 private:
  struct GSettingsDesktop;
  void rereadKde();

  std::function<void()> changed_;
  std::vector<std::unique_ptr<GSettingsDesktop>> gsettings_;
  bool kde_ = false;
  DesktopEvent kdeEvent_;
  std::unique_ptr<QFileSystemWatcher> kdeFiles_;
};

}  // namespace tovrik
