/*
 * Creates a black, override-redirect window the size of the root and shows the saver's buffer in
 * it. The window is created and its presenter attached first; open then maps it and keeps a
 * pointer to the buffer, from which both new frames and exposed areas are drawn. Keyboard focus is
 * taken once the window is mapped. The connection is borrowed and must outlive the window object.
 */
#include "platform/x11/own_window.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/program_end.h"

namespace tovrik {

namespace {

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             std::string_view text) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

// Creates the atom if the server lacks it, and waits for the reply, so each call costs a round
// trip. Without a reply the result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

}  // namespace

std::unique_ptr<XSaverWindow> XSaverWindow::create(XConnection& x, OutputEvents events) {
  xcb_connection_t* c = x.get();
  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
  // The values must stand in the order of their mask bits, lowest first: background,
  // override-redirect, event mask.
  const std::uint32_t values[] = {x.screen().black_pixel, 1,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                      XCB_EVENT_MASK_BUTTON_PRESS |
                                      XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x.root(), 0, 0,
                    static_cast<std::uint16_t>(x.rootWidth()),
                    static_cast<std::uint16_t>(x.rootHeight()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    x.screen().root_visual, mask, values);
  std::unique_ptr<XSaverWindow> out(new XSaverWindow(x, w, std::move(events)));
  if (out->presenter_.attach(c, w) != XPresenter::Attach::done) {
    endProgramWithError("the display's pixel format is not one the saver can draw in");
  }
  return out;
}

XSaverWindow::XSaverWindow(XConnection& x, xcb_window_t window, OutputEvents events)
    : x_(x), window_(window), events_(std::move(events)) {
  xcb_connection_t* c = x_.get();
  // Class "tovrik" and a title, so that window tools can find the saver.
  static constexpr char kClass[] = "tovrik\0tovrik";
  // WM_CLASS holds two strings, instance and class, each ended by a null; sizeof counts the final
  // null too, which makes 14 bytes.
  setText(c, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, {kClass, sizeof kClass});
  setText(c, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "tovrik");
  // STRING text is Latin-1, so the Cyrillic title needs the UTF-8 property.
  setText(c, window_, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), "Товрики");
  x_.listen(window_,
            XWindowHandlers{.exposed = [this](const std::vector<Rect>& areas) { paint(areas); },
                            .keyOrButton =
                                [this] {
                                  if (events_.clickOrKey) events_.clickOrKey();
                                },
                            .configured = nullptr,
                            .mapped = [this] { takeFocus(); },
                            .destroyed = nullptr,
                            .otherMoved = nullptr});
}

// The handlers go first, since they capture this. presenter_ is destroyed after this body and
// still sends requests, so the connection must be alive then.
XSaverWindow::~XSaverWindow() {
  x_.listen(0, {});
  xcb_destroy_window(x_.get(), window_);
  if (blank_) xcb_free_cursor(x_.get(), blank_);
  xcb_flush(x_.get());
}

ScreenSize XSaverWindow::open(const PixelImage& buffer) {
  // Only the address is kept: the image must stay alive for as long as frames or exposures are
  // drawn from it.
  buffer_ = &buffer;
  xcb_map_window(x_.get(), window_);
  xcb_flush(x_.get());
  return {x_.rootWidth(), x_.rootHeight()};
}

// Runs as the mapped handler, not straight from open, because the server refuses focus to a window
// that is not yet viewable.
void XSaverWindow::takeFocus() {
  xcb_connection_t* c = x_.get();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
  xcb_grab_keyboard(c, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_flush(c);
}

void XSaverWindow::paint(const std::vector<Rect>& areas) {
  if (!buffer_) return;
  presenter_.show(*buffer_, areas);
}

void XSaverWindow::present(const std::vector<Rect>& rects) {
  if (!buffer_ || rects.empty()) return;
  // Memory the buffer left (after a new size) is given up.
  presenter_.keepSharedFor({buffer_});
  presentFrame(presenter_, x_, *buffer_, rects);
}

void XSaverWindow::setCursorHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  xcb_connection_t* c = x_.get();
  if (hidden && !blank_) {
    // A cursor of one transparent pixel.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, window_, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t zero = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t all{0, 0, 1, 1};
    // A new pixmap's contents are undefined, so its one bit is cleared; as the cursor's mask it
    // then lets nothing show.
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    xcb_free_gc(c, gc);
    blank_ = xcb_generate_id(c);
    xcb_create_cursor(c, blank_, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(c, pixmap);
  }
  // XCB_NONE gives the window its parent's cursor again; blank_ is kept for the next hiding.
  const std::uint32_t cursor = hidden ? blank_ : XCB_NONE;
  xcb_change_window_attributes(c, window_, XCB_CW_CURSOR, &cursor);
  xcb_flush(c);
}

}  // namespace tovrik
