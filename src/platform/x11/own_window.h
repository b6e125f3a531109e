#pragma once
// The saver's own X window: it covers the whole desktop (the root window, so
// every monitor), in device pixels, outside the window manager's control, and
// takes the keyboard so that a key press reaches it wherever the focus was.

#include <memory>

#include "platform/surface_output.h"
#include "platform/x11/connection.h"
#include "platform/x11/presenter.h"

namespace tovrik {

class XSaverWindow final : public SurfaceOutput {
 public:
  // Ends the program with one line and status 1 when the display's image
  // format does not suit the buffer.
  static std::unique_ptr<XSaverWindow> create(XConnection& x, OutputEvents events);
  ~XSaverWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  Pixel* bufferMemory(ScreenSize size) override {
    return presenter_.share(size.width, size.height);
  }
  void present(const std::vector<Rect>& rects) override;
  void setCursorHidden(bool hidden) override;

 private:
  XSaverWindow(XConnection& x, xcb_window_t window, OutputEvents events);
  void paint(const std::vector<Rect>& areas);
  void takeFocus();

  XConnection& x_;
  xcb_window_t window_;
  OutputEvents events_;
  XPresenter presenter_;
  const PixelImage* buffer_ = nullptr;
  xcb_cursor_t blank_ = 0;
  bool hidden_ = false;
};

}  // namespace tovrik
