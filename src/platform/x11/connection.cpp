/*
 * Opens a connection to the X server, finds out which extensions it offers, and turns its events
 * into handler calls. Both constructors end in setUp, which reads the screen, chooses the sources
 * monitors() may use and then has a FrameWake call readEvents. readEvents and dispatchQueued drain
 * events into dispatch, where the event's type and window decide the handler, and both end the
 * program once the connection has failed. Replies, errors and events come from xcb as allocated
 * memory, so the code that fetched them frees them.
 */
#include "platform/x11/connection.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>
#include <xcb/xinput.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "platform/environment.h"
#include "platform/program_end.h"
#include "platform/x11/root_size.h"
#include "platform/x11/x_screen.h"

namespace tovrik {

namespace {

// The data belongs to xcb's cache and must not be freed. Ask this before using an extension: a
// request of one the server lacks makes xcb shut the whole connection down.
bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data && data->present;
}

// The display DISPLAY names, or null; the number of its screen DISPLAY names.
xcb_connection_t* openDisplay(int& screenNumber) {
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb reports a failed connect through an error state on the object it returns, and that object
  // still has to be disconnected.
  if (connection && xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace

XConnection::XConnection(EventLoop& loop) {
  int screenNumber = 0;
  connection_ = openDisplay(screenNumber);
  // Does not return, so setUp always has a working connection.
  if (!connection_) endProgramWithError("no display could be opened");
  setUp(loop, screenNumber);
}

XConnection::XConnection(EventLoop& loop, xcb_connection_t* connection, int screenNumber)
    : connection_(connection) {
  setUp(loop, screenNumber);
}

std::unique_ptr<XConnection> XConnection::connectIfReachable(EventLoop& loop) {
  int screenNumber = 0;
  xcb_connection_t* connection = openDisplay(screenNumber);
  if (!connection) return nullptr;
  // The constructor is private, out of reach of std::make_unique, hence the plain new. The new
  // object takes over the connection and disconnects it in its destructor.
  return std::unique_ptr<XConnection>(new XConnection(loop, connection, screenNumber));
}

void XConnection::setUp(EventLoop& loop, int screenNumber) {
  // Must come first, since root() reads screen_. The size taken from it dates from the connect and
  // is only a fallback, for when readRootSize gets no answer.
  screen_ = xScreenNumbered(connection_, screenNumber);
  rootWidth_ = screen_->width_in_pixels;
  rootHeight_ = screen_->height_in_pixels;
  readRootSize();
  xinerama_ = hasExtension(connection_, &xcb_xinerama_id);
  watchScreenChanges();
  wake_ = std::make_unique<FrameWake>(loop, xcb_get_file_descriptor(connection_),
                                      [this] { readEvents(); });
}

XConnection::~XConnection() {
  // The wake goes before the connection, because it watches the descriptor that xcb_disconnect
  // closes.
  wake_.reset();
  if (connection_) xcb_disconnect(connection_);
}

void XConnection::watchScreenChanges() {
  if (!hasExtension(connection_, &xcb_randr_id)) return;
  xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(
      connection_, xcb_randr_query_version(connection_, 1, 5), nullptr);
  if (!version) return;
  randr_ = true;
  // True for 1.5 and for 2.0, false for 1.4. An older RandR still reports screen changes; only
  // monitors() passes it over.
  randrMonitors_ =
      version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5);
  std::free(version);
  // The server assigns extension event codes when it runs, so the code has to be read from it.
  randrFirstEvent_ = xcb_get_extension_data(connection_, &xcb_randr_id)->first_event;
  xcb_randr_select_input(connection_, root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
}

// False also when the size could not be read; the old size then stays.
bool XConnection::readRootSize() {
  const std::optional<ScreenSize> size = windowSizeOf(connection_, root());
  if (!size) return false;
  const bool changed = size->width != rootWidth_ || size->height != rootHeight_;
  rootWidth_ = size->width;
  rootHeight_ = size->height;
  return changed;
}

// Every call asks the server again and waits for the replies. Each source is tried only if those
// before it gave nothing, so the result always holds at least one rectangle.
std::vector<Rect> XConnection::monitors() const {
  std::vector<Rect> out;
  if (xinerama_) {
    xcb_xinerama_is_active_reply_t* active =
        xcb_xinerama_is_active_reply(connection_, xcb_xinerama_is_active(connection_), nullptr);
    if (active && active->state) {
      if (xcb_xinerama_query_screens_reply_t* reply = xcb_xinerama_query_screens_reply(
              connection_, xcb_xinerama_query_screens(connection_), nullptr)) {
        const xcb_xinerama_screen_info_t* info = xcb_xinerama_query_screens_screen_info(reply);
        for (int index = 0; index < xcb_xinerama_query_screens_screen_info_length(reply); ++index)
          out.push_back(
              {info[index].x_org, info[index].y_org, info[index].width, info[index].height});
        std::free(reply);
      }
    }
    std::free(active);
  }
  if (out.empty() && randrMonitors_) {
    if (xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(
            connection_, xcb_randr_get_monitors(connection_, root(), 1), nullptr)) {
      // Each monitor's record is followed by its list of outputs and so varies in length; it has
      // to be walked with the iterator, not indexed like the Xinerama screens above.
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
           xcb_randr_monitor_info_next(&it))
        out.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
      std::free(reply);
    }
  }
  if (out.empty()) out.push_back({0, 0, rootWidth_, rootHeight_});
  return out;
}

bool XConnection::watchPressesAnywhere() {
  if (!hasExtension(connection_, &xcb_input_id)) return false;
  // Version 2.0 is the one asked for: to a client of 2.0 the server sends
  // raw events only while no other client grabs their device, where from 2.1
  // on it sends them under every grab (a locker's keys among them).
  xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
      connection_, xcb_input_xi_query_version(connection_, 2, 0), nullptr);
  const bool two = version && version->major_version >= 2;
  std::free(version);
  if (!two) return false;
  // Of the master devices, the keyboard and the pointer every physical one
  // is attached to: each press comes once. No motion.
  struct {
    // The request expects the mask's words straight after its head. The 1 in the head counts those
    // words, so adding a second word means changing it too.
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
         XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
  // The checked form waits for the server's verdict, so a refusal is known here and does not turn
  // up later as an error event.
  xcb_generic_error_t* error = xcb_request_check(
      connection_, xcb_input_xi_select_events_checked(connection_, root(), 1, &mask.head));
  if (error) {
    printError(error);
    std::free(error);
    return false;
  }
  // Set only after success, as dispatch takes a nonzero opcode to mean that raw presses were
  // selected.
  xinputOpcode_ = xcb_get_extension_data(connection_, &xcb_input_id)->major_opcode;
  return true;
}

void XConnection::listen(xcb_window_t window, XWindowHandlers handlers) {
  window_ = window;
  handlers_ = std::move(handlers);
  // Areas gathered so far belong to the previous window's burst.
  exposedAreas_.clear();
}

void XConnection::readEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    dispatch(event);
    std::free(event);
  }
  // A null event means either that nothing is waiting or that the connection broke; only this test
  // tells them apart.
  if (xcb_connection_has_error(connection_)) lost();
}

void XConnection::dispatchQueued() {
  // Unlike readEvents, this takes only what xcb has already read and leaves the socket alone.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
    dispatch(event);
    std::free(event);
  }
  if (xcb_connection_has_error(connection_)) lost();
}

void XConnection::lost() {
  endProgramWithError("the connection to the display was lost");
}

void XConnection::printError(const xcb_generic_error_t* error) {
  if (!environmentIsSet("TOVRIK_DEBUG")) return;
  // The core protocol's names; an extension's errors come after them.
  static constexpr const char* kNames[] = {
      "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
      "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
      "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
  // Error codes start at 1, so entry 0 is a filler. Code 3 prints BadWindow, 17 is the last with a
  // name, and 18 or more prints "of an extension".
  const unsigned code = error->error_code;
  std::fprintf(stderr, "%s: X error %s (%u) of request %u.%u on 0x%x\n", program_invocation_short_name,
               code < std::size(kNames) ? kNames[code] : "of an extension", code, error->major_code,
               error->minor_code, error->resource_id);
}

void XConnection::dispatch(const xcb_generic_event_t* event) {
  // The top bit marks events sent by another client, such as a window manager's configure notice;
  // without it they are handled like the server's own.
  const std::uint8_t type = event->response_type & 0x7F;
  // The code is known only at run time and cannot be a case label. Without the randr_ test, an
  // unset first event of 0 plus the notify's offset of 0 would match type 0, and errors would pass
  // for screen changes.
  if (randr_ && type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
    // Read before the handler runs, so that it sees the new size. Whether the size changed does
    // not matter, since monitors can be rearranged within the same root.
    readRootSize();
    if (handlers_.desktopChanged) handlers_.desktopChanged();
    return;
  }
  switch (type) {
    // Errors of unchecked requests arrive in the event stream as type 0.
    case 0:
      printError(reinterpret_cast<const xcb_generic_error_t*>(event));
      break;
    case XCB_EXPOSE: {
      // The count says how many more exposes of the burst follow.
      const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
      if (expose->window != window_) break;
      exposedAreas_.push_back({expose->x, expose->y, expose->width, expose->height});
      // Exposes counting 2, 1, 0 make one call with three areas. The exchange empties the list
      // before the handler runs, so the next burst starts afresh.
      if (expose->count == 0 && handlers_.exposed)
        handlers_.exposed(std::exchange(exposedAreas_, {}));
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_BUTTON_PRESS: {
      // Both events keep the window they were reported on at the same place.
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
      if (press->event == window_ && handlers_.keyOrButton) handlers_.keyOrButton();
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (configure->window == window_) {
        if (handlers_.configured) handlers_.configured(configure->width, configure->height);
      } else if (handlers_.otherMoved) {
        handlers_.otherMoved(configure->window);
      }
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      // Called for the watched window's own reparenting too, unlike the configure case above.
      if (handlers_.otherMoved) handlers_.otherMoved(reparent->window);
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (map->window == window_ && handlers_.mapped) handlers_.mapped();
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
      if (unmap->window == window_ && handlers_.unmapped) handlers_.unmapped();
      break;
    }
    case XCB_VISIBILITY_NOTIFY: {
      const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
      if (visibility->window != window_) break;
      // Partly and fully covered both count as obscured.
      const auto& handler = visibility->state == XCB_VISIBILITY_UNOBSCURED ? handlers_.unobscured
                                                                           : handlers_.obscured;
      if (handler) handler();
      break;
    }
    case XCB_FOCUS_OUT: {
      // Focus that only moves with the pointer (below a window that has it)
      // is not the window's own; nor is a change while another grab lasts.
      const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
      if (focus->event != window_ || focus->detail == XCB_NOTIFY_DETAIL_POINTER ||
          !handlers_.focusLost)
        break;
      // A grab taken gives true, an ordinary change of focus false. The ungrab and while-grabbed
      // modes make no call.
      if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_NORMAL)
        handlers_.focusLost(focus->mode == XCB_NOTIFY_MODE_GRAB);
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
      if (motion->event == window_ && handlers_.pointerMoved) handlers_.pointerMoved();
      break;
    }
    case XCB_GE_GENERIC: {
      // Raw presses are the only events of XInput 2 selected.
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      // All generic events share one type code, and the extension field holds the major opcode
      // that tells them apart. Raw presses are not tied to a window, so none is compared here.
      if (!xinputOpcode_ || generic->extension != xinputOpcode_) {
        if (others_) others_(*event);
      } else if ((generic->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                  generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) &&
                 handlers_.keyOrButton) {
        handlers_.keyOrButton();
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (destroy->window == window_ && handlers_.destroyed) handlers_.destroyed();
      break;
    }
    default:
      if (others_) others_(*event);
      break;
  }
}

}  // namespace tovrik
