#include "idle/sources/x11_screen_saver_source.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/x11/connection.h"

namespace tovrik {

namespace {

std::int16_t timeoutOf(std::int32_t delayMs) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>((delayMs + 999) / 1000, 1, 32767));
}

}  // namespace

X11ScreenSaverSource::X11ScreenSaverSource(XConnection& connection, X11SaverLink& link)
    : connection_(connection), link_(link) {}

X11ScreenSaverSource::~X11ScreenSaverSource() {
  link_.notified = nullptr;
  xcb_connection_t* connection = connection_.get();
  if (xcb_connection_has_error(connection)) return;
  if (set_) {
    xcb_get_screen_saver_reply_t* now =
        xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr);
    if (now && now->timeout == timeoutSeconds_)
      xcb_set_screen_saver(connection, previousTimeout_, previousInterval_, previousBlanking_,
                           previousExposures_);
    std::free(now);
  }
  // A reply to a later request: the server has put the timeout back before
  // this program ends, and a client that looks then sees it back.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void X11ScreenSaverSource::watch(std::int32_t delayMs, IdleHandlers handlers) {
  handlers_ = std::move(handlers);
  xcb_connection_t* connection = connection_.get();
  link_.notified = [this](std::uint8_t state) { notified(state); };
  // A lost connection leaves the reply out; the display's reading of events
  // then ends the program.
  xcb_get_screen_saver_reply_t* previous =
      xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr);
  if (!previous) return;
  previousTimeout_ = previous->timeout;
  previousInterval_ = previous->interval;
  previousBlanking_ = previous->prefer_blanking;
  previousExposures_ = previous->allow_exposures;
  std::free(previous);

  // The server counts whole seconds; a delay of 0 would turn its saver off. A
  // timeout of 0 at the start (the screen saver turned off) is replaced too:
  // while tovrik-idle runs, the server's saver timer is the saver's. The
  // display has asked for the saver's notifications.
  timeoutSeconds_ = timeoutOf(delayMs);
  xcb_set_screen_saver(connection, timeoutSeconds_, previousInterval_, previousBlanking_,
                       previousExposures_);
  set_ = true;

  // A screen saver already on gives no notify until input ends it: the
  // session is idle now.
  xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
      connection, xcb_screensaver_query_info(connection, connection_.root()), nullptr);
  const bool on = info && info->state == XCB_SCREENSAVER_STATE_ON;
  std::free(info);
  xcb_flush(connection);
  connection_.dispatchQueued();
  if (on) {
    guard_ = std::make_unique<QObject>();
    QTimer::singleShot(0, guard_.get(), [this] { notified(XCB_SCREENSAVER_STATE_ON); });
  }
}

void X11ScreenSaverSource::setDelay(std::int32_t delayMs) {
  if (!set_) return;
  xcb_connection_t* connection = connection_.get();
  xcb_get_screen_saver_reply_t* now =
      xcb_get_screen_saver_reply(connection, xcb_get_screen_saver(connection), nullptr);
  // A timeout another program set since (a player's `xset s off`) is kept, as
  // when the launcher ends.
  if (now && now->timeout == timeoutSeconds_) {
    timeoutSeconds_ = timeoutOf(delayMs);
    xcb_set_screen_saver(connection, timeoutSeconds_, now->interval, now->prefer_blanking, now->allow_exposures);
    xcb_flush(connection);
  }
  std::free(now);
}

std::optional<std::int64_t> X11ScreenSaverSource::idleMilliseconds() {
  xcb_connection_t* connection = connection_.get();
  xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
      connection, xcb_screensaver_query_info(connection, connection_.root()), nullptr);
  connection_.dispatchQueued();
  if (!info) return std::nullopt;
  const std::int64_t ms = info->ms_since_user_input;
  std::free(info);
  return ms;
}

void X11ScreenSaverSource::restartCount() {
  xcb_connection_t* connection = connection_.get();
  link_.ownReset = xcb_force_screen_saver(connection, XCB_SCREEN_SAVER_RESET).sequence;
  xcb_flush(connection);
}

void X11ScreenSaverSource::notified(std::uint8_t state) {
  // The cycling of a saver already on tells nothing new.
  if (state == XCB_SCREENSAVER_STATE_ON && handlers_.idle) handlers_.idle();
  if (state == XCB_SCREENSAVER_STATE_OFF && handlers_.active) handlers_.active();
}

}  // namespace tovrik
