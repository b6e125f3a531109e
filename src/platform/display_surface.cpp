/*
 * Opens its output on the first showFullScreen() and reuses it for later ones. From then on
 * present() hands it the joined rectangles changed since the last take.
 */
#include "platform/display_surface.h"

#include <utility>

#include "platform/pixels/rect_join.h"

namespace tovrik {

DisplaySurface::DisplaySurface(OutputOpener openOutput) : openOutput_(std::move(openOutput)) {}
DisplaySurface::~DisplaySurface() = default;

void DisplaySurface::showFullScreen() {
  if (!output_) {
    OutputEvents events{[this] {
                          if (onClickOrKey) onClickOrKey();
                        },
                        [this] { screenResized(); }};
    output_ = openOutput_(std::move(events));
    // Applies hideCursor() calls made before there was an output.
    output_->setCursorHidden(cursorCount_ < 0);
  }
  const ScreenSize size = output_->open(pixels());
  resizeBuffer(size.width, size.height, output_->bufferMemory(size));
  takeChanged();
}

void DisplaySurface::present() {
  if (!output_) return;
  output_->awaitSeen();
  output_->present(joined(takeChanged()));
  presented();
}

void DisplaySurface::awaitPresented() {
  if (output_) output_->awaitRead();
}

void DisplaySurface::hideCursor() {
  // Calls nest: two hides take the count from 0 to -2 and only the first reaches the output, so
  // two shows are needed to bring the cursor back.
  if (--cursorCount_ == -1 && output_) output_->setCursorHidden(true);
}

void DisplaySurface::showCursor() {
  if (++cursorCount_ == 0 && output_) output_->setCursorHidden(false);
}

}  // namespace tovrik
