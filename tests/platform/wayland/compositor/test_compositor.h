#pragma once
// A small compositor for the Wayland client's tests, served on its own thread
// (see server_thread.h). It offers wl_compositor 4, wl_shm, xdg_wm_base 1,
// wl_seat 5 with a keyboard (unless the test leaves it out), a pointer and
// touch, and the outputs the test adds. Full-screen surfaces are sized to
// their output; a committed buffer is held until the test releases it; frame
// callbacks are answered at the commit unless the test holds them. The first
// toplevel mapped (its first buffer committed) while no surface has the
// keyboard's focus gets it, as a compositor focuses a new window.
// Every call returns once the compositor has done it and flushed its events.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wayland/compositor/server_thread.h"

namespace tovrik::test {

struct OutputMode {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

// The input events the seat sends, each to every device of its kind.
enum class Input {
  KeyPress,
  KeyRelease,
  ButtonPress,
  ButtonRelease,
  WheelTurn,
  PointerMotion,
  TouchDown,  // on the client's first surface
  TouchUp,
  TouchMotion,
};
const char* inputName(Input input);

enum class Keyboard { Present, Absent };

// How a lock screen covers the surfaces of other clients.
enum class LockCover {
  Hides,     // they go unseen: their frame callbacks are held
  DrawsOver  // they are still drawn under it, their frame callbacks answered
};

struct CompositorState;

class TestCompositor {
 public:
  // Outputs are offered from the start, before any client connects.
  explicit TestCompositor(const std::vector<OutputMode>& outputs = {},
                          Keyboard keyboard = Keyboard::Present);
  ~TestCompositor();
  TestCompositor(const TestCompositor&) = delete;
  TestCompositor& operator=(const TestCompositor&) = delete;

  // The client's end of a new connection; the caller owns it.
  int connectClient() { return server_.connectClient(); }

  void send(Input input);
  // Keyboards, pointers and touch devices the clients hold now.
  int inputDevices();
  // The keyboard's focus moves to surface `index` (of every client's, in the
  // order made) from the one that had it.
  void focus(std::size_t index);
  // A lock screen takes the screen: the keyboard's focus leaves the surface
  // that had it, and no surface gets it from now on.
  void lock(LockCover cover);
  // Another client's full-screen window takes surface `index`'s output and
  // the focus: the focus leaves the surface, which is configured without full
  // screen, in the same batch of events.
  void takeFullScreen(std::size_t index);

  // Withdraws output `index` (of those given at the start) from the clients.
  void removeOutput(std::size_t index);

  // Protocol ids of the buffers held, in the order first committed.
  std::vector<std::uint32_t> heldBuffers();
  // Gives the held buffer with this protocol id back to its client.
  void release(std::uint32_t bufferId);

  // From now on frame callbacks are kept unanswered, as a compositor does
  // for a surface nobody can see, until answerFrames().
  void holdFrames();
  // The same for the surfaces full screen on output `index` alone.
  void holdFramesOn(std::size_t index);
  // Answers every frame callback kept, and answers them at commit again.
  void answerFrames();
  // Frame callbacks of committed surfaces kept unanswered now.
  int keptFrames();

  // Returns once the compositor has handled every request the clients have
  // sent so far, its answers flushed to them; fails the test should that take
  // longer than a minute.
  void catchUp();
  // Whether the compositor has handled every request the clients have sent
  // and `check` holds, both at one moment while the compositor does nothing
  // else: what check sees of a client can change meanwhile only by what the
  // client does.
  bool quietAnd(const std::function<bool()>& check);

 private:
  std::unique_ptr<CompositorState> state_;
  ServerThread server_;  // destroyed first: it destroys the clients, whose objects use state_
};

}  // namespace tovrik::test
