/*
 * Gives each signal its default action first, then unblocks them together for the calling thread,
 * so one already pending ends the program there.
 */
#include "platform/qt/signals.h"

#include <pthread.h>

#include <csignal>
#include <initializer_list>

namespace tovrik {

void restoreEndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigaddset(&ending, sig);
  }
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

}  // namespace tovrik
