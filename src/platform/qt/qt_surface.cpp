/*
 * Connects the drawing buffer to an output that is created on the first showFullScreen() and kept
 * afterwards. Each showing opens the output, sizes the buffer to the screen it reports, and
 * present() then sends the joined changed rectangles. Cursor calls made before the output exists
 * are only counted and are applied at its creation.
 */
#include "platform/qt/qt_surface.h"

#include "platform/pixels/rect_join.h"
#include "platform/qt/toolkit_window.h"

namespace tovrik {

QtSurface::QtSurface(OutputOpener openOutput) : openOutput_(std::move(openOutput)) {}
QtSurface::~QtSurface() = default;

void QtSurface::showFullScreen() {
  if (!output_) {
    OutputEvents events{[this] {
                          if (onClickOrKey) onClickOrKey();
                        },
                        [this] { screenResized(); }};
    output_ = openOutput_ ? openOutput_(std::move(events))
                          : std::make_unique<ToolkitWindow>(std::move(events));
    output_->setCursorHidden(cursorCount_ < 0);
  }
  const ScreenSize size = output_->open(pixels());
  resizeBuffer(size.width, size.height, output_->bufferMemory(size));
  // Drops the whole-buffer rectangle that resizeBuffer just marked, so the next present sends only
  // later drawing.
  takeChanged();
}

void QtSurface::present() {
  if (!output_) return;
  output_->present(joined(takeChanged()));
  presented();
}

void QtSurface::awaitPresented() {
  if (output_) output_->awaitRead();
}

void QtSurface::hideCursor() {
  // Only the step from 0 to -1 hides: a second hide gives -2, and two shows are then needed to
  // reach 0.
  if (--cursorCount_ == -1 && output_) output_->setCursorHidden(true);
}

void QtSurface::showCursor() {
  if (++cursorCount_ == 0 && output_) output_->setCursorHidden(false);
}

}  // namespace tovrik
