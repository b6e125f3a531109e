/*
 * Sets up a compositor and lets a test steer it from the test's own thread. The constructor fills
 * the shared state and offers the globals first, then starts the server; from there on the methods
 * touch that state inside server_.call(), and carry results out in captured locals. Surfaces and
 * outputs are picked by index, and the frame flags set here take effect as surfaces commit.
 * catchUp() repeats quietAnd() until no request is left unhandled or its time is up.
 */
#include "platform/wayland/compositor/test_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/wayland/compositor/compositor_state.h"

namespace tovrik::test {

namespace {

const struct wl_output_interface kOutput = {
    .release = destroyResource,
};

// Describes the output at once and in full, as version 2 and later end with "done".
void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  auto* record = static_cast<OutputRecord*>(data);
  wl_resource* r = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kOutput, record, nullptr);
  const OutputMode& m = record->mode;
  wl_output_send_geometry(r, m.x, m.y, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "output",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, m.width, m.height, 60000);
  // A version 1 client gets geometry and mode alone, as it knows neither of these events.
  if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(r, 1);
  if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(r);
}

}  // namespace

const char* inputName(Input input) {
  switch (input) {
    case Input::KeyPress:
      return "key press";
    case Input::KeyRelease:
      return "key release";
    case Input::ButtonPress:
      return "button press";
    case Input::ButtonRelease:
      return "button release";
    case Input::WheelTurn:
      return "wheel turn";
    case Input::PointerMotion:
      return "pointer motion";
    case Input::TouchDown:
      return "touch down";
    case Input::TouchUp:
      return "touch up";
    case Input::TouchMotion:
      return "touch motion";
  }
  return "?";
}

TestCompositor::TestCompositor(const std::vector<OutputMode>& outputs, Keyboard keyboard)
    : state_(std::make_unique<CompositorState>()) {
  state_->display = server_.display();
  state_->keyboard = keyboard == Keyboard::Present;
  offerCompositor(*state_);
  offerShell(*state_);
  offerSeat(*state_);
  for (const OutputMode& mode : outputs) {
    // Each record has its own allocation, so its address stays good for bindOutput and
    // framesHeldOn while the vector grows.
    auto& record = *state_->outputs.emplace_back(std::make_unique<OutputRecord>(mode));
    record.global = wl_global_create(state_->display, &wl_output_interface, 3, &record, bindOutput);
  }
  // Started last, since everything above uses state_ without server_.call().
  server_.start();
}

TestCompositor::~TestCompositor() = default;

void TestCompositor::send(Input input) {
  server_.call([&] { sendInput(*state_, input); });
}

int TestCompositor::inputDevices() {
  int n = 0;
  server_.call([&] {
    n = wl_list_length(&state_->keyboards) + wl_list_length(&state_->pointers) +
        wl_list_length(&state_->touches);
  });
  return n;
}

namespace {

// Counts only living surfaces: once the second of three is destroyed, index 1 gives the third. To
// be called inside server_.call().
Surface& surfaceAt(CompositorState& state, std::size_t index) {
  wl_resource* r;
  std::size_t n = 0;
  wl_resource_for_each(r, &state.surfaces) {
    if (n++ == index) return *static_cast<Surface*>(wl_resource_get_user_data(r));
  }
  throw std::out_of_range("no such surface");
}

}  // namespace

void TestCompositor::focus(std::size_t index) {
  server_.call([&] { moveFocus(*state_, &surfaceAt(*state_, index)); });
}

void TestCompositor::lock(LockCover cover) {
  server_.call([&] {
    // Set along with the loss of focus: otherwise the next toplevel to map would find the focus
    // free and take it in commit().
    state_->locked = true;
    moveFocus(*state_, nullptr);
    if (cover == LockCover::Hides) {
      state_->framesHeld = true;
      // Drops the output a former holdFramesOn() named, which would limit the hold to the surfaces
      // on it.
      state_->framesHeldOn = nullptr;
    }
  });
}

void TestCompositor::takeFullScreen(std::size_t index) {
  server_.call([&] {
    Surface& s = surfaceAt(*state_, index);
    if (state_->focus == &s) moveFocus(*state_, nullptr);
    configure(s, false);
  });
}

// The record stays in outputs, so later indices do not shift; at() throws on an index out of
// range.
void TestCompositor::removeOutput(std::size_t index) {
  // The global stays until the display goes, so that a bind already under way still succeeds.
  server_.call([&] { wl_global_remove(state_->outputs.at(index)->global); });
}

std::vector<std::uint32_t> TestCompositor::heldBuffers() {
  std::vector<std::uint32_t> ids;
  server_.call([&] {
    for (const HeldBuffer& h : state_->held) ids.push_back(wl_resource_get_id(h.buffer));
  });
  return ids;
}

void TestCompositor::release(std::uint32_t bufferId) {
  server_.call([&] {
    auto h = std::find_if(state_->held.begin(), state_->held.end(), [&](const HeldBuffer& b) {
      return wl_resource_get_id(b.buffer) == bufferId;
    });
    // The client may have destroyed the buffer since its id was read; bufferGone has then dropped
    // the entry.
    if (h == state_->held.end()) return;
    wl_buffer_send_release(h->buffer);
    // Unlinked before the erase, or the buffer's later destruction would call bufferGone on a
    // freed entry.
    wl_list_remove(&h->destroyed.link);
    state_->held.erase(h);
  });
}

void TestCompositor::holdFrames() {
  server_.call([&] {
    state_->framesHeld = true;
    state_->framesHeldOn = nullptr;
  });
}

void TestCompositor::holdFramesOn(std::size_t index) {
  server_.call([&] {
    state_->framesHeld = true;
    state_->framesHeldOn = state_->outputs.at(index).get();
  });
}

void TestCompositor::answerFrames() {
  server_.call([&] {
    // Cleared in one call with the answers, so no commit in between can add a callback that stays
    // kept.
    state_->framesHeld = false;
    state_->framesHeldOn = nullptr;
    wl_resource* r;
    wl_resource_for_each(r, &state_->surfaces) {
      // Qualified, as the member of the same name hides the free function.
      tovrik::test::answerFrames(*static_cast<Surface*>(wl_resource_get_user_data(r)));
    }
  });
}

int TestCompositor::keptFrames() {
  int n = 0;
  server_.call([&] {
    wl_resource* r;
    wl_resource_for_each(r, &state_->surfaces) {
      n += wl_list_length(&static_cast<Surface*>(wl_resource_get_user_data(r))->frames);
    }
  });
  return n;
}

void TestCompositor::catchUp() {
  // Each call lets the server's loop run once more, reading what the clients sent.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!quietAnd([] { return true; })) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the test compositor did not handle the clients' requests within a minute";
      return;
    }
  }
}

bool TestCompositor::quietAnd(const std::function<bool()>& check) {
  bool quiet = false;
  // check is not run at all while requests remain unhandled, so callers cannot count on its side
  // effects.
  server_.call([&] { quiet = server_.handledAll() && check(); });
  return quiet;
}

}  // namespace tovrik::test
