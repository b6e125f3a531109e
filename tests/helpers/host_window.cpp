// A stand-in for a saver host: makes a plain black top-level window of the
// given size (default 480x270), shows it, prints its id in hexadecimal once
// the server has mapped it and keeps it until the process is ended. It paints
// nothing itself, so what the window shows is what the saver draws into it.
// With a second geometry the saver's window is a child of that size and place
// inside the top-level, as in a settings program's preview; then the
// top-level's id follows on a second line.
//
// Usage: tovrik-test-host-window [WIDTHxHEIGHT[+X+Y] [WIDTHxHEIGHT+X+Y]]

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  int w = 480, h = 270, x = 0, y = 0;
  int childW = 0, childH = 0, childX = 0, childY = 0;
  if ((argc > 1 && std::sscanf(argv[1], "%dx%d+%d+%d", &w, &h, &x, &y) < 2) ||
      (argc > 2 && std::sscanf(argv[2], "%dx%d+%d+%d", &childW, &childH, &childX, &childY) < 2)) {
    std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT[+X+Y] [WIDTHxHEIGHT+X+Y]]\n", argv[0]);
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t win = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const char title[] = "host window";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(std::strlen(title)), title);
  xcb_window_t child = 0;
  if (childW > 0 && childH > 0) {
    child = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, child, win, static_cast<std::int16_t>(childX),
                      static_cast<std::int16_t>(childY), static_cast<std::uint16_t>(childW),
                      static_cast<std::uint16_t>(childH), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, child);
  }
  xcb_map_window(c, win);
  // The ids are printed once the server has made and mapped the windows: a
  // reply comes after every request sent before it has been handled.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (child) std::printf("0x%x\n", child);
  std::printf("0x%x\n", win);
  std::fflush(stdout);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
  return 0;
}
