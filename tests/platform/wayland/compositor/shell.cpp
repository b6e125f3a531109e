// xdg_wm_base 1: toplevel surfaces, full-screen on their output and sized to
// it, configured at their first commit.
#include "platform/wayland/compositor/compositor_state.h"
#include "xdg-shell-server-protocol.h"

namespace tovrik::test {

namespace {

// Surfaces, xdg surfaces and toplevels all carry the same Surface as user data. It can be null,
// which most callers check.
Surface* surfaceOf(wl_resource* resource) {
  return static_cast<Surface*>(wl_resource_get_user_data(resource));
}

void notOffered(wl_client* client, wl_resource*, std::uint32_t) {
  wl_client_post_implementation_error(client, "the test compositor makes no popups");
}

// Only records the output; the size and state go out with the next configure(). A request naming
// no output leaves the earlier choice as it was.
void setFullscreen(wl_client*, wl_resource* resource, wl_resource* output) {
  Surface* s = surfaceOf(resource);
  if (s && output) s->fullscreenOn = static_cast<OutputRecord*>(wl_resource_get_user_data(output));
}

const struct xdg_toplevel_interface kToplevel = {
    .destroy = destroyResource,
    .set_parent = ignored<wl_resource*>,
    .set_title = ignored<const char*>,
    .set_app_id = ignored<const char*>,
    .show_window_menu = ignored<wl_resource*, std::uint32_t, std::int32_t, std::int32_t>,
    .move = ignored<wl_resource*, std::uint32_t>,
    .resize = ignored<wl_resource*, std::uint32_t, std::uint32_t>,
    .set_max_size = ignored<std::int32_t, std::int32_t>,
    .set_min_size = ignored<std::int32_t, std::int32_t>,
    .set_maximized = ignored<>,
    .unset_maximized = ignored<>,
    .set_fullscreen = setFullscreen,
    .unset_fullscreen = ignored<>,
    .set_minimized = ignored<>,
};

// Clears the way back to the toplevel, so that configure() returns early instead of sending to a
// destroyed resource.
void toplevelGone(wl_resource* resource) {
  if (Surface* s = surfaceOf(resource)) s->toplevel = nullptr;
}

void getToplevel(wl_client* client, wl_resource* resource, std::uint32_t id) {
  Surface* s = surfaceOf(resource);
  wl_resource* r = wl_resource_create(client, &xdg_toplevel_interface, 1, id);
  wl_resource_set_implementation(r, &kToplevel, s, toplevelGone);
  if (s) s->toplevel = r;
}

void getPopup(wl_client* client, wl_resource* resource, std::uint32_t id, wl_resource*,
              wl_resource*) {
  notOffered(client, resource, id);
}

const struct xdg_surface_interface kXdgSurface = {
    .destroy = destroyResource,
    .get_toplevel = getToplevel,
    .get_popup = getPopup,
    .set_window_geometry = ignored<std::int32_t, std::int32_t, std::int32_t, std::int32_t>,
    .ack_configure = ignored<std::uint32_t>,
};

void xdgSurfaceGone(wl_resource* resource) {
  if (Surface* s = surfaceOf(resource)) s->xdgSurface = nullptr;
}

void getXdgSurface(wl_client* client, wl_resource*, std::uint32_t id, wl_resource* surface) {
  Surface* s = surfaceOf(surface);
  wl_resource* r = wl_resource_create(client, &xdg_surface_interface, 1, id);
  wl_resource_set_implementation(r, &kXdgSurface, s, xdgSurfaceGone);
  // Together with the toplevel set in getToplevel(), this is what committed() waits for before it
  // configures the surface.
  s->xdgSurface = r;
}

const struct xdg_wm_base_interface kShell = {
    .destroy = destroyResource,
    .create_positioner = notOffered,
    .get_xdg_surface = getXdgSurface,
    .pong = ignored<std::uint32_t>,
};

void bindShell(wl_client* client, void*, std::uint32_t, std::uint32_t id) {
  wl_resource* r = wl_resource_create(client, &xdg_wm_base_interface, 1, id);
  wl_resource_set_implementation(r, &kShell, nullptr, nullptr);
}

}  // namespace

void offerShell(CompositorState& state) {
  wl_global_create(state.display, &xdg_wm_base_interface, 1, nullptr, bindShell);
}

// Sends the first configure once both shell objects exist. A commit made before the toplevel
// leaves the flag unset, so the next commit after it still gets the configure; later ones send
// nothing.
void committed(Surface& s) {
  if (!s.toplevel || !s.xdgSurface || s.configured) return;
  s.configured = true;
  configure(s, s.fullscreenOn != nullptr);
}

// Size and state are separate: with an output recorded and fullScreen false, the client still gets
// that output's size, but with an empty state list. With no output recorded, the size is that of a
// default OutputMode.
void configure(Surface& s, bool fullScreen) {
  if (!s.toplevel || !s.xdgSurface) return;
  const OutputMode mode = s.fullscreenOn ? s.fullscreenOn->mode : OutputMode{};
  wl_array states;
  wl_array_init(&states);
  // The array holds one 32-bit value per state, so it is 4 bytes long for full screen and empty
  // otherwise.
  if (fullScreen)
    *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) =
        XDG_TOPLEVEL_STATE_FULLSCREEN;
  xdg_toplevel_send_configure(s.toplevel, mode.width, mode.height, &states);
  wl_array_release(&states);
  // Has to come last: the xdg_surface event completes the sequence, and the client applies the
  // toplevel's size and states on receiving it. Its serial is the one the client acknowledges,
  // which kXdgSurface accepts without checking.
  xdg_surface_send_configure(s.xdgSurface, wl_display_next_serial(s.state->display));
}

}  // namespace tovrik::test
