#pragma once
// The saver's own X window on virtual time, with a second connection that
// plays the other clients (a locker, a notification, ...). Events reach the
// saver's handlers when the rig settles: once the server has handled both
// connections' requests, the events it sent the saver are read and handled,
// and what the saver asked for in turn is done.
// Runs on the display named by DISPLAY.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/virtual_time.h"
#include "platform/x11/saver_window.h"

namespace tovrik {

// Returns once the server has handled every request sent on the connection.
inline void syncWith(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// How the other client's window is made besides its place and size.
struct OtherWindowLook {
  std::uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT;
  bool mapped = true;
  // Of a 32-bit visual with alpha, and all transparent.
  bool argb = false;
  // Its bounding shape, relative to its origin; unshaped without one.
  std::optional<std::vector<Rect>> shape = std::nullopt;
};

class SaverWindowRig {
 public:
  // The monitors' power state is asked of `askDark` where one is given, else
  // of the server.
  explicit SaverWindowRig(std::function<std::optional<bool>()> askDark = nullptr)
      : other_(xcb_connect(nullptr, nullptr)) {
    // Everything below would fail in misleading ways without it.
    if (xcb_connection_has_error(other_))
      ADD_FAILURE() << "the test's other client could not connect";
    auto connection = std::make_unique<XConnection>(time_);
    x_ = connection.get();
    root_ = x_->root();
    window_ = XSaverWindow::create(std::move(connection), time_, time_,
                                   {.clickOrKey = [this] { ++inputs_; }, .screenResized = nullptr},
                                   std::move(askDark));
    buffer_ = std::make_unique<PixelImage>(x_->rootWidth(), x_->rootHeight());
    window_->open(*buffer_);
    settle();
  }
  // Leaves the display as it found it before the next rig comes: the other
  // client's windows and grabs gone, and the saver's window too.
  ~SaverWindowRig() {
    for (const xcb_window_t made : made_) xcb_destroy_window(other_, made);
    xcb_ungrab_keyboard(other_, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(other_, XCB_CURRENT_TIME);
    const std::uint32_t base = xcb_get_setup(x_->get())->resource_id_base;
    const std::uint32_t mask = xcb_get_setup(x_->get())->resource_id_mask;
    window_.reset();
    for (int tries = 0; tries < 10000 && hasChildFrom(base, mask); ++tries) usleep(1000);
    xcb_disconnect(other_);
  }
  SaverWindowRig(const SaverWindowRig&) = delete;
  SaverWindowRig& operator=(const SaverWindowRig&) = delete;

  VirtualTime& time() { return time_; }
  XSaverWindow& window() { return *window_; }
  XConnection& saver() { return *x_; }
  // The connection of the other clients.
  xcb_connection_t* other() { return other_; }
  xcb_window_t root() const { return x_->root(); }
  // Clicks, keys and the like the saver reported.
  int inputs() const { return inputs_; }

  void settle() {
    syncWith(other_);
    syncWith(x_->get());
    x_->dispatchQueued();
    // What the handlers asked for is done.
    syncWith(x_->get());
  }

  // The other client's window of the geometry, override-redirect, white
  // unless it is ARGB, and as the look says.
  xcb_window_t makeWindow(int x, int y, int width, int height, const OtherWindowLook& look = {}) {
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(other_)).data;
    const xcb_window_t id = xcb_generate_id(other_);
    const std::int16_t left = static_cast<std::int16_t>(x), top = static_cast<std::int16_t>(y);
    const std::uint16_t w = static_cast<std::uint16_t>(width),
                        h = static_cast<std::uint16_t>(height);
    if (look.windowClass == XCB_WINDOW_CLASS_INPUT_ONLY) {
      const std::uint32_t values[] = {1};
      xcb_create_window(other_, 0, id, screen.root, left, top, w, h, 0, look.windowClass,
                        XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    } else if (look.argb) {
      const xcb_visualid_t visual = argbVisual(screen);
      if (!visual) ADD_FAILURE() << "the display has no 32-bit TrueColor visual";
      const xcb_colormap_t colormap = xcb_generate_id(other_);
      xcb_create_colormap(other_, XCB_COLORMAP_ALLOC_NONE, colormap, screen.root, visual);
      // A visual other than the root's needs a border pixel and a colormap.
      const std::uint32_t values[] = {0, 0, 1, colormap};
      xcb_create_window(
          other_, 32, id, screen.root, left, top, w, h, 0, look.windowClass, visual,
          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP,
          values);
    } else {
      const std::uint32_t values[] = {screen.white_pixel, 1};
      xcb_create_window(other_, screen.root_depth, id, screen.root, left, top, w, h, 0,
                        look.windowClass, screen.root_visual,
                        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    }
    if (look.shape) setShape(id, *look.shape);
    if (look.mapped) xcb_map_window(other_, id);
    made_.push_back(id);
    return id;
  }
  // Sets the bounding shape of the other client's window.
  void setShape(xcb_window_t window, const std::vector<Rect>& shape) {
    std::vector<xcb_rectangle_t> rectangles;
    for (const Rect& r : shape)
      rectangles.push_back({static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                            static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h)});
    xcb_shape_rectangles(other_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  }

  // The top-most child of the root.
  xcb_window_t topWindow() {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(other_, xcb_query_tree(other_, root()), nullptr);
    xcb_window_t top = 0;
    if (tree && xcb_query_tree_children_length(tree) > 0)
      top = xcb_query_tree_children(tree)[xcb_query_tree_children_length(tree) - 1];
    std::free(tree);
    return top;
  }
  // The saver's window: the child of the root that is not the other client's.
  bool saverOnTop() {
    const xcb_window_t top = topWindow();
    return top != 0 && (top & ~xcb_get_setup(x_->get())->resource_id_mask) ==
                           xcb_get_setup(x_->get())->resource_id_base;
  }
  xcb_window_t focus() {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(other_, xcb_get_input_focus(other_), nullptr);
    const xcb_window_t focused = reply ? reply->focus : 0;
    std::free(reply);
    return focused;
  }
  bool focusIsTheSaver() {
    const xcb_window_t focused = focus();
    return (focused & ~xcb_get_setup(x_->get())->resource_id_mask) ==
           xcb_get_setup(x_->get())->resource_id_base;
  }

 private:
  static xcb_visualid_t argbVisual(const xcb_screen_t& screen) {
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth)) {
      if (depth.data->depth != 32) continue;
      for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
           xcb_visualtype_next(&visual))
        if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visual.data->visual_id;
    }
    return 0;
  }
  // Whether a child of the root comes from the client of the resource base.
  bool hasChildFrom(std::uint32_t base, std::uint32_t mask) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(other_, xcb_query_tree(other_, root_), nullptr);
    bool found = false;
    for (int k = 0; tree && k < xcb_query_tree_children_length(tree); ++k)
      found = found || (xcb_query_tree_children(tree)[k] & ~mask) == base;
    std::free(tree);
    return found;
  }

  VirtualTime time_;
  xcb_connection_t* other_;
  XConnection* x_ = nullptr;
  std::unique_ptr<XSaverWindow> window_;
  std::unique_ptr<PixelImage> buffer_;
  xcb_window_t root_ = 0;
  std::vector<xcb_window_t> made_;
  int inputs_ = 0;
};

}  // namespace tovrik
