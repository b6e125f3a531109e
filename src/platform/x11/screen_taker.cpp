#include "platform/x11/screen_taker.h"

#include <algorithm>
#include <cstdlib>

namespace tovrik {

bool coversEveryMonitor(const Rect& area, const std::vector<Rect>& monitors) {
  if (monitors.empty()) return false;
  return std::all_of(monitors.begin(), monitors.end(), [&](const Rect& monitor) {
    return monitor.empty() || area.intersection(monitor) == monitor;
  });
}

bool screenTakenFrom(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                     const std::vector<Rect>& monitors) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (!tree) return false;
  // Children come bottom first: those after the window are above it.
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  const int at = static_cast<int>(std::find(children, children + count, window) - children);
  struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
  };
  std::vector<Asked> above;
  for (int k = at + 1; k < count; ++k)
    above.push_back({xcb_get_window_attributes(connection, children[k]),
                     xcb_get_geometry(connection, children[k])});
  std::free(tree);
  bool taken = false;
  // Every reply is read, also after the answer is known.
  for (const Asked& asked : above) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, asked.attributes, nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, asked.geometry, nullptr);
    if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      const int border = 2 * geometry->border_width;
      taken = taken || coversEveryMonitor({geometry->x, geometry->y, geometry->width + border,
                                           geometry->height + border},
                                          monitors);
    }
    std::free(attributes);
    std::free(geometry);
  }
  return taken;
}

}  // namespace tovrik
