#include "platform/x11/screen_taker.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tovrik {

namespace {

// Whether the rectangles together hold the monitor whole: band by band of
// rows where none of them starts or ends, their columns leave no gap.
bool coveredBy(const Rect& monitor, const std::vector<Rect>& areas) {
  if (monitor.empty()) return true;
  std::vector<Rect> parts;
  std::vector<int> rows{monitor.y, monitor.y + monitor.h};
  for (const Rect& area : areas) {
    const Rect part = area.intersection(monitor);
    if (part.empty()) continue;
    parts.push_back(part);
    rows.push_back(part.y);
    rows.push_back(part.y + part.h);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<std::pair<int, int>> columns;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    columns.clear();
    for (const Rect& part : parts)
      if (part.y <= rows[k] && part.y + part.h >= rows[k + 1])
        columns.emplace_back(part.x, part.x + part.w);
    std::sort(columns.begin(), columns.end());
    int reached = monitor.x;
    for (const auto& [from, to] : columns) {
      if (from > reached) return false;
      reached = std::max(reached, to);
    }
    if (reached < monitor.x + monitor.w) return false;
  }
  return true;
}

}  // namespace

bool coversEveryMonitor(const Rect& area, const std::vector<Rect>& monitors) {
  return coversEveryMonitor(std::vector<Rect>{area}, monitors);
}

bool coversEveryMonitor(const std::vector<Rect>& areas, const std::vector<Rect>& monitors) {
  if (monitors.empty()) return false;
  return std::all_of(monitors.begin(), monitors.end(),
                     [&](const Rect& monitor) { return coveredBy(monitor, areas); });
}

bool screenTakenFrom(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                     const std::vector<Rect>& monitors) {
  xcb_prefetch_extension_data(connection, &xcb_shape_id);
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (!tree) return false;
  // Children come bottom first: those after the window are above it.
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  const int at = static_cast<int>(std::find(children, children + count, window) - children);
  struct Asked {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
  };
  std::vector<Asked> above;
  for (int k = at + 1; k < count; ++k)
    above.push_back({children[k], xcb_get_window_attributes(connection, children[k]),
                     xcb_get_geometry(connection, children[k])});
  std::free(tree);
  // The windows whose outline (border included) covers every monitor, with
  // the origin inside their border, which their shape is relative to.
  struct Candidate {
    xcb_window_t window;
    int originX, originY;
  };
  std::vector<Candidate> candidates;
  // Every reply is read, also after the answer is known.
  for (const Asked& asked : above) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, asked.attributes, nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, asked.geometry, nullptr);
    if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      const int border = geometry->border_width;
      if (coversEveryMonitor(Rect{geometry->x, geometry->y, geometry->width + 2 * border,
                                  geometry->height + 2 * border},
                             monitors))
        candidates.push_back({asked.window, geometry->x + border, geometry->y + border});
    }
    std::free(attributes);
    std::free(geometry);
  }
  if (candidates.empty()) return false;
  // Without SHAPE every window shows its whole outline.
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
  if (!shape || !shape->present) return true;
  // The bounding shape is where the window shows pixels (an unshaped one's is
  // its outline). Its rectangles need no cut to the outline, which holds every
  // monitor already.
  std::vector<xcb_shape_get_rectangles_cookie_t> shapes;
  for (const Candidate& candidate : candidates)
    shapes.push_back(xcb_shape_get_rectangles(connection, candidate.window, XCB_SHAPE_SK_BOUNDING));
  bool taken = false;
  std::vector<Rect> shown;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // No reply: the window went meanwhile.
    xcb_shape_get_rectangles_reply_t* reply =
        xcb_shape_get_rectangles_reply(connection, shapes[k], nullptr);
    if (!reply) continue;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply);
    shown.clear();
    for (int r = 0; r < xcb_shape_get_rectangles_rectangles_length(reply); ++r)
      shown.push_back({candidates[k].originX + rectangles[r].x,
                       candidates[k].originY + rectangles[r].y, rectangles[r].width,
                       rectangles[r].height});
    std::free(reply);
    taken = taken || coversEveryMonitor(shown, monitors);
  }
  return taken;
}

}  // namespace tovrik
