#pragma once
// A bare client of the test compositor on the test's thread, with the globals
// the pieces under test take: the compositor, shared memory and the seat.

#include <wayland-client.h>

#include <cstdint>

namespace tovrik::test {

class TestClient {
 public:
  // Connects over fd (its own from now on) and binds the globals.
  explicit TestClient(int fd);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  // The seat's global name; takeSeat hands the bound seat over (once).
  std::uint32_t seatName() const { return seatName_; }
  wl_seat* takeSeat();

  // Sends what was asked and waits for the compositor to answer, handling its events.
  void roundtrip();

 private:
  static void global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void globalRemove(void*, wl_registry*, std::uint32_t) {}

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatName_ = 0;
};

}  // namespace tovrik::test
