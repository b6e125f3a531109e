#include "platform/qt/qt_surface.h"

#include <QString>
#include <QtGlobal>

#include "platform/qt/host_window.h"
#include "platform/qt/toolkit_window.h"
#include "platform/qt/x_connection.h"
#include "platform/qt/x_saver_window.h"
#include "platform/rect_join.h"

namespace tovrik {

QtSurface::QtSurface(Target target) : target_(target) {}
QtSurface::~QtSurface() = default;

std::unique_ptr<SurfaceOutput> QtSurface::pickOutput() {
  OutputEvents events{[this] {
                        if (onClickOrKey) onClickOrKey();
                      },
                      [this] { screenResized(); }};
  if (target_ == Target::X11) {
    x_ = std::make_unique<XConnection>();
    if (qEnvironmentVariableIsSet("XSCREENSAVER_WINDOW"))
      return std::make_unique<HostWindow>(
          *x_, qEnvironmentVariable("XSCREENSAVER_WINDOW").toStdString(), events);
    return XSaverWindow::create(*x_, events);
  }
  return std::make_unique<ToolkitWindow>(events);
}

void QtSurface::showFullScreen() {
  if (!output_) {
    output_ = pickOutput();
    output_->setCursorHidden(cursorCount_ < 0);
  }
  const ScreenSize size = output_->open(pixels());
  resizeBuffer(size.width, size.height, output_->bufferMemory(size));
  takeChanged();
}

void QtSurface::present() {
  if (output_) output_->present(joined(takeChanged()));
}

void QtSurface::hideCursor() {
  if (--cursorCount_ == -1 && output_) output_->setCursorHidden(true);
}

void QtSurface::showCursor() {
  if (++cursorCount_ == 0 && output_) output_->setCursorHidden(false);
}

}  // namespace tovrik
