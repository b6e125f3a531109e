#pragma once
// SIGTERM, SIGINT and SIGHUP end tovrik-idle. During start-up they end it at
// once, whatever step it waits in: nothing it has changed yet outlives it.
// From then on they end it through its event loop, so that what it changed
// on the display is put back and the saver it started is ended before it
// goes; it then ends by the signal, as programs do, so that whoever started
// it sees which one. A signal ignored when the program started (SIGHUP under
// nohup) stays ignored. Start-up itself is bounded: one that takes longer
// than kStartUpLimitSeconds (a session bus that takes the connection and never
// answers) ends the program with one line naming what it waited for.

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

namespace tovrik {

constexpr int kStartUpLimitSeconds = 30;

class EndingSignals {
 public:
  // Blocks the signals for every thread (so call it before any thread
  // starts) and reads them from a descriptor: until watch(), on a thread of
  // its own that ends the program by the signal that came.
  explicit EndingSignals(std::function<void()> ending);
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // What start-up waits for now ("the session bus"), for the line that ends
  // a start-up taking too long; a string that lives as long as the program.
  void startingUp(const char* waitingFor) { waitingFor_ = waitingFor; }
  // Start-up is over: from now on the event loop reads the signals and a
  // signal that comes runs `ending`. Call once the application object exists.
  void watch();
  // Ends the program by the signal that ran `ending`, if one did; call when
  // everything has been put back.
  void endBySignalReceived();

 private:
  void waitDuringStartUp();

  sigset_t set_;
  int descriptor_ = -1;
  int stop_ = -1;  // tells the start-up thread that start-up is over
  int received_ = 0;
  std::atomic<const char*> waitingFor_{"the display"};
  std::function<void()> ending_;
  std::thread startUp_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tovrik
