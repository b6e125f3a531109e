#pragma once
// One exported path of the screen-saver service: the D-Bus methods, handed
// to the service (with the caller's name) or to the launcher's control, and
// the ActiveChanged signal.

#include <QDBusContext>
#include <QObject>

namespace tovrik {

class ScreenSaverService;

class ScreenSaverObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  // `always`: the path of the launcher's own name, which answers whoever
  // owns org.freedesktop.ScreenSaver; else it answers only while the service
  // owns that name.
  ScreenSaverObject(ScreenSaverService& service, bool always) : service_(service), always_(always) {}

  // Whether its signals go out now.
  bool announcing() const;
  ScreenSaverService& service() const { return service_; }

 public Q_SLOTS:
  uint Inhibit(const QString& application_name, const QString& reason_for_inhibit);
  void UnInhibit(uint cookie);
  bool SetActive(bool e);
  bool GetActive();
  uint GetActiveTime();
  uint GetSessionIdleTime();
  void SimulateUserActivity();
  void Lock();

 Q_SIGNALS:
  void ActiveChanged(bool new_value);

 private:
  // Whether the service has its name, so that the call was made to it; else
  // answers the call with an error.
  bool answering();
  // Whether the launcher has given its control; else answers the call with
  // an error.
  bool controlled();
  ScreenSaverService& service_;
  bool always_;
};

}  // namespace tovrik
