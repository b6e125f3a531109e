#include "platform/x11/host_window.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/program_end.h"

namespace tovrik {

namespace {

[[noreturn]] void fail(const std::string& name, const char* why) {
  endProgramWithError("XSCREENSAVER_WINDOW=\"" + name + "\" " + why);
}

}  // namespace

std::optional<std::uint32_t> parseWindowId(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string digits = text.substr(begin, end - begin);
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  for (char digit : digits)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(digit))
                     : std::isdigit(static_cast<unsigned char>(digit))))
      return std::nullopt;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, base);
  if (value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

Rect monitorHoldingMost(const std::vector<Rect>& monitors, const Rect& r) {
  Rect best;
  long long most = 0;
  for (const Rect& monitor : monitors) {
    const Rect shared = monitor.intersection(r);
    const long long area = static_cast<long long>(shared.w) * shared.h;
    if (area > most) {
      most = area;
      best = monitor;
    }
  }
  if (most > 0 || monitors.empty()) return best;
  return monitors.front();
}

HostView hostViewFor(ScreenSize window, const Rect& monitor, ScreenSize desktop) {
  if (monitor.empty() || (window.width >= monitor.w && window.height >= monitor.h))
    return {{std::min(window.width, desktop.width), std::min(window.height, desktop.height)},
            false};
  return {{monitor.w, monitor.h}, true};
}

HostWindow::HostWindow(EventLoop& loop, const std::string& name, OutputEvents events)
    : HostWindow(std::make_unique<XConnection>(loop), name, std::move(events)) {}

HostWindow::HostWindow(std::unique_ptr<XConnection> x, const std::string& name, OutputEvents events)
    : connection_(std::move(x)), x_(*connection_), events_(std::move(events)) {
  const auto id = parseWindowId(name);
  if (!id) fail(name, "is not a window id");
  window_ = *id;
  xcb_connection_t* connection = x_.get();
  // Repaints and changes of size, place or life; never input, which the host
  // owns. Selected before the size is read, so that no change goes unseen.
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (xcb_generic_error_t* error = xcb_request_check(
          connection,
          xcb_change_window_attributes_checked(connection, window_, XCB_CW_EVENT_MASK, &mask))) {
    std::free(error);
    fail(name, "names no window");
  }
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window_), nullptr);
  if (!geometry) fail(name, "names no window");
  width_ = geometry->width;
  height_ = geometry->height;
  std::free(geometry);
  switch (presenter_.attach(connection, window_)) {
    case XPresenter::Attach::done:
      break;
    case XPresenter::Attach::drawableGone:
      fail(name, "names a window that is gone");
    case XPresenter::Attach::formatUnsuitable:
      fail(name, "has a pixel format the saver cannot draw in");
  }
  watchAncestors();
  x_.listen(window_, XWindowHandlers{
                         .exposed = [this](const std::vector<Rect>& areas) { paint(areas); },
                         .keyOrButton = nullptr,
                         .configured = [this](int width, int height) { configured(width, height); },
                         .mapped = nullptr,
                         .destroyed = [] { endProgramNow(); },
                         .otherMoved = [this](xcb_window_t window) { ancestorMoved(window); }});
  view_ = viewFor(width_, height_);
}

HostWindow::~HostWindow() {
  x_.listen(0, {});
}

void HostWindow::watchAncestors() {
  xcb_connection_t* connection = x_.get();
  ancestors_.clear();
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_window_t child = window_;
  while (xcb_query_tree_reply_t* tree =
             xcb_query_tree_reply(connection, xcb_query_tree(connection, child), nullptr)) {
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (parent == XCB_NONE || parent == x_.root()) break;
    xcb_change_window_attributes(connection, parent, XCB_CW_EVENT_MASK, &mask);
    ancestors_.push_back(parent);
    child = parent;
  }
}

HostView HostWindow::viewFor(int width, int height) const {
  // Where the window is on the desktop.
  xcb_connection_t* connection = x_.get();
  Rect place{0, 0, width, height};
  if (xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
          connection, xcb_translate_coordinates(connection, window_, x_.root(), 0, 0), nullptr)) {
    place.x = origin->dst_x;
    place.y = origin->dst_y;
    std::free(origin);
  }
  return hostViewFor({width, height}, monitorHoldingMost(x_.monitors(), place),
                     {x_.rootWidth(), x_.rootHeight()});
}

ScreenSize HostWindow::open(const PixelImage& buffer) {
  buffer_ = &buffer;
  x_.wake().opened();
  opened_ = view_;
  // A pane starts black, bars included; the animation then fills its picture.
  // At full size the pane lets go of its memory.
  if (opened_.preview)
    rescale();
  else
    pane_.setSizes(0, 0, 0, 0);
  return opened_.screen;
}

Pixel* HostWindow::bufferMemory(ScreenSize size) {
  // The memory the buffer is in now stays until it has moved.
  return opened_.preview ? nullptr : presenter_.share(size.width, size.height);
}

void HostWindow::rescale() {
  // A pane no larger than the desktop, whatever the window's size.
  const int paneW = std::min(width_, x_.rootWidth()), paneH = std::min(height_, x_.rootHeight());
  pane_.setSizes(opened_.screen.width, opened_.screen.height, paneW, paneH,
                 presenter_.share(paneW, paneH));
  if (buffer_) pane_.update(*buffer_, {0, 0, opened_.screen.width, opened_.screen.height});
  paint({{0, 0, paneW, paneH}});
}

void HostWindow::configured(int width, int height) {
  // A move may take a preview pane to another monitor, so the place counts too.
  const HostView view = viewFor(width, height);
  const bool resized = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  view_ = view;
  if (view != opened_) {
    // The animation starts afresh at the new size and opens this output again.
    if (events_.screenResized) events_.screenResized();
    return;
  }
  // The same screen in a pane of another size: only the scale changes.
  if (resized && opened_.preview && buffer_) rescale();
}

void HostWindow::ancestorMoved(xcb_window_t window) {
  if (window != window_ &&
      std::find(ancestors_.begin(), ancestors_.end(), window) == ancestors_.end())
    return;
  // A new parent changes the ancestors; a move of one moves the window.
  watchAncestors();
  configured(width_, height_);
}

void HostWindow::releaseUnusedMemory() {
  presenter_.keepSharedFor({buffer_, &pane_.pixels()});
}

// Puts areas of the window's own picture: the buffer at full size, the pane in
// a preview.
void HostWindow::paint(const std::vector<Rect>& areas) {
  if (!buffer_) return;
  releaseUnusedMemory();
  presenter_.show(opened_.preview ? pane_.pixels() : *buffer_, areas);
}

void HostWindow::present(const std::vector<Rect>& rects) {
  if (!buffer_) return;
  releaseUnusedMemory();
  // A frame that changed nothing still reads the events.
  if (!opened_.preview) {
    presentFrame(presenter_, x_, *buffer_, rects);
    return;
  }
  for (const Rect& r : rects) pane_.mark(r);
  // The pane's own pixels are shared: the server must be done with the last ones.
  presenter_.awaitRead();
  presentFrame(presenter_, x_, pane_.pixels(), pane_.refresh(*buffer_));
}

}  // namespace tovrik
