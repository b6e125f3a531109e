// The pool's buffers against the test compositor, which holds each committed
// buffer until it is told to release it.
#include "platform/wayland/buffer_pool.h"

#include <gtest/gtest.h>

#include "platform/wayland/compositor/test_client.h"
#include "platform/wayland/compositor/test_compositor.h"

namespace tovrik::test {
namespace {

std::uint32_t idOf(const ShmBuffer* b) {
  return wl_proxy_get_id(reinterpret_cast<wl_proxy*>(b->get()));
}

TEST(WaylandBufferPool, NeverHandsOutABufferTheCompositorHolds) {
  TestCompositor compositor;
  TestClient client(compositor.connectClient());
  wl_surface* surface = wl_compositor_create_surface(client.compositor());
  {
    BufferPool pool(client.shm());
    pool.resize(16, 8);
    // As a surface shows a buffer: attached, committed, then held.
    auto show = [&](ShmBuffer* b) {
      wl_surface_attach(surface, b->get(), 0, 0);
      wl_surface_commit(surface);
      b->attached();
      client.roundtrip();
    };
    ShmBuffer* first = pool.acquire();
    ASSERT_NE(first, nullptr);
    show(first);
    ShmBuffer* second = pool.acquire();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    show(second);
    ShmBuffer* third = pool.acquire();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    show(third);
    ASSERT_EQ(compositor.heldBuffers(),
              (std::vector<std::uint32_t>{idOf(first), idOf(second), idOf(third)}));
    // All held and the pool full: none.
    EXPECT_EQ(pool.acquire(), nullptr);

    compositor.release(idOf(second));
    client.roundtrip();
    EXPECT_EQ(pool.acquire(), second);
    show(second);
    EXPECT_EQ(pool.acquire(), nullptr);
  }
  // The pool's buffers went with it, the held ones too.
  wl_surface_destroy(surface);
  client.roundtrip();
  EXPECT_TRUE(compositor.heldBuffers().empty());
}

}  // namespace
}  // namespace tovrik::test
