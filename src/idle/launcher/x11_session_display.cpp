// The X display tovrik-idle runs for: it is taken through a selection of the
// display's own, refused where a screen-saver daemon already starts savers,
// and tells idle time through the server's own screen saver, whose window is
// tovrik-idle's: an invisible one, so that the server never blanks the screen
// over the saver.

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "idle/launcher/session_display.h"
#include "idle/sources/x11_screen_saver_source.h"
#include "platform/environment.h"
#include "platform/event_loop.h"
#include "platform/program_end.h"
#include "platform/x11/connection.h"

namespace tovrik {

namespace {

bool debugging() { return environmentFlag("TOVRIK_DEBUG"); }

// ":N", or "HOST:N" for a display elsewhere, without the screen.
std::string displayName() {
  char* host = nullptr;
  int display = 0, screen = 0;
  if (!xcb_parse_display(nullptr, &host, &display, &screen)) {
    const char* named = std::getenv("DISPLAY");
    return named ? named : "";
  }
  std::string name = std::string(host ? host : "") + ":" + std::to_string(display);
  std::free(host);
  return name;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name, bool onlyIfExists) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, onlyIfExists, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

class X11SessionDisplay : public SessionDisplay {
 public:
  explicit X11SessionDisplay(std::unique_ptr<XConnection> connection)
      : connection_(std::move(connection)), displayName_(displayName()) {
    if (const xcb_query_extension_reply_t* saver =
            xcb_get_extension_data(connection_->get(), &xcb_screensaver_id);
        saver && saver->present) {
      saverExtension_ = true;
      saverFirstEvent_ = saver->first_event;
    }
    connection_->listenToOthers([this](const xcb_generic_event_t& event) { dispatch(event); });
  }

  ~X11SessionDisplay() override {
    connection_->listenToOthers(nullptr);
    xcb_connection_t* connection = connection_->get();
    if (xcb_connection_has_error(connection)) return;
    if (saverWindowSet_) xcb_screensaver_unset_attributes(connection, connection_->root());
    if (window_) xcb_destroy_window(connection, window_);
    // A reply to a later request: the display is free for another launcher
    // once this one has ended.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  std::string claim() override {
    xcb_connection_t* connection = connection_->get();
    const std::string here = " on display " + displayName_;
    // One per display, whatever screen DISPLAY names: the server's screen
    // saver timer is the display's.
    claimAtom_ = atomNamed(connection, "_TOVRIK_IDLE_S0", false);
    if (claimAtom_ == XCB_ATOM_NONE) return lostLine();
    if (owner() != XCB_WINDOW_NONE) return "tovrik-idle already runs" + here;
    if (daemonRuns()) return "the xscreensaver daemon already starts savers" + here;

    window_ = xcb_generate_id(connection);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, connection_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_timestamp_t time = serverTime();
    if (time == XCB_CURRENT_TIME) return lostLine();
    xcb_set_selection_owner(connection, window_, claimAtom_, time);
    // Another one that took it at the same moment keeps it.
    if (owner() != window_) return "tovrik-idle already runs" + here;
    announce(time);

    if (saverExtension_) {
      // The server's screen saver shows this invisible window instead of
      // blanking; the saver then shows above it. Only one client at a time
      // may give the server its saver window.
      const std::uint32_t saverValues[] = {1};
      xcb_generic_error_t* error = xcb_request_check(
          connection, xcb_screensaver_set_attributes_checked(
                          connection, connection_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, 0,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, saverValues));
      if (error) {
        const bool taken = error->error_code == XCB_ACCESS;
        if (!taken && debugging())
          std::fprintf(stderr,
                       "tovrik-idle: the X server refused its screen saver's window (error %u)\n",
                       error->error_code);
        std::free(error);
        if (taken) return "another program already acts as the X server's screen saver" + here;
        saverExtension_ = false;
      } else {
        saverWindowSet_ = true;
      }
    }
    if (xcb_connection_has_error(connection)) return lostLine();
    connection_->dispatchQueued();
    return "";
  }

  std::unique_ptr<IdleSource> idleSource() override {
    if (!saverExtension_) return nullptr;
    return std::make_unique<X11ScreenSaverSource>(*connection_, saverNotified_);
  }

 private:
  void confirmConnected() override {
    xcb_connection_t* connection = connection_->get();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    connection_->dispatchQueued();
  }

  static std::string lostLine() { return "the connection to the display was lost"; }

  xcb_window_t owner() {
    xcb_connection_t* connection = connection_->get();
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, claimAtom_), nullptr);
    const xcb_window_t window = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return window;
  }

  // The xscreensaver daemon marks a window of its own, a child of the root,
  // with its version.
  bool daemonRuns() {
    xcb_connection_t* connection = connection_->get();
    const xcb_atom_t version = atomNamed(connection, "_SCREENSAVER_VERSION", true);
    if (version == XCB_ATOM_NONE) return false;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, connection_->root()), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_get_property_cookie_t> cookies;
    for (int index = 0; index < xcb_query_tree_children_length(tree); ++index)
      cookies.push_back(xcb_get_property(connection, 0, children[index], version,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    std::free(tree);
    bool found = false;
    for (const xcb_get_property_cookie_t cookie : cookies) {
      // A window gone meanwhile answers with an error, which is dropped.
      xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
      if (reply && reply->type != XCB_ATOM_NONE) found = true;
      std::free(reply);
    }
    return found;
  }

  // A time of the server's, from a change to the own window's property;
  // CurrentTime when the connection is lost.
  xcb_timestamp_t serverTime() {
    xcb_connection_t* connection = connection_->get();
    static constexpr char kName[] = "tovrik-idle";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof kName - 1, kName);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
      const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && property->window == window_) {
        const xcb_timestamp_t time = property->time;
        std::free(event);
        return time;
      }
      connection_->handle(event);
      std::free(event);
    }
    return XCB_CURRENT_TIME;
  }

  // Tells the clients that follow the root's managers that the selection has
  // an owner.
  void announce(xcb_timestamp_t time) {
    xcb_connection_t* connection = connection_->get();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = connection_->root();
    message.type = atomNamed(connection, "MANAGER", false);
    message.data.data32[0] = time;
    message.data.data32[1] = claimAtom_;
    message.data.data32[2] = window_;
    xcb_send_event(connection, 0, connection_->root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
  }

  // The events of the server's screen saver and of the claim; X errors are
  // the connection's.
  void dispatch(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (saverExtension_ && type == saverFirstEvent_ + XCB_SCREENSAVER_NOTIFY) {
      const auto& notify = reinterpret_cast<const xcb_screensaver_notify_event_t&>(event);
      if (notify.root == connection_->root() && saverNotified_) saverNotified_(notify.state);
      return;
    }
    if (type == XCB_SELECTION_CLEAR) {
      // Another tovrik-idle that started at the same moment took the display
      // after all; it keeps the server's settings as it has made them.
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      if (window_ && clear.owner == window_ && clear.selection == claimAtom_)
        endProgramWithError("another tovrik-idle took display " + displayName_);
    }
  }

  std::unique_ptr<XConnection> connection_;
  const std::string displayName_;  // ":N" or "HOST:N", for messages
  std::function<void(std::uint8_t)> saverNotified_;  // set while an idle source watches
  bool saverExtension_ = false;
  std::uint8_t saverFirstEvent_ = 0;
  bool saverWindowSet_ = false;  // the server's saver window is ours
  xcb_atom_t claimAtom_ = XCB_ATOM_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;  // owns the claim
};

}  // namespace

std::unique_ptr<SessionDisplay> openX11SessionDisplay(EventLoop& loop) {
  std::unique_ptr<XConnection> connection = XConnection::connectIfReachable(loop);
  if (!connection) return nullptr;
  return std::make_unique<X11SessionDisplay>(std::move(connection));
}

}  // namespace tovrik
