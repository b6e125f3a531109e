// An X client that holds the server's screen saver as players and saver
// programs do, for the end-to-end tests of tovrik-idle:
//   window      makes an unmapped window of its own;
//   suspend     makes the window and suspends the server's screen saver;
//   attributes  makes the window and gives the server the window its screen
//               saver shows (as a saver program does).
// It prints the window's id once what it asked for is in effect and holds it
// until the process is ended (the server lets go of what a client held when
// its connection closes). It exits with status 1 when the display refuses.
//   info        prints the state of the server's screen saver (off, on,
//               cycle or disabled) and what it shows when on (blanked,
//               internal or external: a client's window), then exits.

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hold_until_ended.h"

namespace {

// Suspending came in version 1.1 of the extension.
bool suspend(xcb_connection_t* connection) {
  xcb_screensaver_query_version_reply_t* version = xcb_screensaver_query_version_reply(
      connection, xcb_screensaver_query_version(connection, 1, 1), nullptr);
  const bool has =
      version && (version->server_major_version > 1 ||
                  (version->server_major_version == 1 && version->server_minor_version >= 1));
  std::free(version);
  if (!has) return false;
  xcb_generic_error_t* error =
      xcb_request_check(connection, xcb_screensaver_suspend_checked(connection, 1));
  std::free(error);
  return !error;
}

bool giveSaverWindow(xcb_connection_t* connection, xcb_window_t root) {
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_screensaver_set_attributes_checked(connection, root, 0, 0, 1, 1, 0,
                                                         XCB_WINDOW_CLASS_INPUT_ONLY, 0,
                                                         XCB_COPY_FROM_PARENT, 0, nullptr));
  std::free(error);
  return !error;
}

int info(xcb_connection_t* connection, xcb_window_t root) {
  xcb_screensaver_query_info_reply_t* reply = xcb_screensaver_query_info_reply(
      connection, xcb_screensaver_query_info(connection, root), nullptr);
  if (!reply) return 1;
  static constexpr const char* kStates[] = {"off", "on", "cycle", "disabled"};
  static constexpr const char* kKinds[] = {"blanked", "internal", "external"};
  std::printf("%s %s\n", reply->state < 4 ? kStates[reply->state] : "?",
              reply->kind < 3 ? kKinds[reply->kind] : "?");
  std::free(reply);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  const bool known = std::strcmp(what, "window") == 0 || std::strcmp(what, "suspend") == 0 ||
                     std::strcmp(what, "attributes") == 0 || std::strcmp(what, "info") == 0;
  if (!known) {
    std::fprintf(stderr, "usage: %s window|suspend|attributes|info\n",
                 argc > 0 ? argv[0] : "saver_suspend");
    return 2;
  }
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (std::strcmp(what, "info") == 0) {
    const int status = info(connection, screen->root);
    xcb_disconnect(connection);
    return status;
  }
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  bool held = true;
  if (std::strcmp(what, "suspend") == 0) held = suspend(connection);
  if (std::strcmp(what, "attributes") == 0) held = giveSaverWindow(connection, screen->root);
  // A round trip: the window exists before its id is told.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  if (!held) {
    xcb_disconnect(connection);
    return 1;
  }
  std::printf("0x%x\n", window);
  std::fflush(stdout);
  return holdUntilEnded(connection);
}
