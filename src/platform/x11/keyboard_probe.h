#pragma once
// Whether another client holds the keyboard, as a screen locker does while
// the screen is locked: asked once, as the saver starts, so that no saver
// shows over a locker.

#include "platform/x11/connection.h"

namespace tovrik {

// True where another client holds an active grab of the keyboard. The
// question is a grab asked for at a time the server has not yet reached: the
// server tells of another client's grab before it looks at the time, and
// refuses the grab for its time otherwise, so that no grab is ever taken and
// no client sees the focus move; this is why asking is not taking a grab.
// Should a server take it all the same, it is let go at once.
// Events read on the way are handled as the reading of events does.
bool keyboardHeldByAnother(XConnection& display);

}  // namespace tovrik
