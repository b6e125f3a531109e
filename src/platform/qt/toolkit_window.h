#pragma once
// The saver's window through the toolkit, for windowing systems other than
// X11: a borderless full-screen window of the primary screen whose repaints
// copy rectangles of the buffer through the toolkit's backing store.

#include <memory>

#include "platform/surface_output.h"

namespace tovrik {

class ToolkitWindow final : public SurfaceOutput {
 public:
  explicit ToolkitWindow(OutputEvents events);
  ~ToolkitWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  void present(const std::vector<Rect>& rects) override;
  void setCursorHidden(bool hidden) override;

 private:
  class Window;
  std::unique_ptr<Window> window_;
};

// Opens a ToolkitWindow.
OutputOpener toolkitWindowOpener();

}  // namespace tovrik
