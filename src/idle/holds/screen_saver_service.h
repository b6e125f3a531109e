#pragma once
// tovrik-idle's own org.freedesktop.ScreenSaver service, for sessions where
// no other program offers it (a bare compositor, a plain X session): browsers
// and players ask it to keep the screen on while a film plays, and programs
// and key bindings turn the saver on and off through it. It answers at
// /org/freedesktop/ScreenSaver and at the older /ScreenSaver, and, under the
// launcher's own name org.tovriki.tovrik.Idle, which it holds whoever has
// the screen-saver name, at /org/tovriki/tovrik/Idle. An inhibition ends at
// its UnInhibit or when its caller leaves the bus; the saver's own methods
// are handed to the launcher's control.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDBusServiceWatcher;
class QTimer;

namespace tovrik {

class ScreenSaverControl;
class ScreenSaverObject;

class ScreenSaverService {
 public:
  // What one caller may hold, what all together may, and the most of each
  // text kept; the callers are any program on the bus.
  static constexpr int kMaxPerCaller = 16;
  static constexpr int kMaxInhibitions = 256;
  static constexpr int kMaxTextLength = 80;

  // Takes the name on the connection when no other program holds it; else
  // waits in the name's queue and takes it once that program leaves,
  // answering nothing meanwhile. `released` runs when the last inhibition
  // ends. Cookies are given from `lastCookie` + 1 on, wrapping past 0.
  ScreenSaverService(QDBusConnection connection, std::function<void()> released, unsigned lastCookie = 0);
  ~ScreenSaverService();
  ScreenSaverService(const ScreenSaverService&) = delete;
  ScreenSaverService& operator=(const ScreenSaverService&) = delete;

  // Whether this program holds the name.
  bool owned() const { return owned_; }
  static const char* name();
  // The launcher's own name and its path, with the same interface.
  static const char* ownName();
  static const char* ownPath();
  // The service whose objects are exported on the connection, or null.
  static ScreenSaverService* exportedOn(const QDBusConnection& connection);

  // The launcher's control of the saver, called only from the event loop
  // (not as the service ends); until it is given, the saver's methods answer
  // with an error.
  void setControl(ScreenSaverControl* control) { control_ = control; }
  ScreenSaverControl* control() const { return control_; }
  // A saver started or ended: ActiveChanged at each path that announces, and,
  // at an end, the answers to SetActive(false) that waited for it.
  void activeChanged(bool active);
  // The answer to the call waits until the saver has ended, for 10 s at most.
  void answerAtEnd(const QDBusConnection& connection, const QDBusMessage& call);
  // Empty while no inhibition is held; else which program holds the oldest
  // and why.
  std::string heldBy() const;

  // The methods, for the exported objects; `caller` is the caller's unique
  // name. Inhibit gives 0 when the caller, or all callers together, already
  // hold the most they may.
  unsigned inhibit(const QString& caller, const QString& application, const QString& reason);
  void unInhibit(const QString& caller, unsigned cookie);

 private:
  struct Inhibition {
    QString caller;
    QString application;
    QString reason;
    std::uint64_t taken;  // the order inhibitions came in
  };
  void callerLeft(const QString& caller);
  void forget(const QString& caller);
  // Answers the calls waiting for the end with whether a saver runs.
  void answerWaiting(bool runs);

  QDBusConnection connection_;
  std::function<void()> released_;
  bool owned_ = false;
  ScreenSaverControl* control_ = nullptr;
  std::vector<std::unique_ptr<ScreenSaverObject>> objects_;
  std::vector<std::pair<QDBusConnection, QDBusMessage>> waiting_;  // answers to give at the end
  std::unique_ptr<QTimer> waitLimit_;
  std::unique_ptr<QDBusServiceWatcher> callers_;
  std::unique_ptr<QDBusServiceWatcher> name_;  // its owner, while another program has it
  std::map<unsigned, Inhibition> held_;  // by cookie
  unsigned lastCookie_ = 0;
  std::uint64_t taken_ = 0;  // inhibitions taken so far
};

}  // namespace tovrik
