#pragma once
// The saver's own X window: it covers the whole desktop (the root window, so
// every monitor), in device pixels, outside the window manager's control, and
// takes the keyboard and the pointer so that a key press or a click reaches it
// wherever the focus was. It stays on top: unmapped by another client it maps
// itself again, covered by a newcomer it rises again, and destroyed it ends
// the program. When the desktop changes size it covers the new one and the
// animation starts afresh.

#include <memory>

#include "platform/surface_output.h"
#include "platform/x11/connection.h"
#include "platform/x11/presenter.h"

namespace tovrik {

class XSaverWindow final : public SurfaceOutput {
 public:
  // Connects to the display, its socket watched by the loop. Ends the program
  // with one line and status 1 when that fails or the display offers no visual
  // the buffer can be shown in. The grabs are tried again on the loop's timer.
  static std::unique_ptr<XSaverWindow> create(EventLoop& loop, OutputEvents events);
  // Over a connection made already, which the window keeps to its end.
  static std::unique_ptr<XSaverWindow> create(std::unique_ptr<XConnection> display,
                                              EventLoop& loop, OutputEvents events);
  ~XSaverWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  Pixel* bufferMemory(ScreenSize size) override {
    return presenter_.share(size.width, size.height);
  }
  void present(const std::vector<Rect>& rects) override;
  void awaitRead() override { presenter_.awaitRead(); }
  void setCursorHidden(bool hidden) override;

 private:
  XSaverWindow(std::unique_ptr<XConnection> display, EventLoop& loop, xcb_window_t window,
               xcb_colormap_t ownColormap, OutputEvents events);
  void paint(const std::vector<Rect>& areas);
  // Focus, then both grabs; grabs another client holds are tried again for a
  // few seconds, and without them keys still come through the focus.
  void takeInput();
  void tryGrabs();
  void raise();
  void followDesktop();

  std::unique_ptr<XConnection> connection_;  // first made, last gone
  XConnection& display_;
  xcb_window_t window_;
  xcb_colormap_t ownColormap_;  // none when the window uses the root's visual
  OutputEvents events_;
  XPresenter presenter_;
  const PixelImage* buffer_ = nullptr;
  int width_ = 0, height_ = 0;
  xcb_cursor_t blankCursor_ = 0;
  bool cursorHidden_ = false;
  bool keyboardGrabbed_ = false, pointerGrabbed_ = false;
  int grabAttempts_ = 0;
  std::unique_ptr<Timer> grabRetry_;
};

}  // namespace tovrik
