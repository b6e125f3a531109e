// tovrik-frame-counter: counts the frames that reach the X server in a window,
// whatever is drawn in them. It asks the server's DAMAGE extension to report
// when the window's damage becomes non-empty, and repairs it at once; reports
// with server times less than kGapMs apart belong to one frame (a frame's
// requests are handled within a millisecond or two, frames are 10 ms apart).
//
// Usage: tovrik-frame-counter WINDOW SECONDS
//   WINDOW is an id (decimal or 0x hex), or "top": the topmost viewable child
//   of the root window with the largest area (a full-screen saver).
// Prints "frames N seconds S rate R" and exits 0; 1 when there is no window or
// no DAMAGE extension.

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kGapMs = 4;

xcb_window_t topWindow(xcb_connection_t* c, xcb_window_t root) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int n = xcb_query_tree_children_length(tree);
  xcb_window_t best = XCB_NONE;
  std::uint64_t bestArea = 0;
  for (int k = 0; k < n; ++k) {  // bottom to top: a later equal area wins
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[k]), nullptr);
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, children[k]), nullptr);
    if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE) {
      const std::uint64_t area = std::uint64_t{g->width} * g->height;
      if (area >= bestArea) {
        bestArea = area;
        best = children[k];
      }
    }
    std::free(a);
    std::free(g);
  }
  std::free(tree);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tovrik-frame-counter WINDOW|top SECONDS\n");
    return 2;
  }
  const double seconds = std::strtod(argv[2], nullptr);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "tovrik-frame-counter: no X display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int k = 0; k < screenNumber; ++k) xcb_screen_next(&it);
  const xcb_window_t window = std::strcmp(argv[1], "top") == 0
                                  ? topWindow(c, it.data->root)
                                  : static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present || window == XCB_NONE) {
    std::fprintf(stderr, "tovrik-frame-counter: %s\n",
                 window == XCB_NONE ? "no window" : "no DAMAGE");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_damage_damage_t damage = xcb_generate_id(c);
  xcb_void_cookie_t made =
      xcb_damage_create_checked(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
    std::fprintf(stderr, "tovrik-frame-counter: cannot watch window 0x%x\n", window);
    std::free(e);
    return 1;
  }
  xcb_flush(c);

  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  long frames = 0;
  bool any = false;
  std::uint32_t first = 0, last = 0;
  pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7F) == ext->first_event + XCB_DAMAGE_NOTIFY) {
        const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        if (!any || d->timestamp - last >= kGapMs) {
          ++frames;
          if (!any) first = d->timestamp;
        }
        any = true;
        last = d->timestamp;
      }
      std::free(e);
    }
    xcb_flush(c);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(c)) break;
    poll(&p, 1, static_cast<int>(left.count()));
  }
  // The rate over the server's own times from the first frame to the last.
  const double span = (last - first) / 1000.0;
  std::printf("frames %ld seconds %.3f rate %.1f\n", frames, span,
              frames > 1 && span > 0 ? (frames - 1) / span : 0.0);
  xcb_disconnect(c);
  return 0;
}
