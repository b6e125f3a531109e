// The frame loop and the motion: edge contacts one by one, what each frame
// draws and presents, the pacing and the pumps, the rotation step and stopping.
//
// On a 640 x 480 screen with size 10 and dd 1 a centre may lie at x 11..628
// and y 11..468; xband = 42.6 and yband = 31.9333. Under scheme 0 with the
// frame and free circles an edge contact gives the band number as the colour,
// so nxt shows the seg that was computed.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

float DrawFor(int colour) {
  return (static_cast<float>(colour) + 0.5f) / 15.0f;
}

// One free circle on 640 x 480, prepared, with contacts reporting the band.
void PrepareOne(Rig& rig, int ramka = -1) {
  Form1& f = rig.form;
  f.kol = 1;
  f.size = 10;
  f.dd = 1;
  f.Color = 0;
  f.ramka = static_cast<std::int16_t>(ramka);
  f.Prepare();
}

void Place(Form1& f, int i, int x, int y, int vx, int vy) {
  f.z.x[i] = f.z.ox[i] = static_cast<std::int16_t>(x);
  f.z.y[i] = f.z.oy[i] = static_cast<std::int16_t>(y);
  f.z.vx[i] = static_cast<std::int16_t>(vx);
  f.z.vy[i] = static_cast<std::int16_t>(vy);
  f.z.sx[i] = f.z.sy[i] = 0;
}

TEST(EdgeContact, StepsRemaindersContactKindAndBand) {
  struct Case {
    const char* name;
    int ddx, ddy, x, y, vx, vy;
    int vx2, vy2, sx, sy, hit, nxt;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "inside: nothing changes", .ddx = 3, .ddy = 2, .x = 300, .y = 200, .vx = 3, .vy = -2,
       .vx2 = 3, .vy2 = -2, .sx = 0, .sy = 0, .hit = 0, .nxt = 13},
      {.name = "right cut scales y", .ddx = 4, .ddy = 4, .x = 626, .y = 200, .vx = 4, .vy = 4,
       .vx2 = 2, .vy2 = 2, .sx = -2, .sy = 2, .hit = 2, .nxt = 6},
      {.name = "left cut scales y, truncating", .ddx = 4, .ddy = 3, .x = 13, .y = 100, .vx = -4,
       .vy = -3, .vx2 = -2, .vy2 = -1, .sx = 2, .sy = -2, .hit = 2, .nxt = 11},
      {.name = "cut step 0 reverses with a full step", .ddx = 3, .ddy = 3, .x = 628, .y = 200,
       .vx = 3, .vy = 3, .vx2 = -3, .vy2 = 3, .sx = 0, .sy = 0, .hit = 2, .nxt = 6},
      {.name = "bottom cut scales x", .ddx = 3, .ddy = 4, .x = 300, .y = 466, .vx = -3, .vy = 4,
       .vx2 = -1, .vy2 = 2, .sx = -2, .sy = -2, .hit = 3, .nxt = 7},
      {.name = "top cut of 0 gives full steps on both axes", .ddx = 2, .ddy = 2, .x = 300, .y = 11,
       .vx = 2, .vy = -2, .vx2 = 2, .vy2 = 2, .sx = 0, .sy = 0, .hit = 3, .nxt = 7},
      // Speed 1: a plain reversal; the band comes from the position before the
      // step (y 95 is band 2, y 96 band 3; x 298 is band 6, x 299 band 7).
      {.name = "speed 1 right", .ddx = 1, .ddy = 1, .x = 628, .y = 95, .vx = 1, .vy = 1, .vx2 = -1,
       .vy2 = 1, .sx = 0, .sy = 0, .hit = 2, .nxt = 2},
      {.name = "speed 1 left", .ddx = 1, .ddy = 1, .x = 11, .y = 95, .vx = -1, .vy = 1, .vx2 = 1,
       .vy2 = 1, .sx = 0, .sy = 0, .hit = 2, .nxt = 12},
      {.name = "speed 1 bottom", .ddx = 1, .ddy = 1, .x = 298, .y = 468, .vx = 1, .vy = 1, .vx2 = 1,
       .vy2 = -1, .sx = 0, .sy = 0, .hit = 3, .nxt = 8},
      {.name = "speed 1 top", .ddx = 1, .ddy = 1, .x = 298, .y = 11, .vx = 1, .vy = -1, .vx2 = 1,
       .vy2 = 1, .sx = 0, .sy = 0, .hit = 3, .nxt = 6},
      {.name = "speed 1 corner: both reverse, the y contact comes last", .ddx = 1, .ddy = 1,
       .x = 628, .y = 11, .vx = 1, .vy = -1, .vx2 = -1, .vy2 = 1, .sx = 0, .sy = 0, .hit = 3,
       .nxt = 14},
      // Corners above speed 1: both axes cut without scaling; the larger cut
      // step decides (x on a tie). Here the x band is 0 and the y band 14.
      {.name = "corner, larger cut on x", .ddx = 4, .ddy = 4, .x = 625, .y = 13, .vx = 4, .vy = -4,
       .vx2 = 3, .vy2 = -2, .sx = -1, .sy = 2, .hit = 2, .nxt = 0},
      {.name = "corner, tie goes to x", .ddx = 4, .ddy = 4, .x = 626, .y = 13, .vx = 4, .vy = -4,
       .vx2 = 2, .vy2 = -2, .sx = -2, .sy = 2, .hit = 2, .nxt = 0},
      {.name = "corner, larger cut on y", .ddx = 4, .ddy = 4, .x = 627, .y = 14, .vx = 4, .vy = -4,
       .vx2 = 1, .vy2 = -3, .sx = -3, .sy = 1, .hit = 3, .nxt = 14},
      // A centre beyond its limit: the cut is a full step back, and a second
      // call with 14 - nxt follows the band 14.
      {.name = "corner with a full cut step", .ddx = 4, .ddy = 4, .x = 632, .y = 13, .vx = 4,
       .vy = -4, .vx2 = -4, .vy2 = -2, .sx = -8, .sy = 2, .hit = 2, .nxt = 0},
      // Mixed speeds: a single-axis cut scales the other step, truncating, and
      // a cut step of 0 reverses with the full step. At (3,1) on the right the
      // y step scales to 0 and reverses to +1; at (1,4) on the bottom the cut
      // is 2 of 4, so x scales to 0 and reverses to +1.
      {.name = "(3,1) right cut", .ddx = 3, .ddy = 1, .x = 627, .y = 200, .vx = 3, .vy = 1,
       .vx2 = 1, .vy2 = 1, .sx = -2, .sy = 0, .hit = 2, .nxt = 6},
      {.name = "(1,4) bottom cut", .ddx = 1, .ddy = 4, .x = 300, .y = 466, .vx = 1, .vy = 4,
       .vx2 = 1, .vy2 = 2, .sx = 0, .sy = -2, .hit = 3, .nxt = 7},
      // Mixed-speed corners are corners: both axes cut, as soon as either
      // speed exceeds 1. At (3,1) the y cut is 0, so y reverses at once and
      // the centre stays within y 468; x (cut 1) decides, band of y 468 = 14.
      {.name = "(3,1) corner stays within the bottom limit", .ddx = 3, .ddy = 1, .x = 627, .y = 468,
       .vx = 3, .vy = 1, .vx2 = 1, .vy2 = -1, .sx = -2, .sy = 0, .hit = 2, .nxt = 14},
      // x cut 0 reverses, y cut -2 of -4 decides: band of x 11 = 0 on the top.
      {.name = "(1,4) corner", .ddx = 1, .ddy = 4, .x = 11, .y = 13, .vx = -1, .vy = -4, .vx2 = 1,
       .vy2 = -2, .sx = 0, .sy = 2, .hit = 3, .nxt = 0},
      // x cut -3 of -5 decides over y cut 1 of 2: band 15 - 468 / yband = 0.
      {.name = "(5,2) corner", .ddx = 5, .ddy = 2, .x = 14, .y = 467, .vx = -5, .vy = 2, .vx2 = -3,
       .vy2 = 1, .sx = 2, .sy = -1, .hit = 2, .nxt = 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    Rig rig(640, 480);
    PrepareOne(rig);
    Form1& f = rig.form;
    f.ddx = static_cast<std::uint8_t>(c.ddx);
    f.ddy = static_cast<std::uint8_t>(c.ddy);
    Place(f, 1, c.x, c.y, c.vx, c.vy);
    f.m.cur[1] = f.m.nxt[1] = 13;
    f.m.hit = 0;
    f.EdgeContact(1);
    EXPECT_EQ(f.z.vx[1], c.vx2) << c.name;
    EXPECT_EQ(f.z.vy[1], c.vy2) << c.name;
    EXPECT_EQ(f.z.sx[1], c.sx) << c.name;
    EXPECT_EQ(f.z.sy[1], c.sy) << c.name;
    EXPECT_EQ(f.m.hit, c.hit) << c.name;
    EXPECT_EQ(f.m.nxt[1], c.nxt) << c.name;
  }
}

// Scheme 0 without the frame gives every contact a fresh random colour, so the
// draws count the colour calls and the last draw is the colour kept.
TEST(EdgeContact, OneColourCallPerContactAndTwoAtASpeedOneCorner) {
  struct Case {
    const char* name;
    int ddx, ddy, x, y, vx, vy;
    std::size_t calls;
    int hit;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "speed 1 corner", .ddx = 1, .ddy = 1, .x = 628, .y = 11, .vx = 1, .vy = -1,
       .calls = 2, .hit = 3},
      {.name = "speed 1 left edge only", .ddx = 1, .ddy = 1, .x = 11, .y = 200, .vx = -1, .vy = 1,
       .calls = 1, .hit = 2},
      {.name = "speed 1 bottom edge only", .ddx = 1, .ddy = 1, .x = 300, .y = 468, .vx = 1, .vy = 1,
       .calls = 1, .hit = 3},
      {.name = "corner above speed 1", .ddx = 4, .ddy = 4, .x = 626, .y = 13, .vx = 4, .vy = -4,
       .calls = 1, .hit = 2},
      {.name = "corner with a full cut step", .ddx = 4, .ddy = 4, .x = 632, .y = 13, .vx = 4,
       .vy = -4, .calls = 2, .hit = 2},
      {.name = "no contact", .ddx = 1, .ddy = 1, .x = 300, .y = 200, .vx = 1, .vy = 1, .calls = 0,
       .hit = 0},
      // A corner with one speed above 1 is one contact, not an edge at speed 1
      // followed by a cut on the other axis.
      {.name = "(1,4) corner", .ddx = 1, .ddy = 4, .x = 11, .y = 13, .vx = -1, .vy = -4, .calls = 1,
       .hit = 3},
      {.name = "(3,1) corner", .ddx = 3, .ddy = 1, .x = 627, .y = 468, .vx = 3, .vy = 1, .calls = 1,
       .hit = 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto chance = std::make_unique<ScriptedChance>();
    ScriptedChance& draws = *chance;
    Rig rig(640, 480, std::move(chance));
    PrepareOne(rig, 0);
    Form1& f = rig.form;
    f.ddx = static_cast<std::uint8_t>(c.ddx);
    f.ddy = static_cast<std::uint8_t>(c.ddy);
    Place(f, 1, c.x, c.y, c.vx, c.vy);
    f.m.nxt[1] = 13;
    f.m.hit = 0;
    draws.script({DrawFor(4), DrawFor(11), DrawFor(2)});
    f.EdgeContact(1);
    EXPECT_EQ(draws.made(), c.calls) << c.name;
    EXPECT_EQ(f.m.hit, c.hit) << c.name;
    const int kept[] = {13, 4, 11};
    EXPECT_EQ(f.m.nxt[1], kept[c.calls]) << c.name;
  }
}

// The head of a line under scheme 0 with the frame stores each band it meets
// in its present slot and moves to the other slot, so the two slots keep the
// two calls of a speed-1 corner apart: first the right edge (hit 2, band of
// y 468 = 14), then the bottom edge (hit 3, band 15 - 628 / 42.6 = 0).
TEST(EdgeContact, SpeedOneCornerCallsForTheSideEdgeFirstThenTheBottom) {
  Rig rig(640, 480);
  PrepareOne(rig);
  Form1& f = rig.form;
  f.ob = 1;
  f.lw = 1;
  f.ddx = f.ddy = 1;
  Place(f, 1, 628, 468, 1, 1);
  f.m.slot[1] = 5;
  f.m.cols[5] = f.m.cols[6] = 7;
  f.EdgeContact(1);
  EXPECT_EQ(f.m.cols[5], 14);
  EXPECT_EQ(f.m.cols[6], 0);
  EXPECT_EQ(f.m.slot[1], 5);
  EXPECT_EQ(f.m.hit, 3);
  EXPECT_EQ(f.m.nxt[1], 0);
}

// The screen as it must be between frames: the background the loop started on
// with every circle XOR-drawn once, image cur(n) at (ox(n), oy(n)).
PixelImage Expected(const Form1& f, const PixelImage& background) {
  PixelImage image = background;
  for (int i = 1; i <= f.kol; ++i)
    image.xorCopy(f.Picture1[f.m.cur[i]], f.z.ox[i] - f.size, f.z.oy[i] - f.size);
  return image;
}

Rect Box(const Form1& f, int x, int y) {
  return {x - f.size, y - f.size, 2 * f.size + 1, 2 * f.size + 1};
}

TEST(FrameLoop, FirstFrameDrawsWithoutErasingAndPresentsOnlyTheCircles) {
  Rig rig(320, 200);
  Form1& f = rig.form;
  f.kol = 3;
  const int starts[3][2] = {{50, 50}, {150, 100}, {250, 150}};
  std::vector<std::vector<Rect>> presented;
  PixelImage background, afterFirst;
  rig.run(2, [&](long n) {
    if (n == 0) {
      for (int i = 1; i <= 3; ++i) Place(f, i, starts[i - 1][0], starts[i - 1][1], 1, 1);
      background = rig.surface.pixels();
      return;
    }
    presented.push_back(rig.surface.lastPresented());
    if (n == 1) afterFirst = rig.surface.pixels();
  });
  PixelImage want = background;
  for (int i = 1; i <= 3; ++i)
    want.xorCopy(f.Picture1[f.m.cur[i]], starts[i - 1][0] - 10, starts[i - 1][1] - 10);
  EXPECT_EQ(afterFirst, want);
  ASSERT_EQ(presented.size(), 2u);
  std::vector<Rect> first, second;
  for (int i = 0; i < 3; ++i) {
    const int x = starts[i][0], y = starts[i][1];
    first.push_back(Box(f, x, y));
    second.push_back(Box(f, x, y));
    second.push_back(Box(f, x + 1, y + 1));
  }
  EXPECT_EQ(presented[0], first);
  EXPECT_EQ(presented[1], second);
}

// Over many bounces each circle stays inside its limits and the screen always
// holds each circle exactly once, so no erase is missed or doubled.
TEST(FrameLoop, EveryCircleStaysInsideAndIsOnTheScreenOnce) {
  struct Case {
    const char* name;
    std::uint8_t kol, ddx, ddy, size, dd;
    std::int16_t fill, fw, rotate;
    std::uint8_t Color;
    std::int16_t ramka, dgt;
    std::uint8_t ob;  // for ob 1, lk lines of lw1 circles (kol follows from them)
    std::int16_t lw1;
    std::uint8_t lk;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "first-run set", .kol = 20, .ddx = 1, .ddy = 1, .size = 10, .dd = 1, .fill = -1,
       .fw = 1, .rotate = 0, .Color = 1, .ramka = 0, .dgt = 110, .ob = 0, .lw1 = 0, .lk = 0},
      {.name = "fast and uneven, frame of width 5", .kol = 12, .ddx = 7, .ddy = 3, .size = 6,
       .dd = 3, .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 0,
       .lw1 = 0, .lk = 0},
      {.name = "rotating rings", .kol = 9, .ddx = 4, .ddy = 9, .size = 12, .dd = 2, .fill = 0,
       .fw = 3, .rotate = -1, .Color = 0, .ramka = 0, .dgt = 20, .ob = 0, .lw1 = 0, .lk = 0},
      {.name = "speed 10 small circles", .kol = 30, .ddx = 10, .ddy = 10, .size = 1, .dd = 1,
       .fill = 0, .fw = 1, .rotate = 0, .Color = 1, .ramka = 0, .dgt = 110, .ob = 0, .lw1 = 0,
       .lk = 0},
      // One speed 1, the other faster: corners cut both axes all the same.
      {.name = "free circles at speeds 3,1", .kol = 40, .ddx = 3, .ddy = 1, .size = 4, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 0, .lw1 = 0,
       .lk = 0},
      {.name = "free circles at speeds 1,4", .kol = 40, .ddx = 1, .ddy = 4, .size = 4, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 0, .lw1 = 0,
       .lk = 0},
      {.name = "free circles at speeds 5,2", .kol = 40, .ddx = 5, .ddy = 2, .size = 4, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 0, .lw1 = 0,
       .lk = 0},
      {.name = "two lines at speeds 3,1", .kol = 0, .ddx = 3, .ddy = 1, .size = 3, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 1, .lw1 = 4,
       .lk = 2},
      {.name = "two lines at speeds 1,4", .kol = 0, .ddx = 1, .ddy = 4, .size = 3, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 1, .lw1 = 4,
       .lk = 2},
      {.name = "two lines at speeds 5,2", .kol = 0, .ddx = 5, .ddy = 2, .size = 3, .dd = 1,
       .fill = -1, .fw = 1, .rotate = 0, .Color = 0, .ramka = -1, .dgt = 110, .ob = 1, .lw1 = 4,
       .lk = 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    Rig rig(160, 120);
    Form1& f = rig.form;
    f.kol = c.kol;
    f.ddx = c.ddx;
    f.ddy = c.ddy;
    f.size = c.size;
    f.dd = c.dd;
    f.fill = c.fill;
    f.fw = c.fw;
    f.rotate = c.rotate;
    f.Color = c.Color;
    f.ramka = c.ramka;
    f.dgt = c.dgt;
    if (c.ob != 0) {
      f.ob = c.ob;
      f.lw1 = c.lw1;
      f.lk = c.lk;
    }
    PixelImage background;
    int wrongScreens = 0, outside = 0;
    rig.run(800, [&](long n) {
      if (n == 0) {
        background = rig.surface.pixels();
        return;
      }
      if (rig.surface.pixels() != Expected(f, background)) ++wrongScreens;
      const int L = f.size + f.dd;
      for (int i = 1; i <= f.kol; ++i) {
        const bool inX = f.z.x[i] >= L && f.z.x[i] <= f.m.xmax - L;
        const bool inY = f.z.y[i] >= L && f.z.y[i] <= f.m.ymax - L;
        if (!inX || !inY) ++outside;
      }
    });
    EXPECT_EQ(wrongScreens, 0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

TEST(FrameLoop, FirstRunSetMovesTwentyDiscsOfOneColour) {
  Rig rig(640, 480);
  rig.run(50);
  const Form1& f = rig.form;
  ASSERT_EQ(f.kol, 20);
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(f.m.cur[i], f.cf1) << i;
    EXPECT_EQ(std::abs(f.z.vx[i]), 1) << i;
    EXPECT_EQ(std::abs(f.z.vy[i]), 1) << i;
  }
}

TEST(FrameLoop, CutStepOfZeroReversesAtOnceAndShowsNoContactImage) {
  Rig rig(640, 480);
  Form1& f = rig.form;
  f.kol = 1;
  f.ddx = f.ddy = 3;
  f.Color = 0;
  f.ramka = -1;
  std::vector<Rect> second;
  rig.run(2, [&](long n) {
    if (n == 0) {
      Place(f, 1, 628, 200, 3, 3);  // already touching the right limit
      f.m.cur[1] = f.m.nxt[1] = 5;
    }
    if (n == 1) {
      EXPECT_EQ(f.z.vx[1], -3);
      EXPECT_EQ(f.z.vy[1], 3);
      EXPECT_EQ(f.z.sx[1], 0);
      EXPECT_EQ(f.z.sy[1], 0);
      EXPECT_EQ(f.z.x[1], 625);
      EXPECT_EQ(f.m.cur[1], 5);
      EXPECT_EQ(f.m.nxt[1], 6);  // band of y 200 on the right edge
    }
    if (n == 2) second = rig.surface.lastPresented();
  });
  // Erase at the edge, draw at the next place: the new colour with the first full step.
  EXPECT_EQ(second, (std::vector<Rect>{Box(f, 628, 200), Box(f, 625, 203)}));
  EXPECT_EQ(f.m.cur[1], 6);
}

TEST(FrameLoop, CutStepShowsTheContactThenTheRemainderInTheNewColour) {
  Rig rig(640, 480);
  Form1& f = rig.form;
  f.kol = 1;
  f.ddx = f.ddy = 4;
  f.Color = 0;
  f.ramka = -1;
  PixelImage background, screen;
  std::vector<Rect> second;
  int curAfterCut = -1;
  rig.run(2, [&](long n) {
    if (n == 0) {
      Place(f, 1, 626, 200, 4, 4);
      f.m.cur[1] = f.m.nxt[1] = 5;
      background = rig.surface.pixels();
    }
    if (n == 1) curAfterCut = f.m.cur[1];
    if (n == 2) {
      second = rig.surface.lastPresented();
      screen = rig.surface.pixels();
    }
  });
  EXPECT_EQ(curAfterCut, 5);
  // Erase, the contact at the limit (628, 202), its removal, and the circle
  // moved on by the mirrored remainder to (626, 204) in the band's colour 6.
  EXPECT_EQ(second, (std::vector<Rect>{Box(f, 626, 200), Box(f, 628, 202), Box(f, 628, 202),
                                       Box(f, 626, 204)}));
  PixelImage want = background;
  want.xorCopy(f.Picture1[6], 616, 194);
  EXPECT_EQ(screen, want);
  EXPECT_EQ(f.m.cur[1], 6);
  EXPECT_EQ(f.z.vx[1], -4);
  EXPECT_EQ(f.z.vy[1], 4);
}

TEST(FrameLoop, FullStepsTakeTheNextColourBeforeDrawing) {
  Rig rig(640, 480);
  Form1& f = rig.form;
  f.kol = 1;
  f.Color = 1;
  PixelImage background, screen;
  rig.run(1, [&](long n) {
    if (n == 0) {
      Place(f, 1, 300, 200, 1, 1);
      f.m.cur[1] = 5;
      f.m.nxt[1] = 9;
      background = rig.surface.pixels();
    } else {
      screen = rig.surface.pixels();
    }
  });
  PixelImage want = background;
  want.xorCopy(f.Picture1[9], 290, 190);
  EXPECT_EQ(screen, want);
}

// Each frame waits in the event loop until 10 ms after its start, sleeping
// rather than spinning, and timers that fall due meanwhile tick on time
// without stretching the frame.
TEST(FrameLoop, FramesLastTenMillisecondsAndTimersTickOnTimeMeanwhile) {
  for (int period : {0, 3, 7}) {
    Rig rig(320, 200);
    std::vector<std::uint32_t> ticks;
    std::unique_ptr<Timer> timer;
    if (period > 0) {
      timer = rig.time.createTimer([&] { ticks.push_back(rig.time.millis()); });
      timer->setInterval(period);
    }
    std::vector<std::uint32_t> times;
    rig.run(30, [&](long) { times.push_back(rig.time.millis()); });
    for (std::size_t n = 1; n < times.size(); ++n)
      EXPECT_EQ(times[n] - times[n - 1], 10u) << "period " << period << " frame " << n;
    const std::uint32_t end = times.back();
    ASSERT_EQ(ticks.size(), period > 0 ? end / static_cast<std::uint32_t>(period) : 0u)
        << "period " << period;
    for (std::size_t k = 0; k < ticks.size(); ++k)
      EXPECT_EQ(ticks[k], (k + 1) * static_cast<std::uint32_t>(period)) << "period " << period;
    EXPECT_EQ(rig.surface.presents(), 31)
        << "period " << period;  // once before the loop, once per frame
  }
}

// Rotating circles advance one image at most once per dgt ms; with dgt below
// the frame time, once per frame. Also across a wrap of the millisecond counter.
TEST(FrameLoop, RotationStepsAtMostOncePerInterval) {
  struct Case {
    int dgt;
    std::uint32_t startTime;
    int framesPerStep;
  };
  const Case cases[] = {
      {.dgt = 35, .startTime = 0, .framesPerStep = 4},
      {.dgt = 10, .startTime = 0, .framesPerStep = 1},
      {.dgt = 5, .startTime = 0, .framesPerStep = 1},
      {.dgt = 100, .startTime = 0, .framesPerStep = 10},
      {.dgt = 35, .startTime = std::numeric_limits<std::uint32_t>::max() - 95, .framesPerStep = 4}};
  for (const Case& c : cases) {
    Rig rig(640, 480);
    Form1& f = rig.form;
    f.kol = 1;
    f.rotate = -1;
    f.dgt = static_cast<std::int16_t>(c.dgt);
    rig.time.advance(c.startTime);
    std::vector<long> stepFrames;
    int previous = -1;
    bool inOrder = true;
    rig.run(120, [&](long n) {
      if (n == 0) Place(f, 1, 320, 240, 1, 1);  // no edge within the run
      if (previous >= 0 && f.m.nxt[1] != previous) {
        stepFrames.push_back(n);
        inOrder = inOrder && f.m.nxt[1] == (previous + 1) % 15;
      }
      previous = f.m.nxt[1];
    });
    EXPECT_TRUE(inOrder) << "dgt " << c.dgt;
    ASSERT_EQ(stepFrames.size(), static_cast<std::size_t>(120 / c.framesPerStep))
        << "dgt " << c.dgt;
    for (std::size_t k = 1; k < stepFrames.size(); ++k)
      EXPECT_EQ(stepFrames[k] - stepFrames[k - 1], c.framesPerStep) << "dgt " << c.dgt;
  }
}

TEST(FrameLoop, KeyPressStopsWithinOneFrameWithTheCursorVisible) {
  Rig rig(320, 200);
  Form1& f = rig.form;
  long last = 0;
  bool hiddenWhileRunning = false;
  f.onFrame = [&](long n) {
    last = n;
    if (n == 2) hiddenWhileRunning = !rig.surface.cursorVisible();
    if (n == 3) rig.time.post([&] { rig.surface.clickOrKey(); });
    if (n > 20) f.Stop();  // a safety net: the test fails on `last` then
  };
  f.zGo();
  EXPECT_TRUE(hiddenWhileRunning);
  EXPECT_EQ(last, 4);
  EXPECT_TRUE(rig.surface.cursorVisible());
  EXPECT_EQ(rig.ends, 1);
  EXPECT_EQ(f.m.quit, -1);
}

TEST(FrameLoop, TwoHundredCirclesUseEntriesOneToTwoHundredOnly) {
  Rig rig(1920, 1080);
  Form1& f = rig.form;
  f.kol = 200;
  f.size = 5;
  f.ddx = 10;
  f.ddy = 9;
  f.Color = 0;
  f.ramka = -1;
  rig.run(300);
  const RunState& z = f.z;
  EXPECT_EQ(z.x[0] | z.y[0] | z.ox[0] | z.oy[0] | z.vx[0] | z.vy[0] | z.sx[0] | z.sy[0], 0);
  EXPECT_EQ(f.m.cur[0] | f.m.nxt[0], 0);
  for (int i = 1; i <= 200; ++i) {
    EXPECT_NE(z.vx[i], 0) << i;
    EXPECT_GT(z.x[i], 0) << i;
  }
}

}  // namespace
}  // namespace tovrik
