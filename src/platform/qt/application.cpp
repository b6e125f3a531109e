/*
 * Prepares the process for Qt through environment variables and a message handler. The variables
 * are overwritten whatever the user had set, so displayNamed answers differently once
 * useOffscreenToolkit has run.
 */
#include "platform/qt/application.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace tovrik {

bool displayNamed() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // With "offscreen" this is true without any display; "wayland;xcb" matches a prefix and falls
  // through to the display variables.
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
    return true;
  return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

void useOffscreenToolkit() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
}

void preferWaylandToolkit() {
  qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

namespace {
void handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    // Warnings stay quiet: the program reports nothing in normal use.
    if (qEnvironmentVariableIsSet("TOVRIK_DEBUG"))
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  if (message.contains("platform plugin"))
    std::fprintf(stderr, "tovrik: no display could be opened\n");
  else
    std::fprintf(stderr, "tovrik: %s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  // _exit skips static destructors and exit handlers, which could otherwise run into a half-built
  // toolkit.
  _exit(1);
}
}  // namespace

void installFatalErrorHandler() {
  qInstallMessageHandler(handler);
}

void useLightEventLoop() {
  qputenv("QT_NO_GLIB", "1");
}

}  // namespace tovrik
