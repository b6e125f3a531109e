#include "platform/x11/connection.h"

#include <xcb/xinerama.h>

#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "platform/program_end.h"
#include "platform/x_screen.h"

namespace tovrik {

XConnection::XConnection() {
  int screenNumber = 0;
  c_ = xcb_connect(nullptr, &screenNumber);
  if (!c_ || xcb_connection_has_error(c_)) {
    endProgramWithError("no display could be opened");
  }
  screen_ = xScreenNumbered(c_, screenNumber);
  rootW_ = screen_->width_in_pixels;
  rootH_ = screen_->height_in_pixels;
  if (xcb_get_geometry_reply_t* g =
          xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root()), nullptr)) {
    rootW_ = g->width;
    rootH_ = g->height;
    std::free(g);
  }
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

XConnection::~XConnection() {
  notifier_.reset();
  if (c_) xcb_disconnect(c_);
}

std::vector<Rect> XConnection::monitors() const {
  std::vector<Rect> out;
  xcb_xinerama_is_active_reply_t* active =
      xcb_xinerama_is_active_reply(c_, xcb_xinerama_is_active(c_), nullptr);
  if (active && active->state) {
    if (xcb_xinerama_query_screens_reply_t* q =
            xcb_xinerama_query_screens_reply(c_, xcb_xinerama_query_screens(c_), nullptr)) {
      const xcb_xinerama_screen_info_t* s = xcb_xinerama_query_screens_screen_info(q);
      for (int n = 0; n < xcb_xinerama_query_screens_screen_info_length(q); ++n)
        out.push_back({s[n].x_org, s[n].y_org, s[n].width, s[n].height});
      std::free(q);
    }
  }
  std::free(active);
  if (out.empty()) out.push_back({0, 0, rootW_, rootH_});
  return out;
}

void XConnection::listen(xcb_window_t w, XWindowHandlers handlers) {
  window_ = w;
  handlers_ = std::move(handlers);
  exposedAreas_.clear();
}

void XConnection::readEvents() {
  while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
    dispatch(e);
    std::free(e);
  }
  if (xcb_connection_has_error(c_)) lost();
}

void XConnection::dispatchQueued() {
  while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c_)) {
    dispatch(e);
    std::free(e);
  }
  if (xcb_connection_has_error(c_)) lost();
}

void XConnection::lost() {
  endProgramWithError("the connection to the display was lost");
}

void XConnection::printError(const xcb_generic_error_t* error) {
  if (!qEnvironmentVariableIsSet("TOVRIK_DEBUG")) return;
  // The core protocol's names; an extension's errors come after them.
  static constexpr const char* kNames[] = {
      "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
      "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
      "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
  const unsigned code = error->error_code;
  std::fprintf(stderr, "tovrik: X error %s (%u) of request %u.%u on 0x%x\n",
               code < std::size(kNames) ? kNames[code] : "of an extension", code, error->major_code,
               error->minor_code, error->resource_id);
}

void XConnection::dispatch(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case 0:
      printError(reinterpret_cast<const xcb_generic_error_t*>(event));
      break;
    case XCB_EXPOSE: {
      // The count says how many more exposes of the burst follow.
      const auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
      if (e->window != window_) break;
      exposedAreas_.push_back({e->x, e->y, e->width, e->height});
      if (e->count == 0 && handlers_.exposed) handlers_.exposed(std::exchange(exposedAreas_, {}));
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_BUTTON_PRESS: {
      // Both events keep the window they were reported on at the same place.
      const auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
      if (e->event == window_ && handlers_.keyOrButton) handlers_.keyOrButton();
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (e->window == window_) {
        if (handlers_.configured) handlers_.configured(e->width, e->height);
      } else if (handlers_.otherMoved) {
        handlers_.otherMoved(e->window);
      }
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (handlers_.otherMoved) handlers_.otherMoved(e->window);
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (e->window == window_ && handlers_.mapped) handlers_.mapped();
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (e->window == window_ && handlers_.destroyed) handlers_.destroyed();
      break;
    }
    default:
      break;
  }
}

}  // namespace tovrik
