#pragma once
// Keeps a top-level window out of the desktop's task bar: on X11 the window
// carries the window manager's skip-taskbar state from its mapping on. Other
// platforms are left as they are.

class QWidget;

namespace tovrik::ui {

// Call before every showing of the hidden window (a window manager drops the
// state when a window is withdrawn); the native window is made if need be.
void keepOutOfTaskbar(QWidget* window);

}  // namespace tovrik::ui
