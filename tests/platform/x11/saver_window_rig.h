#pragma once
// The saver's own X window on virtual time, with a second connection that
// plays the other clients (a locker, a notification, ...). Events reach the
// saver's handlers when the rig settles: once the server has handled both
// connections' requests, the events it sent the saver are read and handled,
// and what the saver asked for in turn is done.
// Runs on the display named by DISPLAY.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/virtual_time.h"
#include "platform/x11/saver_window.h"

namespace tovrik {

// Returns once the server has handled every request sent on the connection.
inline void syncWith(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class SaverWindowRig {
 public:
  SaverWindowRig() : other_(xcb_connect(nullptr, nullptr)) {
    // Everything below would fail in misleading ways without it.
    if (xcb_connection_has_error(other_)) ADD_FAILURE() << "the test's other client could not connect";
    auto connection = std::make_unique<XConnection>(time_);
    x_ = connection.get();
    root_ = x_->root();
    window_ = XSaverWindow::create(std::move(connection), time_, time_,
                                   {.clickOrKey = [this] { ++inputs_; }, .screenResized = nullptr});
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

  // The other client's window of the geometry, override-redirect, white, mapped.
  xcb_window_t mapWindow(int x, int y, int width, int height,
                         std::uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT) {
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(other_)).data;
    const xcb_window_t id = xcb_generate_id(other_);
    const bool shows = windowClass == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    const std::uint32_t values[] = {screen.white_pixel, 1};
    xcb_create_window(
        other_, shows ? screen.root_depth : 0, id, screen.root, static_cast<std::int16_t>(x),
        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
        static_cast<std::uint16_t>(height), 0, windowClass,
        shows ? screen.root_visual : XCB_COPY_FROM_PARENT,
        shows ? XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT : XCB_CW_OVERRIDE_REDIRECT,
        shows ? values : values + 1);
    xcb_map_window(other_, id);
    made_.push_back(id);
    return id;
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
