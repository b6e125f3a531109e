#pragma once
// The test compositor's objects, touched on the server's thread only. Each
// resource kind the tests look up (surfaces, input devices) is kept in a
// wl_list through the resource's own link.

#include <wayland-server.h>

#include <list>
#include <memory>
#include <vector>

#include "platform/wayland/compositor/test_compositor.h"

namespace tovrik::test {

struct CompositorState;

struct OutputRecord {
  OutputMode mode;
  wl_global* global = nullptr;
};

struct HeldBuffer {
  CompositorState* state;
  wl_listener destroyed;  // the client destroyed the buffer: it is no longer held
  wl_resource* buffer;
};

struct Surface {
  CompositorState* state = nullptr;
  wl_resource* resource = nullptr;
  wl_resource* pending = nullptr;  // attached, not yet committed
  wl_list frames{};                // callbacks answered at the next commit
  wl_resource* xdgSurface = nullptr;
  wl_resource* toplevel = nullptr;
  const OutputRecord* fullscreenOn = nullptr;
  bool configured = false;
  bool mapped = false;  // a buffer was committed
};

struct CompositorState {
  CompositorState() {
    wl_list_init(&keyboards);
    wl_list_init(&pointers);
    wl_list_init(&touches);
    wl_list_init(&surfaces);
  }

  wl_display* display = nullptr;
  std::vector<std::unique_ptr<OutputRecord>> outputs;
  wl_list keyboards, pointers, touches;
  wl_list surfaces;  // of every client, in the order made
  std::list<HeldBuffer> held;
  bool framesHeld = false;  // frame callbacks wait for answerFrames()
  // Only those of surfaces full screen on this output do, where one is named.
  const OutputRecord* framesHeldOn = nullptr;
  bool keyboard = true;     // the seat has one
  bool locked = false;      // no surface gets the keyboard's focus
  Surface* focus = nullptr;  // holding the keyboard's focus
};

// Requests without an effect here: the compositor takes them and does nothing.
template <typename... Args>
void ignored(wl_client*, wl_resource*, Args...) {}
void destroyResource(wl_client*, wl_resource* resource);
// A resource's destructor that takes it out of the list it was linked into.
void unlinkResource(wl_resource* resource);

// wl_compositor, wl_surface, wl_region and the held buffers (surfaces.cpp).
void offerCompositor(CompositorState& state);
void holdBuffer(CompositorState& state, wl_resource* buffer);
// xdg_wm_base and its surfaces (shell.cpp); committed() runs at each surface commit.
void offerShell(CompositorState& state);
void committed(Surface& surface);
// Configures the surface anew, at its output's size, full screen or not.
void configure(Surface& surface, bool fullScreen);
// Answers the surface's frame callbacks (surfaces.cpp).
void answerFrames(Surface& surface);
// The seat and its devices (seat_devices.cpp).
void offerSeat(CompositorState& state);
void sendInput(CompositorState& state, Input input);
// Moves the keyboard's focus to the surface (none: to no client's), telling
// the keyboards of the client that had it and of the one that gets it.
void moveFocus(CompositorState& state, Surface* to);

}  // namespace tovrik::test
