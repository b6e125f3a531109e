#pragma once
// tovrik-idle's own org.freedesktop.ScreenSaver service, for sessions where
// no other program offers it (a bare compositor, a plain X session): browsers
// and players ask it to keep the screen on while a film plays. It answers
// Inhibit and UnInhibit at /org/freedesktop/ScreenSaver and at the older
// /ScreenSaver. An inhibition ends at its UnInhibit or when its caller leaves
// the bus.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDBusServiceWatcher;

namespace tovrik {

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

  QDBusConnection connection_;
  std::function<void()> released_;
  bool owned_ = false;
  std::vector<std::unique_ptr<QObject>> objects_;
  std::unique_ptr<QDBusServiceWatcher> callers_;
  std::unique_ptr<QDBusServiceWatcher> name_;  // its owner, while another program has it
  std::map<unsigned, Inhibition> held_;  // by cookie
  unsigned lastCookie_ = 0;
  std::uint64_t taken_ = 0;  // inhibitions taken so far
};

}  // namespace tovrik
