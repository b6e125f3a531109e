#include "idle/launcher/ending_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace tovrik {

namespace {

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

EndingSignals::EndingSignals(std::function<void()> ending) : ending_(std::move(ending)) {
  const sigset_t set = endingSet();
  // Whoever started the program may have left them ignored; blocked signals
  // still queue only when their action is not to ignore them.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  descriptor_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

EndingSignals::~EndingSignals() {
  notifier_.reset();
  if (descriptor_ >= 0) close(descriptor_);
}

void EndingSignals::watch() {
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    signalfd_siginfo info;
    bool came = false;
    while (read(descriptor_, &info, sizeof info) == sizeof info) came = true;
    if (came) ending_();
  });
}

}  // namespace tovrik
