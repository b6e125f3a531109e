#pragma once
// One exported path of the screen-saver service: the D-Bus methods, handed
// to the service with the caller's name.

#include <QDBusContext>
#include <QObject>

namespace tovrik {

class ScreenSaverService;

class ScreenSaverObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  explicit ScreenSaverObject(ScreenSaverService& service) : service_(service) {}

 public Q_SLOTS:
  uint Inhibit(const QString& application_name, const QString& reason_for_inhibit);
  void UnInhibit(uint cookie);

 private:
  // Whether the service has its name, so that the call was made to it; else
  // answers the call with an error.
  bool answering();
  ScreenSaverService& service_;
};

}  // namespace tovrik
