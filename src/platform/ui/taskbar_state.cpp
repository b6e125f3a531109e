/*
 * Adds the skip-taskbar atom to a hidden window's _NET_WM_STATE property through the toolkit's own
 * xcb connection. It looks up both atoms, reads the list already on the window, appends the
 * missing one and writes the whole list back. Where X11, the window or an atom is not available,
 * it returns with the property untouched.
 */
#include "platform/ui/taskbar_state.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovrik::ui {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void keepOutOfTaskbar(QWidget* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Once a window is mapped its state belongs to the window manager, so a visible one is not
  // written to.
  if (!x11 || !window || window->isVisible() || QGuiApplication::platformName() != "xcb") return;
  xcb_connection_t* c = x11->connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
  const xcb_atom_t skip = atomNamed(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

  // The states already set stay; the toolkit adds its own to them on mapping.
  std::vector<xcb_atom_t> states;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The length is in bytes and an atom takes four: 8 bytes give 2 atoms. An absent property
      // has format 0 and leaves the list empty.
      states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  for (const xcb_atom_t a : states)
    if (a == skip) return;
  states.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  // xcb only buffers the change; this sends it now.
  xcb_flush(c);
}

}  // namespace tovrik::ui
