// The X display tovrik-idle runs for: it is taken through a selection of the
// display's own, refused where a screen-saver daemon already starts savers,
// and tells idle time through the server's own screen saver, whose window is
// tovrik-idle's: an invisible one, so that the server never blanks the screen
// over the saver. While a saver runs, the server's saver is kept on, so that a
// client's reset of it (`xset s reset`) ends the saver; input that turns it
// off does not, since the saver itself decides about keys and clicks.

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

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
#include "platform/x11/keyboard_probe.h"

namespace tovrik {

namespace {

bool debugging() { return environmentFlag("TOVRIK_DEBUG"); }

// XInput 2's raw events of every kind input brings, presses and releases of
// keys and buttons, motion, touches; touches from version 2.2 on.
std::uint32_t rawInputMask(bool touches) {
  std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                       XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                       XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
  if (touches)
    mask |= XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_UPDATE |
            XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_END;
  return mask;
}

bool isRawInput(std::uint16_t type) {
  switch (type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE:
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
    case XCB_INPUT_RAW_MOTION:
    case XCB_INPUT_RAW_TOUCH_BEGIN:
    case XCB_INPUT_RAW_TOUCH_UPDATE:
    case XCB_INPUT_RAW_TOUCH_END:
      return true;
    default:
      return false;
  }
}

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
        xcb_screensaver_select_input(connection, connection_->root(), XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        probeAtom_ = atomNamed(connection, "_TOVRIK_IDLE_PROBE", false);
        watchableInput();
      }
    }
    if (xcb_connection_has_error(connection)) return lostLine();
    connection_->dispatchQueued();
    return "";
  }

  std::unique_ptr<IdleSource> idleSource() override {
    if (!saverExtension_) return nullptr;
    return std::make_unique<X11ScreenSaverSource>(*connection_, saverLink_);
  }

  std::string lockedBy() override {
    // A screen locker holds the keyboard grab while the screen is locked.
    if (keyboardHeldByAnother(*connection_)) return "a screen locker holds the keyboard";
    return {};
  }

  void saverRunning(bool running) override {
    running_ = running;
    probe_ = {};
    if (!resetsTold_) return;
    // Input is watched only while a saver runs: otherwise it would wake this
    // program at every move of the mouse.
    xcb_connection_t* connection = connection_->get();
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL, 1}, running ? rawInputMask(touches_) : 0};
    const std::uint32_t selected = xcb_input_xi_select_events(connection, connection_->root(), 1, &mask.head).sequence;
    // A notification made before reads as if it came while the saver runs.
    if (running) runningSince_ = selected;
    if (running) keepSaverOn();
    // A server's saver this program turned on tells of no idle time: left on,
    // it would hide the next idle period from the idle source, since a saver
    // already on turns on no more. Reset, its timer counts from now, as after
    // the input that most often ends a saver. One the server turned on itself
    // stays on.
    if (!running && forcedOn_) {
      saverLink_.ownReset = xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET).sequence;
      forcedOn_ = false;
    }
    xcb_flush(connection);
  }

  void onScreenSaverReset(std::function<void()> reset) override { reset_ = std::move(reset); }

 private:
  void confirmConnected() override {
    xcb_connection_t* connection = connection_->get();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    connection_->dispatchQueued();
  }

  static std::string lostLine() { return "the connection to the display was lost"; }

  // Resets are told only where the server sends raw input events under every
  // grab (XInput 2.1 on): input under a grab, the saver's own or another
  // client's, then still shows as input and never as a reset.
  void watchableInput() {
    xcb_connection_t* connection = connection_->get();
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
    if (!xinput || !xinput->present) return;
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1))) {
      resetsTold_ = true;
      touches_ = version->major_version > 2 || version->minor_version >= 2;
      xinputOpcode_ = xinput->major_opcode;
    }
    std::free(version);
  }

  // Turns the server's saver on where it is off: it shows the invisible
  // window given at the claim, never a blank screen, and a reset of it then
  // turns it off again, which is seen.
  void keepSaverOn() {
    if (!saverWindowSet_ || !running_) return;
    xcb_connection_t* connection = connection_->get();
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, connection_->root()), nullptr);
    if (info && info->state == XCB_SCREENSAVER_STATE_OFF) {
      ownActivation_ = xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_ACTIVE).sequence;
      forcedOn_ = true;
      xcb_flush(connection);
    }
    std::free(info);
    connection_->dispatchQueued();
  }

  // The server's saver went off while a saver runs: by input, by this
  // program's own reset, or by another client's reset. Input that turns it
  // off is handled by the server right before it makes the input's raw
  // events, with no request of this program's in between, so those events
  // come next with the same request number; and the server handles all the
  // input it has before the next request. So a change of a property of the
  // own window, asked for now, comes back after the raw events of the input
  // that turned the saver off, if input did.
  // `sequence`: the full request number the notification came with.
  void saverWentOff(std::uint32_t sequence) {
    if (!running_ || !resetsTold_ || static_cast<std::int32_t>(sequence - runningSince_) < 0) return;
    if (saverLink_.ownReset && sequence == saverLink_.ownReset) {
      keepSaverOn();
      return;
    }
    if (probe_.pending) return;  // the look under way covers this one too
    probe_ = {true, false, sequence};
    xcb_connection_t* connection = connection_->get();
    static constexpr std::uint8_t kMark = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, probeAtom_, XCB_ATOM_CARDINAL, 8, 1,
                        &kMark);
    xcb_flush(connection);
  }

  // The look's property change came back: the server's saver went off by a
  // reset unless raw input came first.
  void probeAnswered() {
    const bool input = probe_.input;
    probe_ = {};
    if (!running_) return;
    if (input) {
      keepSaverOn();
      return;
    }
    if (debugging()) std::fprintf(stderr, "tovrik-idle: a client reset the X server's screen saver\n");
    if (reset_) reset_();
  }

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
      if (notify.root != connection_->root()) return;
      // The library widens every event's request number to its full width.
      const std::uint32_t sequence = event.full_sequence;
      if (notify.state == XCB_SCREENSAVER_STATE_OFF) {
        // Made after the own turning on (request numbers wrap), it ends it.
        if (static_cast<std::int32_t>(sequence - ownActivation_) >= 0) forcedOn_ = false;
        saverWentOff(sequence);
      }
      // Turned on for a saver that runs, it tells nothing of idle time.
      const bool own = notify.state == XCB_SCREENSAVER_STATE_ON && ownActivation_ &&
                       sequence == ownActivation_;
      if (!own && saverLink_.notified) saverLink_.notified(notify.state);
      return;
    }
    if (type == XCB_GE_GENERIC) {
      const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
      if (probe_.pending && xinputOpcode_ && generic.extension == xinputOpcode_ &&
          isRawInput(generic.event_type) && generic.full_sequence == probe_.offSequence)
        probe_.input = true;
      return;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
      const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (probe_.pending && window_ && property.window == window_ && property.atom == probeAtom_) probeAnswered();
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
  X11SaverLink saverLink_;  // shared with the idle source
  bool saverExtension_ = false;
  std::uint8_t saverFirstEvent_ = 0;
  bool saverWindowSet_ = false;  // the server's saver window is ours
  xcb_atom_t claimAtom_ = XCB_ATOM_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;  // owns the claim
  // Telling resets from input.
  bool resetsTold_ = false;          // the server's XInput is recent enough
  bool touches_ = false;             // and it tells of touches
  std::uint8_t xinputOpcode_ = 0;
  xcb_atom_t probeAtom_ = XCB_ATOM_NONE;
  bool running_ = false;             // a saver runs
  std::uint32_t ownActivation_ = 0;  // the request number of the latest turning on
  bool forcedOn_ = false;            // and the server's saver is on by it
  std::uint32_t runningSince_ = 0;   // the request number at the saver's start
  struct Probe {
    bool pending = false;            // a look is under way
    bool input = false;              // raw input came since the saver went off
    std::uint32_t offSequence = 0;   // the request number the off came with
  } probe_;
  std::function<void()> reset_;
};

}  // namespace

std::unique_ptr<SessionDisplay> openX11SessionDisplay(EventLoop& loop) {
  std::unique_ptr<XConnection> connection = XConnection::connectIfReachable(loop);
  if (!connection) return nullptr;
  return std::make_unique<X11SessionDisplay>(std::move(connection));
}

}  // namespace tovrik
