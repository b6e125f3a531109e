// The frame's pixels, the one-colour frame of scheme 3, and the colours that
// edge contacts give through the two colour slots of a line.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

float DrawFor(int k) {
  return (static_cast<float>(k) + 0.5f) / 15.0f;
}

// A shown surface of width x height with the band sizes the preparation computes.
void ShowSurface(Rig& rig, int width, int height) {
  rig.surface.showFullScreen();
  Form1& f = rig.form;
  f.m.xmax = width - 1;
  f.m.ymax = height - 1;
  f.z.xband = static_cast<float>(f.m.xmax / 15.0);
  f.z.yband = static_cast<float>(f.m.ymax / 15.0);
}

// On 151 x 76 pixels the bands are exactly 10 pixels across and 5 down:
// band k of the top edge is columns 10k..10k+9 (band 14 runs to 150), band k of
// the right edge rows 5k..5k+4 (band 14 to 75).
TEST(Frame, BandsCoverDdPixelsInsideEachEdgeInTheirColourOrder) {
  for (int dd : {1, 2, 3}) {
    for (int scheme : {0, 7, 8, 9, 10}) {
      SCOPED_TRACE("dd " + std::to_string(dd) + " scheme " + std::to_string(scheme));
      Rig rig(151, 76);
      ShowSurface(rig, 151, 76);
      Form1& f = rig.form;
      f.ramka = -1;
      f.Color = static_cast<std::uint8_t>(scheme);
      f.dd = static_cast<std::uint8_t>(dd);
      f.DrawFrame();
      const PixelImage& px = rig.surface.pixels();
      const int xmax = 150, ymax = 75;
      auto across = [](int x) { return std::min(x / 10, 14); };
      auto down = [](int y) { return std::min(y / 5, 14); };
      // Away from the corner squares, every pixel of the dd outermost rows and
      // columns shows its band's palette colour; the next pixel inwards is black.
      for (int d = 0; d <= dd; ++d) {
        const bool inFrame = d < dd;
        for (int x = dd; x <= xmax - dd; ++x) {
          ASSERT_EQ(px.at(x, d), inFrame ? kPalette[across(x) + 1] : kBlack) << x << "," << d;
          ASSERT_EQ(px.at(x, ymax - d), inFrame ? kPalette[15 - across(x)] : kBlack) << x;
        }
        for (int y = dd; y <= ymax - dd; ++y) {
          ASSERT_EQ(px.at(xmax - d, y), inFrame ? kPalette[down(y) + 1] : kBlack) << y;
          ASSERT_EQ(px.at(d, y), inFrame ? kPalette[15 - down(y)] : kBlack) << y;
        }
      }
      // The corner squares are covered too.
      for (int a = 0; a < dd; ++a)
        for (int b = 0; b < dd; ++b)
          for (auto [x, y] : {std::pair{a, b}, {xmax - a, b}, {a, ymax - b}, {xmax - a, ymax - b}})
            EXPECT_NE(px.at(x, y), kBlack) << x << "," << y;
      // Nothing inside the frame.
      for (int y = dd; y <= ymax - dd; ++y)
        for (int x = dd; x <= xmax - dd; ++x) ASSERT_EQ(px.at(x, y), kBlack) << x << "," << y;
    }
  }
}

int NearestEven(float v) {
  return static_cast<int>(std::nearbyint(v));
}

// Run lengths of a row or column of pixels.
std::vector<std::pair<Pixel, int>> Runs(const PixelImage& px, int x, int y, int dx, int dy,
                                        int count) {
  std::vector<std::pair<Pixel, int>> runs;
  for (int k = 0; k < count; ++k, x += dx, y += dy) {
    const Pixel p = px.at(x, y);
    if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
    ++runs.back().second;
  }
  return runs;
}

// On a screen whose size is no multiple of 15 every edge still shows exactly
// 15 bands in palette order, each starting where its band starts.
TEST(Frame, FifteenBandsPerEdgeOnUnevenScreens) {
  struct Screen {
    int w, h;
  };
  for (Screen s :
       {Screen{.w = 640, .h = 480}, Screen{.w = 1366, .h = 768}, Screen{.w = 100, .h = 61}}) {
    for (int dd : {1, 3}) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " dd " + std::to_string(dd));
      Rig rig(s.w, s.h);
      ShowSurface(rig, s.w, s.h);
      Form1& f = rig.form;
      f.ramka = -1;
      f.Color = 0;
      f.dd = static_cast<std::uint8_t>(dd);
      f.DrawFrame();
      const PixelImage& px = rig.surface.pixels();
      const int xmax = s.w - 1, ymax = s.h - 1, in = dd - 1;
      // From the corner square inwards to the other corner square.
      const auto top = Runs(px, dd, in, 1, 0, xmax - 2 * dd + 1);
      const auto right = Runs(px, xmax - in, dd, 0, 1, ymax - 2 * dd + 1);
      const auto bottom = Runs(px, dd, ymax - in, 1, 0, xmax - 2 * dd + 1);
      const auto left = Runs(px, in, dd, 0, 1, ymax - 2 * dd + 1);
      ASSERT_EQ(top.size(), 15u);
      ASSERT_EQ(right.size(), 15u);
      ASSERT_EQ(bottom.size(), 15u);
      ASSERT_EQ(left.size(), 15u);
      int x = dd, y = dd;
      for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(top[k].first, kPalette[k + 1]);
        EXPECT_EQ(right[k].first, kPalette[k + 1]);
        EXPECT_EQ(bottom[k].first, kPalette[15 - k]);
        EXPECT_EQ(left[k].first, kPalette[15 - k]);
        // Band k starts at the pixel nearest to k band widths (ties to even).
        if (k > 0) {
          EXPECT_EQ(x, NearestEven(static_cast<float>(k) * f.z.xband)) << k;
          EXPECT_EQ(y, NearestEven(static_cast<float>(k) * f.z.yband)) << k;
        }
        EXPECT_EQ(bottom[k].second, top[k].second);
        EXPECT_EQ(left[k].second, right[k].second);
        x += top[k].second;
        y += right[k].second;
      }
    }
  }
}

TEST(Frame, NothingIsDrawnWithoutTheFrameOrForOtherSchemes) {
  struct Case {
    int ramka, scheme;
  };
  for (Case c : {Case{.ramka = 0, .scheme = 0}, Case{.ramka = 0, .scheme = 3},
                 Case{.ramka = 0, .scheme = 7}, Case{.ramka = -1, .scheme = 1},
                 Case{.ramka = -1, .scheme = 5}, Case{.ramka = -1, .scheme = 16}}) {
    SCOPED_TRACE(std::to_string(c.ramka) + " " + std::to_string(c.scheme));
    Rig rig(151, 76);
    ShowSurface(rig, 151, 76);
    rig.form.ramka = static_cast<std::int16_t>(c.ramka);
    rig.form.Color = static_cast<std::uint8_t>(c.scheme);
    rig.form.dd = 2;
    rig.form.DrawFrame();
    EXPECT_EQ(rig.surface.pixels(), PixelImage(151, 76));
  }
}

// The one-colour frame of scheme 3 covers dd pixels inside each edge in
// palette colour ccol + 1.
void ExpectOneColourFrame(const PixelImage& px, int dd, Pixel colour) {
  const int xmax = px.width() - 1, ymax = px.height() - 1;
  for (int y = 0; y <= ymax; ++y)
    for (int x = 0; x <= xmax; ++x) {
      const bool inFrame = x < dd || y < dd || x > xmax - dd || y > ymax - dd;
      ASSERT_EQ(px.at(x, y), inFrame ? colour : kBlack) << x << "," << y;
    }
}

TEST(Frame, SchemeThreeFrameTakesTheNewColourAtOnceOnATick) {
  for (int dd : {1, 2, 3}) {
    SCOPED_TRACE(dd);
    Rig rig(120, 90, std::make_unique<ScriptedChance>(std::vector<float>{DrawFor(11)}));
    ShowSurface(rig, 120, 90);
    Form1& f = rig.form;
    f.ramka = -1;
    f.Color = 3;
    f.dd = static_cast<std::uint8_t>(dd);
    f.kol = 2;
    f.m.ccol = 4;
    f.m.cur = f.m.nxt = CircleBytes{0, 4, 4};
    f.DrawFrame();
    ExpectOneColourFrame(rig.surface.pixels(), dd, kPalette[5]);

    f.Timer1_Timer();
    EXPECT_EQ(f.m.ccol, 11);
    ExpectOneColourFrame(rig.surface.pixels(), dd, kPalette[12]);
    // The circles keep their colour until they touch an edge ...
    EXPECT_EQ(f.m.cur[1], 4);
    EXPECT_EQ(f.m.nxt[2], 4);
    // ... and then take the frame's present colour.
    std::int16_t seg = 3;
    f.m.hit = 2;
    EXPECT_EQ(f.HitColor(seg, 1), 11);
  }
}

TEST(Conv, TogglesBetweenTheTwoSlotsOfALine) {
  Rig rig;
  const std::pair<int, int> table[] = {{5, 6}, {6, 5}, {7, 8}, {8, 7}};
  for (auto [s, other] : table) EXPECT_EQ(rig.form.Conv(static_cast<std::uint8_t>(s)), other);
}

// A line of 4 under scheme 0 with the frame (slots 5, then 7 for the second line).
struct LineRig {
  explicit LineRig(int lk = 1) : rig(640, 480, std::make_unique<ScriptedChance>()) {
    Form1& f = rig.form;
    f.Color = 0, f.ramka = -1, f.rotate = 0, f.ob = 1;
    f.lw = 4, f.lk = static_cast<std::uint8_t>(lk), f.kol = static_cast<std::uint8_t>(4 * lk);
    for (int i = 1; i <= f.kol; ++i) f.m.slot[i] = i <= 4 ? 5 : 7;
    for (int s = 5; s <= 8; ++s) f.m.cols[s] = 0;
  }
  // Circle i touches an edge in band seg; returns the colour it takes.
  int touch(int i, int seg, int hit = 2) {
    std::int16_t s = static_cast<std::int16_t>(seg);
    rig.form.m.hit = static_cast<std::uint8_t>(hit);
    return rig.form.HitColor(s, static_cast<std::uint8_t>(i));
  }
  Rig rig;
};

TEST(Slots, FollowingCirclesTakeTheHeadsBandColourInTheSameBounce) {
  LineRig l;
  // A diagonal line meets the right edge at a different band for every circle.
  EXPECT_EQ(l.touch(1, 9), 9);
  EXPECT_EQ(l.touch(2, 8), 9);
  EXPECT_EQ(l.touch(3, 7), 9);
  EXPECT_EQ(l.touch(4, 6), 9);
  // The next bounce, at the top: the head's new band passes along again.
  EXPECT_EQ(l.touch(1, 2, 3), 2);
  EXPECT_EQ(l.touch(2, 3, 3), 2);
  EXPECT_EQ(l.touch(3, 4, 3), 2);
  EXPECT_EQ(l.touch(4, 5, 3), 2);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(l.rig.form.m.slot[i], 5);
}

TEST(Slots, SecondEdgeBeforeTheTailFinishesUsesTheOtherSlot) {
  LineRig l;
  EXPECT_EQ(l.touch(1, 14), 14);  // right edge, lower band: first slot
  EXPECT_EQ(l.touch(2, 13), 14);
  EXPECT_EQ(l.touch(1, 1, 3), 1);  // the head reaches the top: second slot
  EXPECT_EQ(l.touch(3, 12), 14);   // circles behind: the first colour at the first edge ...
  EXPECT_EQ(l.touch(2, 2, 3), 1);  // ... and the second at the second edge
  EXPECT_EQ(l.touch(4, 11), 14);
  EXPECT_EQ(l.touch(3, 3, 3), 1);
  EXPECT_EQ(l.touch(4, 4, 3), 1);
  EXPECT_EQ(l.rig.form.m.cols[5], 14);
  EXPECT_EQ(l.rig.form.m.cols[6], 1);
}

TEST(Slots, TwoLinesKeepTheirOwnSlots) {
  LineRig l(2);
  EXPECT_EQ(l.touch(1, 3), 3);
  EXPECT_EQ(l.touch(5, 10), 10);
  EXPECT_EQ(l.touch(2, 4), 3);
  EXPECT_EQ(l.touch(6, 4), 10);
  EXPECT_EQ(l.rig.form.m.slot[2], 6);
  EXPECT_EQ(l.rig.form.m.slot[6], 8);
  EXPECT_EQ(l.rig.form.m.cols[7], 10);
}

// Two calls in one step (a corner at speed 1) toggle the slot twice.
TEST(Slots, TwoContactsInOneStepToggleTwice) {
  LineRig l;
  l.touch(1, 14, 2);
  l.touch(1, 0, 3);
  EXPECT_EQ(l.rig.form.m.slot[1], 5);
  EXPECT_EQ(l.touch(2, 7, 2), 14);
  EXPECT_EQ(l.touch(2, 7, 3), 0);
}

// In a line of two circles circle 2 is an end and the second circle at once;
// the later rule wins.
TEST(HitColor, TwoCircleLineUnderSchemeSevenLeadsWithCircleTwo) {
  Rig rig(640, 480, std::make_unique<ScriptedChance>());
  Form1& f = rig.form;
  f.Color = 7, f.ramka = -1, f.ob = 1, f.lw = 2, f.lk = 2, f.kol = 4;
  f.m.slot = CircleBytes{0, 5, 5, 7, 7};
  f.m.cols[3] = 3, f.m.cols[4] = 4;
  std::int16_t seg = 9;
  f.m.hit = 2;
  EXPECT_EQ(f.HitColor(seg, 1), 3);
  EXPECT_EQ(f.HitColor(seg, 2), 9);
  EXPECT_EQ(f.HitColor(seg, 3), 4);
  EXPECT_EQ(f.HitColor(seg, 4), 9);
  EXPECT_EQ(f.m.slot[1], 5);  // the ends keeping c3 / c4 leave their slot alone
  EXPECT_EQ(f.m.slot[2], 6);
  EXPECT_EQ(f.m.cols[5], 9);
}

// Rotating circles keep their colour at every contact, frame or not, and the
// slots do not move.
TEST(HitColor, UnderRotationAContactKeepsTheColour) {
  for (int ob = 0; ob <= 3; ++ob) {
    for (int ramka : {0, -1}) {
      LineRig l;
      Form1& f = l.rig.form;
      f.ob = static_cast<std::uint8_t>(ob);
      f.ramka = static_cast<std::int16_t>(ramka);
      f.rotate = -1;
      for (int i = 1; i <= 4; ++i) f.m.cur[i] = static_cast<std::uint8_t>(i + 6);
      for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(l.touch(i, 2, 2), i + 6);
        EXPECT_EQ(l.touch(i, 12, 3), i + 6);
      }
      EXPECT_EQ(static_cast<ScriptedChance&>(*l.rig.chance).made(), 0u);
      for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.m.slot[i], 5);
    }
  }
}

}  // namespace
}  // namespace tovrik
