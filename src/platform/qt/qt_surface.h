#pragma once
// The animation's surface as a borderless full-screen window. Drawing goes to
// the in-memory buffer; present() asks the window to repaint just the
// rectangles that changed, and a repaint copies those from the buffer.

#include <memory>

#include "platform/surface.h"

namespace tovrik {

class QtSurface final : public Surface {
 public:
  QtSurface();
  ~QtSurface() override;

  void showFullScreen() override;
  void present() override;
  void hideCursor() override;
  void showCursor() override;

 private:
  class Window;
  std::unique_ptr<Window> window_;
  int cursorCount_ = 0;
};

}  // namespace tovrik
