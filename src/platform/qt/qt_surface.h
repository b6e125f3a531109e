#pragma once
// The animation's surface on the desktop. Drawing goes to the in-memory
// buffer; present() pushes just the rectangles that changed to the output the
// surface picked when first shown: on X11 the window a saver host named in
// XSCREENSAVER_WINDOW, else a window of our own covering every monitor; on
// other windowing systems a toolkit window.

#include <memory>

#include "platform/qt/surface_output.h"
#include "platform/surface.h"

namespace tovrik {

class XConnection;

class QtSurface final : public Surface {
 public:
  // Where the pixels go: straight to the X server over a connection of the
  // surface's own, or through a toolkit window.
  enum class Target { X11, Toolkit };
  explicit QtSurface(Target target = Target::Toolkit);
  ~QtSurface() override;

  void showFullScreen() override;
  void present() override;
  void hideCursor() override;
  void showCursor() override;

 private:
  std::unique_ptr<SurfaceOutput> pickOutput();

  Target target_;
  std::unique_ptr<XConnection> x_;
  std::unique_ptr<SurfaceOutput> output_;
  int cursorCount_ = 0;
};

}  // namespace tovrik
