/*
 * Finds out what the session's desktops do by themselves when idle and keeps that up to date while
 * the program runs. The environment tells which desktops are present. The constructor then sets up
 * watches and reads the GSettings schemas over assumed defaults, and for KDE the kscreenlockerrc
 * files. Later changes update the stored values and call changed_, after which events() builds the
 * current list afresh from them.
 */
#include "idle/desktop/desktop_delays.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <optional>
#include <sstream>

#include "idle/desktop/gnome_delays.h"
#include "idle/desktop/kde_delays.h"
#include "idle/desktop/mate_delays.h"
#include "platform/environment.h"

namespace tovrik {

namespace {

// The time all reading at the start may take.
constexpr int kReadingMs = 3000;

std::string upper(std::string text) {
  // Only ASCII letters change, whatever the locale; other bytes pass through.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

}  // namespace

// The variable is a colon-separated list, so "ubuntu:GNOME" sets gnome by its second entry.
// Several flags may end up set together.
SessionDesktops sessionDesktopsFromEnvironment() {
  SessionDesktops desktops;
  std::istringstream names(environmentValue("XDG_CURRENT_DESKTOP"));
  std::string name;
  while (std::getline(names, name, ':')) {
    name = upper(name);
    desktops.gnome = desktops.gnome || name == "GNOME";
    desktops.kde = desktops.kde || name == "KDE";
    desktops.mate = desktops.mate || name == "MATE";
  }
  desktops.kde = desktops.kde || !environmentValue("KDE_FULL_SESSION").empty();
  return desktops;
}

// A desktop whose delays are in two schemas: the session's idle time, and
// what its screensaver does after it. Its values start as the desktop's own
// defaults, which stand where a schema cannot be read.
struct DesktopDelays::GSettingsDesktop {
  using Event = std::optional<DesktopEvent> (*)(const GSettingsValues&, const GSettingsValues&);
  // Takes the session values first and the screensaver values second; index 0 and 1 mean the same
  // in the arrays below.
  Event event;
  std::string names[2];
  GSettingsValues values[2];
  bool read[2] = {};
  // Declared after values, so destroyed before them: the monitors' callbacks hold references into
  // values.
  std::unique_ptr<GSettingsMonitor> monitors[2];
};

DesktopDelays::DesktopDelays(SessionDesktops desktops, std::function<void()> changed)
    : changed_(std::move(changed)) {
  if (desktops.gnome)
    gsettings_.push_back(std::make_unique<GSettingsDesktop>(
        GSettingsDesktop{&gnomeEvent,
                         {kGnomeSessionSchema, kGnomeScreensaverSchema},
                         {kGnomeSessionDefaults, kGnomeScreensaverDefaults},
                         {},
                         {}}));
  if (desktops.mate)
    gsettings_.push_back(std::make_unique<GSettingsDesktop>(
        GSettingsDesktop{&mateEvent,
                         {kMateSessionSchema, kMateScreensaverSchema},
                         {kMateSessionDefaults, kMateScreensaverDefaults},
                         {},
                         {}}));

  // One deadline is shared by all schemas, so a slow first read leaves less time for the rest.
  const QDeadlineTimer deadline(kReadingMs);
  for (const auto& desktop : gsettings_)
    for (int n = 0; n < 2; ++n) {
      // Watched before it is read, so that no change falls between the two.
      GSettingsValues& values = desktop->values[n];
      // The reference to values stays good when gsettings_ grows, because each desktop is its own
      // heap object.
      desktop->monitors[n] = std::make_unique<GSettingsMonitor>(
          desktop->names[n], [this, &values](const std::string& key, const std::string& value) {
            if (values.count(key) && values[key] == value) return;
            values[key] = value;
            changed_();
          });
      if (auto read = readGSettingsSchema(desktop->names[n], deadline)) {
        // Keys that were not read keep their defaults.
        for (auto& [key, value] : *read) values[key] = std::move(value);
        desktop->read[n] = true;
      }
    }

  if (desktops.kde) {
    kde_ = true;
    // The files are written anew (renamed over), so their folders are watched.
    kdeFiles_ = std::make_unique<QFileSystemWatcher>();
    for (const std::string& file : kscreenlockerrcFiles()) {
      const QFileInfo info(QString::fromStdString(file));
      kdeFiles_->addPath(info.absolutePath());
      if (info.exists()) kdeFiles_->addPath(info.absoluteFilePath());
    }
    const auto look = [this](const QString&) { rereadKde(); };
    QObject::connect(kdeFiles_.get(), &QFileSystemWatcher::directoryChanged, look);
    QObject::connect(kdeFiles_.get(), &QFileSystemWatcher::fileChanged, look);
    kdeEvent_ = kdeEventFromFiles();
  }
}

DesktopDelays::~DesktopDelays() = default;

// Adding again also matters for known files, since the watcher drops a file that was removed or
// replaced. Only a different delay is passed on through changed_.
void DesktopDelays::rereadKde() {
  // A file made since is watched too.
  for (const std::string& file : kscreenlockerrcFiles())
    if (const QFileInfo info(QString::fromStdString(file)); info.exists()) kdeFiles_->addPath(info.absoluteFilePath());
  const DesktopEvent now = kdeEventFromFiles();
  if (now.seconds == kdeEvent_.seconds) return;
  kdeEvent_ = now;
  changed_();
}

std::vector<DesktopEvent> DesktopDelays::events() const {
  std::vector<DesktopEvent> events;
  for (const auto& desktop : gsettings_)
    if (auto event = desktop->event(desktop->values[0], desktop->values[1])) {
      // The read flags are set only in the constructor, so the note remains even if a monitor
      // later delivers values.
      if (!desktop->read[0] && !desktop->read[1])
        event->note = event->desktop + "'s settings could not be read, so its defaults are assumed";
      else if (!desktop->read[0] || !desktop->read[1])
        event->note =
            "some of " + event->desktop + "'s settings could not be read, so its defaults are assumed for them";
      events.push_back(*event);
    }
  if (kde_) events.push_back(kdeEvent_);
  return events;
}

}  // namespace tovrik
