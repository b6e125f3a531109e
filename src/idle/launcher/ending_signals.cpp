#include "idle/launcher/ending_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>

namespace tovrik {

namespace {

// Ends the program by the signal, as its default action does.
[[noreturn]] void endBy(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  // Raised while blocked, it waits for this thread, and its unblocking
  // delivers it; the status the shell would tell, were it not delivered.
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  _exit(128 + sig);
}

// The signal read from the descriptor, or 0 when none is there.
int readSignal(int descriptor) {
  signalfd_siginfo info;
  int sig = 0;
  while (read(descriptor, &info, sizeof info) == sizeof info)
    if (sig == 0) sig = int(info.ssi_signo);
  return sig;
}

// Wakes the start-up thread for its end.
void tell(int descriptor) {
  const std::uint64_t one = 1;
  while (write(descriptor, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

}  // namespace

EndingSignals::EndingSignals(std::function<void()> ending) : ending_(std::move(ending)) {
  sigemptyset(&set_);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // One ignored by whoever started the program stays so: an ignored signal
    // is dropped as it comes, blocked or not.
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    if (now.sa_handler != SIG_IGN) sigaddset(&set_, sig);
  }
  pthread_sigmask(SIG_BLOCK, &set_, nullptr);
  descriptor_ = signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
  stop_ = eventfd(0, EFD_CLOEXEC);
  if (descriptor_ >= 0 && stop_ >= 0) startUp_ = std::thread([this] { waitDuringStartUp(); });
}

EndingSignals::~EndingSignals() {
  if (startUp_.joinable()) {
    tell(stop_);
    startUp_.join();
  }
  notifier_.reset();
  if (descriptor_ >= 0) close(descriptor_);
  if (stop_ >= 0) close(stop_);
}

void EndingSignals::waitDuringStartUp() {
  pollfd watched[] = {{descriptor_, POLLIN, 0}, {stop_, POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartUpLimitSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // Written past the streams, which another thread may hold.
      char line[160];
      const int length = std::snprintf(line, sizeof line, "tovrik-idle: start-up waited %d s for %s to answer and is given up\n",
                                       kStartUpLimitSeconds, waitingFor_.load());
      if (length > 0) {
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, line, std::min<std::size_t>(std::size_t(length), sizeof line - 1));
      }
      _exit(1);
    }
    if (poll(watched, 2, int(left.count())) <= 0) continue;
    // Start-up over: the rest is the event loop's.
    if (watched[1].revents) return;
    if (const int sig = readSignal(descriptor_)) endBy(sig);
  }
}

void EndingSignals::watch() {
  if (startUp_.joinable()) {
    tell(stop_);
    startUp_.join();
  }
  if (descriptor_ < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    const int sig = readSignal(descriptor_);
    if (sig == 0 || received_ != 0) return;
    received_ = sig;
    ending_();
  });
}

void EndingSignals::endBySignalReceived() {
  notifier_.reset();
  if (received_ == 0) return;
  std::fflush(nullptr);
  endBy(received_);
}

}  // namespace tovrik
