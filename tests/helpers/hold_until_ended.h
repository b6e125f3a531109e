#pragma once
// The test helper programs hold what they set up on the X server until the
// test ends them.

#include <xcb/xcb.h>

#include <csignal>

// Waits for SIGTERM or SIGINT, then leaves the server; returns the status to
// end with.
inline int holdUntilEnded(xcb_connection_t* connection) {
  sigset_t endings;
  sigemptyset(&endings);
  sigaddset(&endings, SIGTERM);
  sigaddset(&endings, SIGINT);
  sigprocmask(SIG_BLOCK, &endings, nullptr);
  int signal = 0;
  sigwait(&endings, &signal);
  xcb_disconnect(connection);
  return 0;
}
