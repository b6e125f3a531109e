/*
 * Runs a Wayland event loop on one thread and lets other threads hand it work. call() queues a
 * task, writes to the eventfd and sleeps; the loop then runs woken(), which does the work, flushes
 * the clients and marks the task done. The mutex guards the queue and the done flags, while the
 * work itself runs outside it. Until start() has been called, work runs directly on the caller's
 * thread.
 */
#include "platform/wayland/compositor/server_thread.h"

#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server-core.h>

#include <cstdlib>
#include <stdexcept>

namespace tovrik::test {

ServerThread::ServerThread() {
  display_ = wl_display_create();
  if (!display_) throw std::runtime_error("no Wayland display could be created");
  loop_ = wl_display_get_event_loop(display_);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) throw std::runtime_error("no eventfd");
  wakeSource_ = wl_event_loop_add_fd(loop_, wakeFd_, WL_EVENT_READABLE, woken, this);
}

ServerThread::~ServerThread() {
  if (thread_.joinable()) {
    // Going through call() also wakes the loop, which waits without a timeout and would otherwise
    // not look at the flag.
    call([this] { stopping_ = true; });
    thread_.join();
  }
  wl_display_destroy_clients(display_);
  wl_event_source_remove(wakeSource_);
  close(wakeFd_);
  wl_display_destroy(display_);
}

void ServerThread::start() {
  thread_ = std::thread([this] { serve(); });
}

void ServerThread::serve() {
  while (!stopping_) {
    wl_event_loop_dispatch(loop_, -1);
    wl_display_flush_clients(display_);
  }
}

int ServerThread::woken(int fd, std::uint32_t, void* data) {
  auto* self = static_cast<ServerThread*>(data);
  std::uint64_t count = 0;
  // One read takes the whole count: after three writes it yields 3, and the swap below collects
  // all the tasks queued so far.
  if (read(fd, &count, sizeof count) < 0) {
    // Nothing to read: another wake-up already took the count.
  }
  std::vector<Task*> tasks;
  {
    std::lock_guard lock(self->mutex_);
    tasks.swap(self->tasks_);
  }
  for (Task* t : tasks) (*t->work)();
  // What the work sent is in the sockets before its caller goes on.
  wl_display_flush_clients(self->display_);
  {
    std::lock_guard lock(self->mutex_);
    // Once the lock is released a waiting call() may return and its task, a local there, is gone;
    // no task is touched after this block.
    for (Task* t : tasks) t->done = true;
  }
  self->doneChanged_.notify_all();
  return 0;
}

void ServerThread::call(const std::function<void()>& work) {
  // On the server's own thread, waiting would block the loop that has to run the work.
  if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) {
    work();
    return;
  }
  Task task{&work};
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(&task);
  }
  const std::uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) != sizeof one) std::abort();
  std::unique_lock lock(mutex_);
  doneChanged_.wait(lock, [&] { return task.done; });
}

bool ServerThread::handledAll() {
  wl_display_flush_clients(display_);
  // A client's requests read are handled before the read returns to the loop;
  // what is still unread waits in its socket.
  wl_client* client;
  wl_client_for_each(client, wl_display_get_client_list(display_)) {
    int unread = 0;
    if (ioctl(wl_client_get_fd(client), FIONREAD, &unread) != 0 || unread > 0) return false;
  }
  return true;
}

int ServerThread::connectClient() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::runtime_error("no socket pair");
  call([&] {
    if (!wl_client_create(display_, fds[0])) std::abort();
  });
  return fds[1];
}

}  // namespace tovrik::test
