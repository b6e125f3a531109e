// wl_compositor 4 with its surfaces and regions, and the buffers held.
#include <algorithm>

#include "platform/wayland/compositor/compositor_state.h"

namespace tovrik::test {

void destroyResource(wl_client*, wl_resource* resource) {
  wl_resource_destroy(resource);
}

// Destructor for resources kept in a wl_list: libwayland runs it however the resource ends, by
// request or with its client, so the list keeps no dangling link.
void unlinkResource(wl_resource* resource) {
  wl_list_remove(wl_resource_get_link(resource));
}

namespace {

Surface* surfaceOf(wl_resource* resource) {
  return static_cast<Surface*>(wl_resource_get_user_data(resource));
}

void attach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t, std::int32_t) {
  // Only noted until the commit: a second attach replaces the first, and a null buffer leaves
  // nothing for commit() to hold or map.
  surfaceOf(resource)->pending = buffer;
}

void frame(wl_client* client, wl_resource* resource, std::uint32_t id) {
  wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  wl_resource_set_implementation(callback, nullptr, nullptr, unlinkResource);
  // Inserting after the last element appends, so callbacks are answered in the order asked.
  wl_list_insert(surfaceOf(resource)->frames.prev, wl_resource_get_link(callback));
}

void commit(wl_client*, wl_resource* resource) {
  Surface* s = surfaceOf(resource);
  if (s->pending) holdBuffer(*s->state, s->pending);
  // Mapped with its first buffer: as a compositor focuses a new window, the
  // first one gets the keyboard's focus while none has it, unless locked.
  if (s->pending && s->toplevel && !s->mapped) {
    s->mapped = true;
    if (!s->state->locked && !s->state->focus) moveFocus(*s->state, s);
  }
  // Cleared so that a commit without a new attach holds nothing: attach A, commit, release A,
  // commit would otherwise put A back among the held buffers.
  s->pending = nullptr;
  committed(*s);
  // Shown at once: the next frame may come.
  const bool held = s->state->framesHeld &&
                    (!s->state->framesHeldOn || s->fullscreenOn == s->state->framesHeldOn);
  // While framesHeld is set, a null framesHeldOn holds every surface's callbacks; with it set to
  // the second output, a surface full screen on the first is still answered here.
  if (!held) answerFrames(*s);
}

const struct wl_surface_interface kSurface = {
    .destroy = destroyResource,
    .attach = attach,
    .damage = ignored<int, int, int, int>,
    .frame = frame,
    .set_opaque_region = ignored<wl_resource*>,
    .set_input_region = ignored<wl_resource*>,
    .commit = commit,
    .set_buffer_transform = ignored<int>,
    .set_buffer_scale = ignored<int>,
    .damage_buffer = ignored<int, int, int, int>,
    .offset = ignored<int, int>,
};

void surfaceGone(wl_resource* resource) {
  Surface* s = surfaceOf(resource);
  unlinkResource(resource);
  // Gone with the focus: no client is told, as it has nothing to be told of.
  if (s->state->focus == s) s->state->focus = nullptr;
  // Callbacks not yet answered stay the client's until it destroys them.
  wl_resource* callback;
  wl_resource* next;
  wl_resource_for_each_safe(callback, next, &s->frames) {
    wl_list_remove(wl_resource_get_link(callback));
    // wl_list_remove leaves null pointers in the link; made a list of its own, it can be removed
    // once more by unlinkResource when the callback is destroyed.
    wl_list_init(wl_resource_get_link(callback));
  }
  // Its shell objects outlive it only as empty objects.
  if (s->xdgSurface) wl_resource_set_user_data(s->xdgSurface, nullptr);
  if (s->toplevel) wl_resource_set_user_data(s->toplevel, nullptr);
  delete s;
}

void createSurface(wl_client* client, wl_resource* resource, std::uint32_t id) {
  auto* state = static_cast<CompositorState*>(wl_resource_get_user_data(resource));
  wl_resource* r =
      wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  auto* s = new Surface{.state = state, .resource = r};
  wl_list_init(&s->frames);
  wl_resource_set_implementation(r, &kSurface, s, surfaceGone);
  // Appended, so the list keeps the order of creation, by which the tests' surface indices count.
  wl_list_insert(state->surfaces.prev, wl_resource_get_link(r));
}

const struct wl_region_interface kRegion = {
    .destroy = destroyResource,
    .add = ignored<int, int, int, int>,
    .subtract = ignored<int, int, int, int>,
};

void createRegion(wl_client* client, wl_resource*, std::uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_region_interface, 1, id);
  wl_resource_set_implementation(r, &kRegion, nullptr, nullptr);
}

const struct wl_compositor_interface kCompositor = {
    .create_surface = createSurface,
    .create_region = createRegion,
};

void bindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* r =
      wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kCompositor, data, nullptr);
}

void bufferGone(wl_listener* listener, void*) {
  HeldBuffer* h = wl_container_of(listener, h, destroyed);
  // Fetched before the removal, which frees h and the listener inside it.
  std::list<HeldBuffer>& held = h->state->held;
  held.remove_if([h](const HeldBuffer& b) { return &b == h; });
}

}  // namespace

void answerFrames(Surface& s) {
  wl_resource* callback;
  wl_resource* next;
  // Destroying a callback unlinks it through unlinkResource, hence the safe loop; the list ends
  // empty, and a second call sends nothing.
  wl_resource_for_each_safe(callback, next, &s.frames) {
    wl_callback_send_done(callback, 0);
    wl_resource_destroy(callback);
  }
}

void offerCompositor(CompositorState& state) {
  wl_global_create(state.display, &wl_compositor_interface, 4, &state, bindCompositor);
  wl_display_init_shm(state.display);
}

void holdBuffer(CompositorState& state, wl_resource* buffer) {
  // A buffer committed again while held keeps its one entry and place: commits of A, B, A leave A,
  // B, and one release gives A back.
  if (std::any_of(state.held.begin(), state.held.end(),
                  [buffer](const HeldBuffer& h) { return h.buffer == buffer; }))
    return;
  HeldBuffer& h = state.held.emplace_back(HeldBuffer{&state, {}, buffer});
  h.destroyed.notify = bufferGone;
  // The buffer's listener list points into the entry, so the entry must never move; std::list
  // keeps it in place as others come and go.
  wl_resource_add_destroy_listener(buffer, &h.destroyed);
}

}  // namespace tovrik::test
