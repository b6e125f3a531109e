// Another X client that gets in the saver's way, for the end-to-end tests:
//   grab [keyboard] takes the keyboard and the pointer (on the root window),
//                 or the keyboard alone, prints "grabbed" and holds what it
//                 took until the process is ended;
//   grab-once [keyboard] takes both, or the keyboard alone, and lets go at
//                 once: whether another client holds what it asked for;
//   cover GEOMETRY maps an override-redirect white window of WIDTHxHEIGHT+X+Y
//                 above everything, prints its id once it is mapped and keeps
//                 it until ended;
//   destroy ID    destroys the window ID (hexadecimal or decimal) and exits.
// It exits with status 1 when the display refuses what it asked for.

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hold_until_ended.h"

namespace {

int grab(xcb_connection_t* connection, xcb_window_t root, bool hold, bool withPointer) {
  const auto keyboardCookie = xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_grab_keyboard_reply_t* keyboard =
      xcb_grab_keyboard_reply(connection, keyboardCookie, nullptr);
  bool held = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
  std::free(keyboard);
  if (withPointer) {
    const auto pointerCookie =
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(connection, pointerCookie, nullptr);
    held = held && pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
  }
  if (!held) return 1;
  if (!hold) {
    xcb_disconnect(connection);
    return 0;
  }
  std::printf("grabbed\n");
  std::fflush(stdout);
  return holdUntilEnded(connection);
}

int cover(xcb_connection_t* connection, const xcb_screen_t& screen, const char* geometry) {
  int width = 0, height = 0, x = 0, y = 0;
  if (std::sscanf(geometry, "%dx%d+%d+%d", &width, &height, &x, &y) != 4) return 2;
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t values[] = {screen.white_pixel, 1};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root,
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection, window);
  // The id is printed once the server has mapped the window: a reply comes
  // after every request sent before it has been handled.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  std::printf("0x%x\n", window);
  std::fflush(stdout);
  return holdUntilEnded(connection);
}

int destroy(xcb_connection_t* connection, const char* id) {
  const auto window = static_cast<xcb_window_t>(std::strtoul(id, nullptr, 0));
  xcb_generic_error_t* error =
      xcb_request_check(connection, xcb_destroy_window_checked(connection, window));
  const int status = error ? 1 : 0;
  std::free(error);
  xcb_disconnect(connection);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool grabs = std::strcmp(mode, "grab") == 0 || std::strcmp(mode, "grab-once") == 0;
  const bool keyboardOnly = grabs && argc > 2 && std::strcmp(argv[2], "keyboard") == 0;
  const bool known =
      (grabs && (argc == 2 || keyboardOnly)) ||
      (argc > 2 && (std::strcmp(mode, "cover") == 0 || std::strcmp(mode, "destroy") == 0));
  if (!known) {
    std::fprintf(stderr,
                 "usage: %s grab [keyboard] | grab-once [keyboard] | cover WxH+X+Y | destroy ID\n",
                 argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (grabs) return grab(connection, screen.root, std::strcmp(mode, "grab") == 0, !keyboardOnly);
  if (std::strcmp(mode, "cover") == 0) return cover(connection, screen, argv[2]);
  return destroy(connection, argv[2]);
}
