#pragma once
// tovrik-idle's connection to the X server, shared by the session display
// and its idle source: whichever of them goes last closes it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct xcb_connection_t;

namespace tovrik {

struct X11Link {
  X11Link(xcb_connection_t* server, std::uint32_t rootWindow, std::string name)
      : connection(server), root(rootWindow), displayName(std::move(name)) {}
  ~X11Link();
  X11Link(const X11Link&) = delete;
  X11Link& operator=(const X11Link&) = delete;

  xcb_connection_t* const connection;
  const std::uint32_t root;       // of the screen DISPLAY names
  const std::string displayName;  // ":N" or "HOST:N", for messages
  // The server's screen saver went on, off or cycled (its notify state);
  // set while an idle source watches.
  std::function<void(std::uint8_t state)> saverNotified;
  // Handles the events already read from the server; call it after a request
  // that waited for a reply, since the wait reads the events that came first.
  std::function<void()> readQueued;
};

}  // namespace tovrik
