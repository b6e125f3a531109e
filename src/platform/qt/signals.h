#pragma once
// The ending signals. SIGTERM, SIGINT and SIGHUP end the program at once by
// their default action, without saving: whatever started the program (a
// screen-saver host, a shell) may have left them ignored or blocked, so they
// are put back to that default. Call before the application object starts any
// thread, so that every thread inherits the unblocked mask.

namespace tovrik {

void restoreEndingSignals();

}  // namespace tovrik
