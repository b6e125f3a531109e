// What reaches an X window through the presenter, read back from the server:
// the same pixels as the buffer in every rectangle put, nothing elsewhere, by
// shared memory where the server offers it and by image requests otherwise;
// rectangles reaching past the buffer or past what a request can name are cut;
// a frame's rectangles shown together reach the window as they are, in one
// clipped put from shared memory, which leaves later puts unclipped.
// Runs on the display named by DISPLAY; TOVRIK_EXPECT_SHM says whether that
// server shares memory ("1") or not ("0").

#include "platform/x11/presenter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace tovrik {
namespace {

constexpr int kW = 320, kH = 200;

bool serverSharesMemory() {
  const char* expect = std::getenv("TOVRIK_EXPECT_SHM");
  return expect && std::string(expect) == "1";
}

class XWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c)) << "no display";
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const std::uint32_t values[] = {s->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, s->root, 0, 0, kW, kH, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {  // shown once exposed
      const bool exposed = (e->response_type & 0x7F) == XCB_EXPOSE;
      std::free(e);
      if (exposed) break;
    }
    ASSERT_EQ(presenter.attach(c, window), XPresenter::Attach::done);
    // The buffer in shared memory where the server offers it.
    Pixel* shared = presenter.share(kW, kH);
    if (std::getenv("TOVRIK_EXPECT_SHM")) {
      EXPECT_EQ(shared != nullptr, serverSharesMemory()) << "memory shared as the server allows";
    }
    if (shared)
      buffer.resizeInto(shared, kW, kH);
    else
      buffer.resize(kW, kH);
  }

  void fillWithNoise() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) buffer.set(x, y, 0xFF000000u | (noise() & 0x00FFFFFFu));
  }

  // The window's pixels as the server has them, colour bits only.
  std::vector<Pixel> readBack() {
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, kW, kH, ~0u), nullptr);
    std::vector<Pixel> px(static_cast<std::size_t>(kW) * kH);
    if (!r) return px;
    std::memcpy(px.data(), xcb_get_image_data(r), px.size() * sizeof(Pixel));
    std::free(r);
    for (Pixel& p : px) p &= 0x00FFFFFFu;
    return px;
  }

  // The rectangles went the way the buffer's memory calls for.
  void expectPutsWent(std::uint64_t puts) {
    const bool shared = serverSharesMemory();
    EXPECT_EQ(presenter.counts().shared, shared ? puts : 0) << "puts by shared memory";
    EXPECT_EQ(presenter.counts().image, shared ? 0 : puts) << "puts by image requests";
  }

  // Closed after the presenter and its shared memory are gone.
  struct Connection {
    xcb_connection_t* c = nullptr;
    ~Connection() {
      if (c) xcb_disconnect(c);
    }
  } connection;
  xcb_connection_t*& c = connection.c;
  xcb_window_t window = 0;
  XPresenter presenter;
  PixelImage buffer;
  std::mt19937 noise{3};
};

TEST_F(XWindowFixture, RectanglesPutShowExactlyTheBufferAndNothingElse) {
  struct Put {
    Rect r;
    int x, y;
  };
  // Two frames: the second changes the buffer as soon as the server has read
  // the first, which must not show in what the first put.
  const Put frames[2][3] = {
      {{{0, 0, 40, 30}, 0, 0}, {{100, 50, 120, 90}, 100, 50}, {{300, 180, 20, 20}, 300, 180}},
      {{{10, 150, 50, 40}, 10, 150}, {{200, 0, 1, 200}, 200, 0}, {{5, 5, 30, 30}, 250, 120}}};
  std::vector<Pixel> expected(static_cast<std::size_t>(kW) * kH, 0);
  for (const auto& frame : frames) {
    presenter.awaitRead();
    fillWithNoise();
    for (const Put& p : frame) {
      presenter.put(buffer, p.r, p.x, p.y);
      for (int y = 0; y < p.r.h; ++y)
        for (int x = 0; x < p.r.w; ++x)
          expected[static_cast<std::size_t>(p.y + y) * kW + p.x + x] =
              buffer.at(p.r.x + x, p.r.y + y) & 0x00FFFFFFu;
    }
    presenter.flush();
  }
  const std::vector<Pixel> seen = readBack();
  int wrong = 0;
  for (std::size_t k = 0; k < seen.size(); ++k) wrong += seen[k] != expected[k];
  EXPECT_EQ(wrong, 0) << "pixels that differ from what was put (or that should be black)";
  expectPutsWent(6);
}

// A rectangle is cut to the buffer and to places from 0 to 32767, its place
// moving with each cut edge; what is left lands where it belongs, or nowhere.
TEST_F(XWindowFixture, PutsAreCutToTheBufferAndToWhatRequestsCanName) {
  struct Case {
    const char* name;
    Rect r;
    int x, y;
    Rect shown;  // the part of the buffer that must show, empty for none
    int atX, atY;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "inside", .r = {20, 30, 40, 50}, .x = 100, .y = 60, .shown = {20, 30, 40, 50},
       .atX = 100, .atY = 60},
      {.name = "before the buffer's corner", .r = {-10, -20, 30, 40}, .x = 50, .y = 50,
       .shown = {0, 0, 20, 20}, .atX = 60, .atY = 70},
      {.name = "past the buffer's far edges", .r = {300, 190, 50, 50}, .x = 0, .y = 0,
       .shown = {300, 190, 20, 10}, .atX = 0, .atY = 0},
      {.name = "before the window's corner", .r = {40, 40, 30, 30}, .x = -10, .y = -25,
       .shown = {50, 65, 20, 5}, .atX = 0, .atY = 0},
      {.name = "past 32767, which 16 bits would wrap to 10", .r = {0, 0, 20, 20}, .x = 65546,
       .y = 10, .shown = {}, .atX = 0, .atY = 0},
      {.name = "past 32767 below", .r = {0, 0, 20, 20}, .x = 10, .y = 65546, .shown = {}, .atX = 0,
       .atY = 0},
      {.name = "empty", .r = {10, 10, 0, 5}, .x = 10, .y = 10, .shown = {}, .atX = 0, .atY = 0},
  };
  // clang-format on
  fillWithNoise();
  for (const Case& k : cases) {
    xcb_clear_area(c, 0, window, 0, 0, kW, kH);
    presenter.put(buffer, k.r, k.x, k.y);
    presenter.flush();
    const std::vector<Pixel> seen = readBack();
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int sx = x - k.atX + k.shown.x, sy = y - k.atY + k.shown.y;
        const bool inside = sx >= k.shown.x && sx < k.shown.x + k.shown.w && sy >= k.shown.y &&
                            sy < k.shown.y + k.shown.h;
        const Pixel want = inside ? buffer.at(sx, sy) & 0x00FFFFFFu : 0;
        wrong += seen[static_cast<std::size_t>(y) * kW + x] != want;
      }
    EXPECT_EQ(wrong, 0) << k.name;
  }
  expectPutsWent(4);
}

// One frame's rectangles through show: overlapping, touching, cut at the
// buffer's edges, empty; clipped together or put one by one. Each frame shows
// exactly its rectangles, and a later put outside them still lands (the clip
// of a frame stays with that frame).
TEST_F(XWindowFixture, AFrameShowsExactlyItsRectangles) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {.name = "one", .rects = {{30, 40, 50, 20}}},
      {.name = "apart", .rects = {{0, 0, 10, 10}, {300, 180, 20, 20}, {150, 90, 7, 3}}},
      {.name = "overlapping", .rects = {{20, 20, 60, 60}, {50, 50, 60, 60}, {21, 21, 1, 1}}},
      {.name = "touching", .rects = {{100, 100, 10, 10}, {110, 100, 10, 10}, {100, 110, 20, 5}}},
      {.name = "cut at the edges and empty",
       .rects = {{-5, -5, 20, 20}, {310, 190, 40, 40}, {60, 60, 0, 9}}},
      // The frame's bounds take the height from the heights and the width from
      // the widths: a narrow, tall one reaches below a wide one's side, and a
      // wide one low down would reach past the buffer's bottom by its width.
      {.name = "narrow and tall beside wide and low",
       .rects = {{10, 10, 5, 120}, {200, 20, 30, 10}}},
      {.name = "wide near the bottom", .rects = {{0, 150, 300, 20}, {5, 5, 5, 5}}},
  };
  const Rect later{200, 10, 30, 30};
  // Each frame of more than one rectangle as one clipped put, then each
  // rectangle by itself.
  for (const std::size_t clippedFrom : {std::size_t{2}, std::size_t{1000}})
    for (const Case& k : cases) {
      SCOPED_TRACE(clippedFrom);
      presenter.setClippedFrom(clippedFrom);
      presenter.awaitRead();
      xcb_clear_area(c, 0, window, 0, 0, kW, kH);
      fillWithNoise();
      const std::uint64_t sharedBefore = presenter.counts().shared;
      presenter.show(buffer, k.rects);
      // From shared memory: one put for the clipped frame, else one for each
      // rectangle with something in the buffer.
      if (serverSharesMemory()) {
        const auto inBuffer = static_cast<std::uint64_t>(
            std::count_if(k.rects.begin(), k.rects.end(), [](const Rect& r) {
              return !Rect{0, 0, kW, kH}.intersection(r).empty();
            }));
        const bool clipped = k.rects.size() >= clippedFrom && k.rects.size() > 1;
        EXPECT_EQ(presenter.counts().shared - sharedBefore, clipped ? 1u : inBuffer) << k.name;
      }
      presenter.put(buffer, later);
      presenter.flush();
      const std::vector<Pixel> seen = readBack();
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          bool inside =
              x >= later.x && x < later.x + later.w && y >= later.y && y < later.y + later.h;
          for (const Rect& r : k.rects)
            inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
          const Pixel want = inside ? buffer.at(x, y) & 0x00FFFFFFu : 0;
          wrong += seen[static_cast<std::size_t>(y) * kW + x] != want;
        }
      EXPECT_EQ(wrong, 0) << k.name;
    }
}

}  // namespace
}  // namespace tovrik
