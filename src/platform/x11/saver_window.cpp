#include "platform/x11/saver_window.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/program_end.h"
#include "platform/x11/keyboard_probe.h"
#include "platform/x11/monitor_power.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/screen_taker.h"

namespace tovrik {

namespace {

// While nobody can see the window, the loop sleeps at most this long at a
// time; events and the monitors' timer wake it before.
constexpr std::uint32_t kSleepMs = 60000;

void setText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
             xcb_atom_t type, std::string_view text) {
  // With format 8 the length counts bytes, so UTF-8 text and text with zero bytes inside pass
  // whole.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

// Waits for the server's reply. The 0 lets the server create a missing atom, so XCB_ATOM_NONE
// comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

}  // namespace

std::unique_ptr<XSaverWindow> XSaverWindow::create(EventLoop& loop, Clock& clock,
                                                   OutputEvents events) {
  auto display = std::make_unique<XConnection>(loop);
  // The keyboard held by another client is a locker's: the screen is locked
  // already, and the saver leaves it so before it makes a window.
  if (keyboardHeldByAnother(*display)) endProgramNow();
  return create(std::move(display), loop, clock, std::move(events));
}

std::unique_ptr<XSaverWindow> XSaverWindow::create(std::unique_ptr<XConnection> owned,
                                                   EventLoop& loop, Clock& clock,
                                                   OutputEvents events,
                                                   std::function<std::optional<bool>()> askDark) {
  XConnection& display = *owned;
  xcb_connection_t* connection = display.get();
  const xcb_screen_t& screen = display.screen();
  const std::optional<XVisualOffer> visual =
      chooseVisual(visualsOf(xcb_get_setup(connection), screen), screen.root_visual);
  if (!visual) endProgramWithError("the display offers no TrueColor visual the saver can draw in");
  // A visual other than the root's needs a colormap and a border of its own.
  xcb_colormap_t ownColormap = 0;
  if (visual->id != screen.root_visual) {
    ownColormap = xcb_generate_id(connection);
    xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, ownColormap, screen.root, visual->id);
  }
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                             XCB_CW_EVENT_MASK | XCB_CW_COLORMAP;
  // Black is zero in every TrueColor visual.
  const std::uint32_t values[] = {
      0, 0, 1,
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS |
          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
          XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE,
      ownColormap ? ownColormap : screen.default_colormap};
  xcb_create_window(connection, visual->format.depth, window, display.root(), 0, 0,
                    static_cast<std::uint16_t>(display.rootWidth()),
                    static_cast<std::uint16_t>(display.rootHeight()), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->id, mask, values);
  std::unique_ptr<XSaverWindow> out(new XSaverWindow(
      std::move(owned), loop, clock, window, ownColormap, std::move(events), std::move(askDark)));
  if (out->presenter_.attach(connection, window) != XPresenter::Attach::done) {
    endProgramWithError("the saver's window could not be drawn in");
  }
  return out;
}

XSaverWindow::XSaverWindow(std::unique_ptr<XConnection> display, EventLoop& loop, Clock& clock,
                           xcb_window_t window, xcb_colormap_t ownColormap, OutputEvents events,
                           std::function<std::optional<bool>()> askDark)
    : connection_(std::move(display)),
      display_(*connection_),
      loop_(loop),
      clock_(clock),
      window_(window),
      ownColormap_(ownColormap),
      events_(std::move(events)),
      width_(display_.rootWidth()),
      height_(display_.rootHeight()),
      dark_(loop, askDark ? std::move(askDark) : std::function<std::optional<bool>()>([this] {
              const std::optional<bool> dark = monitorsDark(display_.get());
              display_.dispatchQueued();
              return dark;
            })) {
  xcb_connection_t* connection = display_.get();
  // Class "tovrik" and a title, so that window tools can find the saver.
  static constexpr char kClass[] = "tovrik\0tovrik";
  setText(connection, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, {kClass, sizeof kClass});
  setText(connection, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "tovrik");
  setText(connection, window_, atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"),
          "Товрики");
  display_.listen(
      window_, XWindowHandlers{.exposed = [this](const std::vector<Rect>& areas) { paint(areas); },
                               .keyOrButton = [this] { input(); },
                               .configured = nullptr,
                               .mapped =
                                   [this] {
                                     mapped_ = true;
                                     // No window manager installs the colormap of a
                                     // window outside its control; on a display with
                                     // one colormap at a time the saver's must be the one.
                                     if (ownColormap_)
                                       xcb_install_colormap(display_.get(), ownColormap_);
                                     takeFocus();
                                   },
                               .destroyed = [] { endProgramNow(); },
                               .unmapped =
                                   [this] {
                                     // Another client took it off the screen.
                                     mapped_ = false;
                                     xcb_map_window(display_.get(), window_);
                                     riseUnlessTaken();
                                   },
                               .obscured = [this] { riseUnlessTaken(); },
                               .unobscured =
                                   [this] {
                                     // A window that took the screen went (it may
                                     // have had the focus): the saver's again.
                                     screenTaken_ = false;
                                     takeFocus();
                                   },
                               .focusLost =
                                   [this](bool toGrab) {
                                     // A keyboard grab is a locker's (or a key the
                                     // desktop binds): it ends the saver as a key does.
                                     if (toGrab)
                                       input();
                                     else if (!screenTaken_)
                                       takeFocus();
                                   },
                               .pointerMoved = [this] { dark_.inputCame(); },
                               .desktopChanged = [this] { followDesktop(); },
                               .otherMoved = nullptr});
  // Presses anywhere, beside those the window gets: the focus may be taken
  // from it for a while (a window manager, a client that sets it), or a
  // window of another client be under the pointer.
  display_.watchPressesAnywhere();
}

XSaverWindow::~XSaverWindow() {
  display_.listen(0, {});
  xcb_connection_t* connection = display_.get();
  xcb_destroy_window(connection, window_);
  if (ownColormap_) xcb_free_colormap(connection, ownColormap_);
  if (blankCursor_) xcb_free_cursor(connection, blankCursor_);
  xcb_flush(connection);
}

// Only the address of the buffer is kept, so it must outlive its use here. Nothing is drawn yet:
// mapping brings an exposure, and paint answers that. A second call, after a resize, finds the
// window mapped already, and the map request then has no effect.
ScreenSize XSaverWindow::open(const PixelImage& buffer) {
  buffer_ = &buffer;
  display_.wake().opened();
  xcb_map_window(display_.get(), window_);
  xcb_flush(display_.get());
  return {width_, height_};
}

void XSaverWindow::input() {
  inputCame_ = true;
  if (events_.clickOrKey) events_.clickOrKey();
}

void XSaverWindow::takeFocus() {
  if (!mapped_) return;
  xcb_set_input_focus(display_.get(), XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
  xcb_flush(display_.get());
}

void XSaverWindow::riseUnlessTaken() {
  screenTaken_ = screenTakenFrom(display_.get(), display_.root(), window_, display_.monitors());
  if (!screenTaken_) raise();
}

// Flushes itself, since it is called from event handlers that no frame need follow.
void XSaverWindow::raise() {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(display_.get(), window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(display_.get());
}

void XSaverWindow::followDesktop() {
  if (display_.rootWidth() == width_ && display_.rootHeight() == height_) return;
  width_ = display_.rootWidth();
  height_ = display_.rootHeight();
  const std::uint32_t place[] = {0, 0, static_cast<std::uint32_t>(width_),
                                 static_cast<std::uint32_t>(height_)};
  xcb_configure_window(display_.get(), window_,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       place);
  riseUnlessTaken();
  // The animation starts afresh and opens this output again at the new size.
  if (events_.screenResized) events_.screenResized();
}

// Called while events are being handed out, so it uses show alone; presentFrame would hand out
// events in the middle of that.
void XSaverWindow::paint(const std::vector<Rect>& areas) {
  if (!buffer_) return;
  presenter_.show(*buffer_, areas);
}

void XSaverWindow::awaitSeen() {
  if (mayBeSeen()) return;
  // Events wake the loop while it sleeps; the next frame reads them once a
  // frame again.
  display_.wake().opened();
  inputCame_ = false;
  while (!mayBeSeen() && !inputCame_) loop_.pumpUntil(clock_.millis() + kSleepMs);
}

void XSaverWindow::present(const std::vector<Rect>& rects) {
  if (!buffer_) return;
  // Memory the buffer left (after a new size) is given up.
  presenter_.keepSharedFor({buffer_});
  // A frame that changed nothing still reads the events.
  presentFrame(presenter_, display_, *buffer_, rects);
}

void XSaverWindow::setCursorHidden(bool hidden) {
  if (hidden == cursorHidden_) return;
  cursorHidden_ = hidden;
  xcb_connection_t* connection = display_.get();
  // Made on the first hiding and kept until the destructor, so later changes only switch the
  // window's attribute.
  if (hidden && !blankCursor_) {
    // A cursor of one transparent pixel.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, 1, pixmap, window_, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t zero = 0;
    xcb_create_gc(connection, gc, pixmap, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t all{0, 0, 1, 1};
    // A new pixmap's contents are undefined, so its one pixel has to be cleared.
    xcb_poly_fill_rectangle(connection, pixmap, gc, 1, &all);
    xcb_free_gc(connection, gc);
    blankCursor_ = xcb_generate_id(connection);
    // The pixmap is both source and mask: a zero in the mask leaves the pixel undrawn, so the
    // colours do not matter.
    xcb_create_cursor(connection, blankCursor_, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(connection, pixmap);
  }
  // XCB_NONE makes the window use its parent's cursor, here the root's.
  const std::uint32_t cursor = hidden ? blankCursor_ : XCB_NONE;
  xcb_change_window_attributes(connection, window_, XCB_CW_CURSOR, &cursor);
  xcb_flush(connection);
}

}  // namespace tovrik
