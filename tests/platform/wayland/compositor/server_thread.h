#pragma once
// A Wayland display served on a thread of its own, so that a client on the
// test's thread can wait for the compositor's answers (roundtrips). Work on the
// compositor's objects is handed to that thread and waited for: when call()
// returns, the work is done and every event it sent is in the clients' sockets.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct wl_display;
struct wl_event_loop;
struct wl_event_source;

namespace tovrik::test {

class ServerThread {
 public:
  ServerThread();
  // Stops the thread, then destroys the clients and the display.
  ~ServerThread();
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  // For setting up globals before start(), and for work inside call().
  wl_display* display() const { return display_; }
  void start();

  // Runs work on the server's thread and returns once it has run and the
  // clients have been flushed.
  void call(const std::function<void()>& work);
  // Inside call(): flushes the clients and tells whether every byte they have
  // sent has been read, and so every request of theirs handled.
  bool handledAll();

  // A new client: returns the client's end of a connected socket pair, which
  // the caller owns (wl_display_connect_to_fd, or WAYLAND_SOCKET).
  int connectClient();

 private:
  static int woken(int fd, std::uint32_t mask, void* data);
  void serve();

  wl_display* display_ = nullptr;
  wl_event_loop* loop_ = nullptr;
  int wakeFd_ = -1;
  wl_event_source* wakeSource_ = nullptr;
  bool stopping_ = false;  // read and written on the server's thread only
  std::thread thread_;

  struct Task {
    const std::function<void()>* work;
    bool done = false;
  };
  std::mutex mutex_;
  std::condition_variable doneChanged_;
  std::vector<Task*> tasks_;
};

}  // namespace tovrik::test
