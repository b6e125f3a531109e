// The drawing pass against the one it replaced: every colour scheme in every
// arrangement, rotating and not, for a few hundred frames. Before each pass
// the state and the screen are copied into a second animation; after it, the
// old pass (tests/reference) runs on the copy, and the hash of every frame's
// pixels and the circles' state must equal the real run's. Equal starts and
// equal passes make the whole run the one the old pass would have drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "reference/old_drawing_pass.h"
#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

std::size_t Hash(const PixelImage& image) {
  const std::size_t bytes =
      static_cast<std::size_t>(image.width()) * image.height() * sizeof(Pixel);
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(image.data()), bytes));
}

struct Arrangement {
  const char* name;
  int ob;
  bool rotate;
};

// CTest and failure messages show the arrangement by name, not as bytes.
void PrintTo(const Arrangement& a, std::ostream* os) {
  *os << a.name << " (ob " << a.ob << (a.rotate ? ", rotating)" : ")");
}

class DrawingReference : public ::testing::TestWithParam<Arrangement> {};

// Parameters that reach edges and cut steps often, change colours often and
// overlap circles; odd schemes draw rings and a frame, even ones solid discs.
void Configure(Form1& f, int ob, bool rotate, int scheme) {
  f.ob = static_cast<std::uint8_t>(ob);
  f.rotate = rotate ? -1 : 0;
  f.Color = static_cast<std::uint8_t>(scheme);
  f.kol = 24;
  f.size = 14;
  f.fw = 3;
  f.fill = scheme % 2 == 0 ? -1 : 0;
  f.ramka = scheme % 2 == 0 ? 0 : -1;
  f.dd = 2;
  f.ddx = 3;
  f.ddy = 2;
  f.dt = 40;
  f.dt1 = 70;
  f.dgt = 20;
  f.lw1 = 7;
  f.lw2 = 10;
  f.lh = 3;
  f.lk = 2;
  f.lws = 2;
  f.la = 30;
  f.la1 = 10;
  f.r = 60;
}

TEST_P(DrawingReference, EveryFrameEqualsTheOldPass) {
  constexpr long kFrames = 250;
  const Arrangement a = GetParam();
  for (int scheme = 0; scheme <= 25; ++scheme) {
    Rig rig(320, 240);
    Rig shadow(320, 240);  // the same run again, drawn by the old pass
    Form1& f = rig.form;
    Configure(f, a.ob, a.rotate, scheme);
    PixelImage before;
    bool pending = false;
    long frame = 0, wrongFrames = 0, wrongStates = 0, firstWrong = -1;
    rig.surface.onPresent = [&] {
      if (!pending) return;
      pending = false;
      Form1& g = shadow.form;
      static_cast<Parameters&>(g) = static_cast<const Parameters&>(f);
      g.Picture1 = f.Picture1;
      reference::OldDrawingPass(g, shadow.surface);
      const bool samePixels = Hash(shadow.surface.pixels()) == Hash(rig.surface.pixels());
      const bool sameState = g.z.x == f.z.x && g.z.y == f.z.y && g.z.vx == f.z.vx &&
                             g.z.vy == f.z.vy && g.m.cur == f.m.cur && g.m.nxt == f.m.nxt;
      if (!samePixels && firstWrong < 0) firstWrong = frame;
      wrongFrames += samePixels ? 0 : 1;
      wrongStates += sameState ? 0 : 1;
    };
    rig.run(kFrames, [&](long n) {
      // Copy the state and the screen the next pass starts from.
      frame = n + 1;
      Form1& g = shadow.form;
      g.m = f.m;
      g.z = f.z;
      shadow.surface.showFullScreen();
      shadow.surface.xorCopy(rig.surface.pixels(), 0, 0);  // onto black: an exact copy
      pending = true;
    });
    EXPECT_EQ(wrongFrames, 0) << a.name << ", scheme " << scheme << ": first at frame "
                              << firstWrong;
    EXPECT_EQ(wrongStates, 0) << a.name << ", scheme " << scheme;
    EXPECT_GT(frame, kFrames) << a.name << ", scheme " << scheme;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, DrawingReference,
    ::testing::Values(Arrangement{.name = "free", .ob = 0, .rotate = false},
                      Arrangement{.name = "free_rotating", .ob = 0, .rotate = true},
                      Arrangement{.name = "line", .ob = 1, .rotate = false},
                      Arrangement{.name = "line_rotating", .ob = 1, .rotate = true},
                      Arrangement{.name = "square", .ob = 2, .rotate = false},
                      Arrangement{.name = "square_rotating", .ob = 2, .rotate = true},
                      Arrangement{.name = "ring", .ob = 3, .rotate = false},
                      Arrangement{.name = "ring_rotating", .ob = 3, .rotate = true}),
    [](const ::testing::TestParamInfo<Arrangement>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tovrik
