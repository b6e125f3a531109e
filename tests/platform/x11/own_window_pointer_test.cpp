// The pointer over the saver's own X window: hidden, the server shows a cursor
// with no visible pixel; shown again, the usual cursor is back. Read from the
// server (XFIXES) through a second connection, with the pointer moved over the
// window. Runs on the display named by DISPLAY.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/x11/saver_window.h"

namespace tovrik {
namespace {

// The number of pixels of the current cursor that are not fully transparent;
// -1 when the server does not say.
int visibleCursorPixels(xcb_connection_t* probe) {
  xcb_xfixes_get_cursor_image_reply_t* image =
      xcb_xfixes_get_cursor_image_reply(probe, xcb_xfixes_get_cursor_image(probe), nullptr);
  if (!image) return -1;
  const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(image);
  int visible = 0;
  for (int k = 0; k < xcb_xfixes_get_cursor_image_cursor_image_length(image); ++k)
    visible += (pixels[k] >> 24) != 0;
  std::free(image);
  return visible;
}

bool viewable(xcb_connection_t* probe, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, window), nullptr);
  const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attributes);
  return mapped;
}

// The saver's window: the top-most child of the root.
xcb_window_t topWindow(xcb_connection_t* probe, xcb_window_t root) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, root), nullptr);
  xcb_window_t top = 0;
  if (tree && xcb_query_tree_children_length(tree) > 0)
    top = xcb_query_tree_children(tree)[xcb_query_tree_children_length(tree) - 1];
  std::free(tree);
  return top;
}

// Returns once the server has handled every request sent on the connection.
void sync(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

TEST(OwnWindowPointer, HiddenShowsNoPixelAndShownShowsTheCursorAgain) {
  int argc = 1;
  char name[] = "x11_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(probe)) << "no display";
  std::free(xcb_xfixes_query_version_reply(probe, xcb_xfixes_query_version(probe, 4, 0), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
  // The pointer in the middle of the screen, where the saver's window will be.
  xcb_warp_pointer(probe, XCB_NONE, root, 0, 0, 0, 0, 100, 100);
  xcb_flush(probe);
  const int usual = visibleCursorPixels(probe);
  ASSERT_GT(usual, 0) << "the server shows no cursor to compare with";

  {
    QtClock clock;
    QtEventLoop loop(clock);
    auto connection = std::make_unique<XConnection>(loop);
    XConnection& x = *connection;
    std::unique_ptr<XSaverWindow> window =
        XSaverWindow::create(std::move(connection), loop, clock, {});
    PixelImage buffer(x.rootWidth(), x.rootHeight());
    window->open(buffer);
    xcb_window_t saver = 0;
    for (int tries = 0; tries < 1000 && !(saver && viewable(probe, saver)); ++tries) {
      app.processEvents();
      saver = topWindow(probe, root);
    }
    ASSERT_TRUE(saver && viewable(probe, saver)) << "the saver's window was not shown";

    // Each change is read back once the saver's connection has been handled.
    window->setCursorHidden(true);
    sync(x.get());
    EXPECT_EQ(visibleCursorPixels(probe), 0) << "the hidden pointer still shows";
    window->setCursorHidden(false);
    sync(x.get());
    EXPECT_EQ(visibleCursorPixels(probe), usual) << "the pointer did not come back";
    window->setCursorHidden(true);
    sync(x.get());
    EXPECT_EQ(visibleCursorPixels(probe), 0) << "hidden a second time, the pointer shows";
  }
  xcb_disconnect(probe);
}

}  // namespace
}  // namespace tovrik
