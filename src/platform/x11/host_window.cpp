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
  std::size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  std::string digits = text.substr(a, b - a);
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
    base = 16;
  }
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  for (char ch : digits)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(ch))
                     : std::isdigit(static_cast<unsigned char>(ch))))
      return std::nullopt;
  const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
  if (v == 0 || v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

Rect monitorHoldingMost(const std::vector<Rect>& monitors, const Rect& r) {
  Rect best;
  long long most = 0;
  for (const Rect& m : monitors) {
    const long long w = std::min(m.x + m.w, r.x + r.w) - std::max(m.x, r.x);
    const long long h = std::min(m.y + m.h, r.y + r.h) - std::max(m.y, r.y);
    if (w > 0 && h > 0 && w * h > most) {
      most = w * h;
      best = m;
    }
  }
  if (most > 0 || monitors.empty()) return best;
  return monitors.front();
}

HostWindow::HostWindow(XConnection& x, const std::string& name, OutputEvents events)
    : x_(x), events_(std::move(events)) {
  const auto id = parseWindowId(name);
  if (!id) fail(name, "is not a window id");
  window_ = *id;
  xcb_connection_t* c = x_.get();
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window_), nullptr);
  if (!g) fail(name, "names no window");
  width_ = g->width;
  height_ = g->height;
  std::free(g);
  // Repaints and changes of size, place or life; never input, which the host owns.
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (xcb_generic_error_t* e = xcb_request_check(
          c, xcb_change_window_attributes_checked(c, window_, XCB_CW_EVENT_MASK, &mask))) {
    std::free(e);
    fail(name, "names no window");
  }
  if (!presenter_.attach(c, window_)) fail(name, "has a pixel format the saver cannot draw in");
  x_.listen(window_, XWindowHandlers{.exposed = [this](const Rect& r) { paint(r); },
                                     .keyOrButton = nullptr,
                                     .configured = [this](int w, int h) { configured(w, h); },
                                     .mapped = nullptr,
                                     .destroyed = [] { endProgramNow(); }});
  screen_ = screenFor(width_, height_);
}

HostWindow::~HostWindow() {
  x_.listen(0, {});
}

ScreenSize HostWindow::screenFor(int w, int h) const {
  // Where the window is on the desktop.
  xcb_connection_t* c = x_.get();
  Rect place{0, 0, w, h};
  if (xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
          c, xcb_translate_coordinates(c, window_, x_.root(), 0, 0), nullptr)) {
    place.x = t->dst_x;
    place.y = t->dst_y;
    std::free(t);
  }
  const Rect monitor = monitorHoldingMost(x_.monitors(), place);
  if (monitor.empty() || (w >= monitor.w && h >= monitor.h)) return {w, h};
  return {monitor.w, monitor.h};
}

ScreenSize HostWindow::open(const PixelImage& buffer) {
  buffer_ = &buffer;
  preview_ = screen_.width != width_ || screen_.height != height_;
  // A pane starts black, bars included; the animation then fills its picture.
  if (preview_) rescale();
  return screen_;
}

void HostWindow::rescale() {
  pane_.setSizes(screen_.width, screen_.height, width_, height_, presenter_.share(width_, height_));
  if (buffer_) pane_.update(*buffer_, {0, 0, screen_.width, screen_.height});
  paint({0, 0, width_, height_});
}

void HostWindow::configured(int w, int h) {
  // A move may take a preview pane to another monitor, so the place counts too.
  const ScreenSize screen = screenFor(w, h);
  const bool preview = screen.width != w || screen.height != h;
  const bool resized = w != width_ || h != height_;
  width_ = w;
  height_ = h;
  if (screen != screen_ || preview != preview_) {
    // The animation starts afresh at the new size and opens this output again.
    screen_ = screen;
    if (events_.screenResized) events_.screenResized();
    return;
  }
  // The same screen in a pane of another size: only the scale changes.
  if (resized && preview_) rescale();
}

// Puts a rectangle of the window's own picture: the buffer at full size, the
// pane in a preview.
void HostWindow::paint(const Rect& r) {
  const PixelImage* source = preview_ ? &pane_.pixels() : buffer_;
  if (!source) return;
  presenter_.put(*source, r);
  presenter_.flush();
}

void HostWindow::present(const std::vector<Rect>& rects) {
  if (!buffer_ || rects.empty()) return;
  if (!preview_) {
    for (const Rect& r : rects) presenter_.put(*buffer_, r);
    presenter_.flush();
    x_.dispatchQueued();
    return;
  }
  for (const Rect& r : rects) pane_.mark(r);
  for (const Rect& p : pane_.refresh(*buffer_)) presenter_.put(pane_.pixels(), p);
  presenter_.flush();
  x_.dispatchQueued();
}

}  // namespace tovrik
