// tovrik-x-floor: the cheapest X client that keeps a 10 ms frame rhythm. It
// wakes every 10 ms and sends the server one request that has no reply (a
// no-operation), drawing nothing: what talking to the X server at the saver's
// frame rate costs the client and the server on this machine.
//
// Usage: tovrik-x-floor [seconds]   (default: until killed)
// Needs DISPLAY; exits 1 when it cannot connect.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

#include "frame_ticker.h"

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "tovrik-x-floor: cannot connect to the X server\n");
    xcb_disconnect(c);
    return 1;
  }
  tovrik::bench::FrameTicker ticker(seconds);
  while (ticker.wait()) {
    xcb_no_operation(c);
    if (xcb_flush(c) <= 0) break;
  }
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  return failed ? 1 : 0;
}
