#pragma once
// Drawing into a window that a saver host made for us and named in
// XSCREENSAVER_WINDOW. The host owns the window and its input: the saver
// selects no key or button events there and leaves the cursor alone. A window
// as large as its monitor shows the animation 1:1 at the window's size; a
// smaller one is a preview pane that shows the animation of the monitor it is
// on, scaled down. The program ends when the host destroys the window.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/pane_view.h"
#include "platform/surface_output.h"
#include "platform/x11/connection.h"
#include "platform/x11/presenter.h"

namespace tovrik {

// The window id in the variable's text: decimal or 0x hexadecimal, blanks
// around it allowed; none for anything else (or zero).
std::optional<std::uint32_t> parseWindowId(const std::string& text);

// Of the monitors, the one holding most of the area r; the first (the primary
// one) when none holds any of it.
Rect monitorHoldingMost(const std::vector<Rect>& monitors, const Rect& r);

class HostWindow final : public SurfaceOutput {
 public:
  // Ends the program with one line and status 1 when the window cannot be used.
  HostWindow(XConnection& x, const std::string& name, OutputEvents events);
  ~HostWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  // At full size the buffer is what the window shows; a preview shows its pane.
  Pixel* bufferMemory(ScreenSize size) override {
    return preview_ ? nullptr : presenter_.share(size.width, size.height);
  }
  void present(const std::vector<Rect>& rects) override;
  void setCursorHidden(bool) override {}

 private:
  // The animation's size for a window of w x h: its own size at full size,
  // else the size of the monitor holding most of it.
  ScreenSize screenFor(int w, int h) const;
  void configured(int w, int h);
  void paint(const Rect& r);
  // Shows the whole pane again, scaled anew for its size.
  void rescale();

  XConnection& x_;
  xcb_window_t window_ = 0;
  OutputEvents events_;
  XPresenter presenter_;
  const PixelImage* buffer_ = nullptr;
  int width_ = 0, height_ = 0;  // the host window's size
  ScreenSize screen_;           // the animation's
  bool preview_ = false;        // the window is smaller than its monitor
  PaneView pane_;
};

}  // namespace tovrik
