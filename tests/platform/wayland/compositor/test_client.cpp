/*
 * Connects to the compositor over a given socket and binds the globals it announces. The
 * constructor listens to the registry and makes one roundtrip, during which global() fills in the
 * members; one that is not announced stays null. Later roundtrips send what a test has asked for
 * and handle the answers.
 */
#include "platform/wayland/compositor/test_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace tovrik::test {

TestClient::TestClient(int fd) {
  display_ = wl_display_connect_to_fd(fd);
  if (!display_) throw std::runtime_error("no connection to the test compositor");
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener{global, globalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // The registry's announcements come before the answer to the roundtrip, so when this returns the
  // globals have been bound.
  roundtrip();
}

TestClient::~TestClient() {
  // Null if takeSeat() handed the seat over, as its new owner then destroys it. The proxies go
  // before the connection they belong to.
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void TestClient::global(void* data, wl_registry* registry, std::uint32_t name,
                        const char* interface, std::uint32_t version) {
  auto* self = static_cast<TestClient*>(data);
  // The versions the saver binds.
  if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    self->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0)
    self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    self->seat_ = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    self->seatName_ = name;
  }
}

wl_seat* TestClient::takeSeat() {
  // Leaves null behind, so a second call returns null and the destructor passes the seat over.
  return std::exchange(seat_, nullptr);
}

void TestClient::roundtrip() {
  // ASSERT_GE fails the test but returns from this function only; the caller goes on.
  ASSERT_GE(wl_display_roundtrip(display_), 0)
      << "the test compositor reported error " << wl_display_get_error(display_);
}

}  // namespace tovrik::test
