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
#include <vector>

#include "platform/pixels/pane_view.h"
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

// What a host window shows.
struct HostView {
  ScreenSize screen;     // the animation's size
  bool preview = false;  // scaled down into the window, else 1:1 from its corner
  friend bool operator==(const HostView&, const HostView&) = default;
};

// The view for a window of the given size on the monitor holding most of it:
// full size when the window is at least as large as the monitor on both axes,
// at the window's size but no larger than the desktop (so a huge window asks
// for no more memory than the desktop's pixels); otherwise a preview of the
// monitor's animation. No monitor (an empty one) means full size.
HostView hostViewFor(ScreenSize window, const Rect& monitor, ScreenSize desktop);

class HostWindow final : public SurfaceOutput {
 public:
  // Connects to the display, its socket watched by the loop. Ends the program
  // with one line and status 1 when that fails or the window cannot be used.
  HostWindow(EventLoop& loop, const std::string& name, OutputEvents events);
  // Over a connection made already, which the window keeps to its end.
  HostWindow(std::unique_ptr<XConnection> x, const std::string& name, OutputEvents events);
  ~HostWindow() override;

  ScreenSize open(const PixelImage& buffer) override;
  // At full size the buffer is what the window shows; a preview shows its pane.
  Pixel* bufferMemory(ScreenSize size) override;
  void present(const std::vector<Rect>& rects) override;
  void awaitRead() override { presenter_.awaitRead(); }
  void setCursorHidden(bool) override {}

 private:
  // The view for a window of width x height at its present place.
  HostView viewFor(int width, int height) const;
  // Selects the structure events of every ancestor below the root, since a
  // move of the top-level moves the window on the desktop unreported.
  void watchAncestors();
  void configured(int width, int height);
  void ancestorMoved(xcb_window_t window);
  void paint(const std::vector<Rect>& areas);
  // Shows the whole pane again, scaled anew for its size.
  void rescale();
  // Gives up shared memory that neither the buffer nor the pane lives in.
  void releaseUnusedMemory();

  std::unique_ptr<XConnection> connection_;  // first made, last gone
  XConnection& x_;
  xcb_window_t window_ = 0;
  OutputEvents events_;
  XPresenter presenter_;
  const PixelImage* buffer_ = nullptr;
  int width_ = 0, height_ = 0;  // the host window's size
  HostView view_;               // what the window's size and place call for
  HostView opened_;             // what the buffer and the pane were last opened for
  PaneView pane_;
  std::vector<xcb_window_t> ancestors_;  // from the parent up, the root left out
};

}  // namespace tovrik
