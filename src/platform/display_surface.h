#pragma once
// The animation's surface on the display. Drawing goes to the in-memory
// buffer; present() pushes just the rectangles that changed to the output the
// surface opens when first shown. Which output that is (a window of our own,
// a saver host's window, a toolkit window, ...) is the caller's choice, made
// in one place at start-up and handed in as the function that opens it.

#include <memory>

#include "platform/surface.h"
#include "platform/surface_output.h"

namespace tovrik {

class DisplaySurface final : public Surface {
 public:
  explicit DisplaySurface(OutputOpener openOutput);
  ~DisplaySurface() override;

  void showFullScreen() override;
  void present() override;
  void hideCursor() override;
  void showCursor() override;

 private:
  void awaitPresented() override;

  OutputOpener openOutput_;
  std::unique_ptr<SurfaceOutput> output_;
  int cursorCount_ = 0;
};

}  // namespace tovrik
