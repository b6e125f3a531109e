// tovrik-server-discs: the cheapest way an X client moves as many discs as the
// saver's heaviest settings: 200 filled discs 101 pixels across on a
// full-screen window, each moving one pixel a frame in both directions and
// bouncing off the edges, 100 frames a second. Every frame erases each disc
// at its old place and draws it at its new one with the X server's own filled
// arcs (PolyFillArc): one request for the erase, one per colour for the draw.
// The client does next to nothing; the server draws.
//
// Usage: tovrik-server-discs [seconds]   (default: until killed)
// Prints the window's id on the first line of standard output once it is
// shown. Needs DISPLAY; exits 1 when it cannot connect.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "frame_ticker.h"

namespace {

constexpr int kDiscs = 200;
constexpr int kDiameter = 101;
constexpr int kColours = 15;

struct Disc {
  int x, y, vx, vy, colour;
};

// The 15 colours of the saver's palette after black, as 24-bit pixel values.
constexpr std::array<std::uint32_t, kColours> kPalette = {
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

xcb_arc_t arcOf(const Disc& d) {
  return {static_cast<std::int16_t>(d.x),
          static_cast<std::int16_t>(d.y),
          kDiameter,
          kDiameter,
          0,
          360 * 64};
}

}  // namespace

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "tovrik-server-discs: cannot connect to the X server\n");
    xcb_disconnect(c);
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int k = 0; k < screenNumber; ++k) xcb_screen_next(&it);
  const xcb_screen_t* screen = it.data;
  const int width = screen->width_in_pixels, height = screen->height_in_pixels;

  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t windowValues[] = {screen->black_pixel, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, windowValues);
  xcb_map_window(c, window);

  auto makeGc = [&](std::uint32_t pixel) {
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t values[] = {pixel, 0};
    xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    return gc;
  };
  const xcb_gcontext_t black = makeGc(screen->black_pixel);
  std::array<xcb_gcontext_t, kColours> colour{};
  for (int k = 0; k < kColours; ++k) colour[k] = makeGc(kPalette[k]);

  std::mt19937 random(1);
  std::vector<Disc> discs(kDiscs);
  for (Disc& d : discs) {
    d.x = static_cast<int>(random() % static_cast<unsigned>(width - kDiameter));
    d.y = static_cast<int>(random() % static_cast<unsigned>(height - kDiameter));
    d.vx = random() % 2 ? 1 : -1;
    d.vy = random() % 2 ? 1 : -1;
    d.colour = static_cast<int>(random() % kColours);
  }
  std::fprintf(stdout, "0x%x\n", window);
  std::fflush(stdout);

  std::vector<xcb_arc_t> erase(kDiscs);
  std::array<std::vector<xcb_arc_t>, kColours> draw;
  auto fill = [&](xcb_gcontext_t gc, const std::vector<xcb_arc_t>& arcs) {
    if (!arcs.empty())
      xcb_poly_fill_arc(c, window, gc, static_cast<std::uint32_t>(arcs.size()), arcs.data());
  };
  // The first frame draws without erasing.
  for (auto& v : draw) v.clear();
  for (const Disc& d : discs) draw[d.colour].push_back(arcOf(d));
  for (int k = 0; k < kColours; ++k) fill(colour[k], draw[k]);
  xcb_flush(c);

  tovrik::bench::FrameTicker ticker(seconds);
  while (ticker.wait()) {
    for (auto& v : draw) v.clear();
    for (int k = 0; k < kDiscs; ++k) {
      Disc& d = discs[k];
      erase[k] = arcOf(d);
      if (d.x + d.vx < 0 || d.x + d.vx + kDiameter > width) d.vx = -d.vx;
      if (d.y + d.vy < 0 || d.y + d.vy + kDiameter > height) d.vy = -d.vy;
      d.x += d.vx;
      d.y += d.vy;
      draw[d.colour].push_back(arcOf(d));
    }
    fill(black, erase);
    for (int k = 0; k < kColours; ++k) fill(colour[k], draw[k]);
    if (xcb_flush(c) <= 0) break;
  }
  const bool failed = xcb_connection_has_error(c) != 0;
  xcb_disconnect(c);
  return failed ? 1 : 0;
}
