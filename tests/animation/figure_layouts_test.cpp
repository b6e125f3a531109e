// The line, square and ring layout bodies, called directly for circles 1..kol
// on a Form1 whose screen size, pi and figure parameters are set by hand, with
// scripted draws.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "animation/form1.h"
#include "platform/chance.h"
#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

constexpr float kJustBelowOne = 0.99999994f;  // the largest float below 1

struct Point {
  int x, y;
  friend bool operator==(const Point&, const Point&) = default;
  friend void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
};

std::string Show(const std::vector<Point>& ps) {
  std::string s;
  for (const auto& p : ps) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Line extent, square diagonal and ring diameter as the dialog's fit test
// computes them.
int LineExtent(int n, int size, int gap) {
  return static_cast<int>(std::floor((n / std::sqrt(2.0) + 1) * (2 * size + 1))) +
         (n - 1) * (gap + 1);
}
int SquareDiagonal(int n, int size, int gap) {
  return static_cast<int>(std::nearbyint((n * (2 * size + 1) + (n - 1) * gap) * std::sqrt(2.0)));
}
int RingDiameter(int size, int r) {
  return 2 * size + 2 * r;
}

class FigureLayout : public ::testing::Test {
 protected:
  FigureLayout() : rig(64, 64, std::make_unique<ScriptedChance>()) {
    f.m.pi = static_cast<float>(4.0 * std::atan(1.0));
    Screen(1024, 768);
  }

  void Screen(int width, int height) {
    f.m.xmax = width - 1;
    f.m.ymax = height - 1;
  }

  // Sets lw and kol as the set-up does and runs the arrangement's body for
  // every circle with the given draws.
  void LayOut(int ob, std::uint8_t lk, std::vector<float> draws) {
    f.ob = static_cast<std::uint8_t>(ob);
    f.lk = lk;
    f.lw = ob == 1 ? f.lw1 : ob == 2 ? static_cast<std::int16_t>(4 * f.lh - 4) : f.lw2;
    f.kol = static_cast<std::uint8_t>(f.lw * lk);
    f.z = RunState{};
    chance().script(std::move(draws));
    for (int i = 1; i <= f.kol; ++i) {
      if (ob == 1) f.LayoutLine(i);
      if (ob == 2) f.LayoutSquare(i);
      if (ob == 3) f.LayoutRing(i);
    }
  }

  std::vector<Point> Circles(int from, int to) const {
    std::vector<Point> ps;
    for (int i = from; i <= to; ++i) ps.push_back({f.z.x[i], f.z.y[i]});
    return ps;
  }

  // Every circle's disc keeps at least `margin` pixels from every edge; the
  // drawn start is also the last-drawn place, and circles 1..kol only.
  void ExpectOnScreen(int margin, const std::string& what) const {
    for (int i = 1; i <= f.kol; ++i) {
      const int x = f.z.x[i], y = f.z.y[i];
      EXPECT_GE(x - f.size, margin) << what << " circle " << i;
      EXPECT_GE(y - f.size, margin) << what << " circle " << i;
      EXPECT_LE(x + f.size, f.m.xmax - margin) << what << " circle " << i;
      EXPECT_LE(y + f.size, f.m.ymax - margin) << what << " circle " << i;
      EXPECT_EQ(f.z.ox[i], x) << what << " circle " << i;
      EXPECT_EQ(f.z.oy[i], y) << what << " circle " << i;
    }
    if (f.kol < kMaxCircles) {
      EXPECT_EQ(f.z.x[f.kol + 1], 0) << what;
      EXPECT_EQ(f.z.vx[f.kol + 1], 0) << what;
    }
  }

  // Every circle of figure `figure` (1 or 2) has the step of its first circle.
  void ExpectSharedStep(int figure, const std::string& what) const {
    const int first = (figure - 1) * f.lw + 1;
    for (int i = first; i < first + f.lw; ++i) {
      EXPECT_EQ(f.z.vx[i], f.z.vx[first]) << what << " circle " << i;
      EXPECT_EQ(f.z.vy[i], f.z.vy[first]) << what << " circle " << i;
    }
  }

  ScriptedChance& chance() { return static_cast<ScriptedChance&>(*rig.chance); }

  // A draw for which floor(draw * span + offset) or round(...) comes out at
  // `target`; aimed at the middle of the unit so float error cannot tip it.
  static float DrawFloorTo(int target, double offset, int span) {
    return static_cast<float>((target + 0.5 - offset) / span);
  }
  static float DrawRoundTo(int target, double offset, int span) {
    return static_cast<float>((target - offset) / span);
  }
  // A draw giving the other direction sign than `r`.
  static float Opposite(float r) { return r < 0.5f ? 0.75f : 0.25f; }

  Rig rig;
  Form1& f = rig.form;
};

// ---------------------------------------------------------------- lines ----

class LineLayout : public FigureLayout {
 protected:
  LineLayout() {
    f.size = 10;
    f.lws = 0;
    f.lw1 = 5;
    f.ddx = 3;
    f.ddy = 7;
  }
};

TEST_F(LineLayout, OrientationAndDirectionPutTheHeadNearTheEdgesItHeadsFor) {
  // Candidates at their extremes: A and C at size+4, B at xmax-size-5 and D at
  // ymax-size-5.
  const int A = 14, B = 1023 - 15, C = 14, D = 767 - 15;
  struct Case {
    float r0, r5;
    int cx, sx, sy;  // orientation, signs of the step
    Point head;
    const char* lies;
  };
  // clang-format off
  const Case cases[] = {
      {.r0 = 0.0f, .r5 = 0.2f, .cx = 1, .sx = -1, .sy = +1, .head = {A, D},
       .lies = "head lower left, line up to the right"},
      {.r0 = 0.49f, .r5 = 0.7f, .cx = 1, .sx = +1, .sy = -1, .head = {B, C},
       .lies = "head upper right, line down to the left"},
      {.r0 = 0.5f, .r5 = 0.2f, .cx = 2, .sx = -1, .sy = -1, .head = {A, C},
       .lies = "head upper left, line down to the right"},
      {.r0 = kJustBelowOne, .r5 = 0.5f, .cx = 2, .sx = +1, .sy = +1, .head = {B, D},
       .lies = "head lower right, line up to the left"},
  };
  // clang-format on
  for (const Case& c : cases) {
    LayOut(1, 1, {c.r0, 0.0f, kJustBelowOne, 0.0f, kJustBelowOne, c.r5});
    EXPECT_EQ(f.m.cx, c.cx) << c.lies;
    EXPECT_EQ(f.z.vx[1], c.sx * 3) << c.lies;
    EXPECT_EQ(f.z.vy[1], c.sy * 3) << c.lies;
    EXPECT_EQ((Point{f.z.x[1], f.z.y[1]}), c.head) << c.lies;
    // Orientation 1 rises to the right like a slash, 2 falls like a backslash;
    // the head is the circle farthest ahead in the direction of motion.
    for (int i = 2; i <= f.kol; ++i) {
      const int dx = f.z.x[i] - f.z.x[i - 1], dy = f.z.y[i] - f.z.y[i - 1];
      EXPECT_EQ(dx, -c.sx * 15) << c.lies << " circle " << i;
      EXPECT_EQ(dy, -c.sy * 15) << c.lies << " circle " << i;
      EXPECT_EQ(dx * dy < 0, c.cx == 1) << c.lies << " circle " << i;
    }
    EXPECT_EQ(chance().made(), 6u) << c.lies;
  }
}

TEST_F(LineLayout, StepAlongEachAxisIsTwiceTheRadiusOverRootTwoPlusGapPlusOne) {
  struct Case {
    int size, lws, step;
  };
  // 10*sqrt2+1 = 15.14; 3*sqrt2+1 = 5.24; 1*sqrt2+1 = 2.41; 50*sqrt2+51 = 121.7.
  const Case cases[] = {{.size = 10, .lws = 0, .step = 15},
                        {.size = 10, .lws = 5, .step = 20},
                        {.size = 3, .lws = 0, .step = 5},
                        {.size = 1, .lws = 0, .step = 2},
                        {.size = 50, .lws = 50, .step = 122}};
  for (const Case& c : cases) {
    f.size = static_cast<std::uint8_t>(c.size);
    f.lws = static_cast<std::int16_t>(c.lws);
    f.lw1 = 4;
    Screen(1920, 1080);
    LayOut(1, 1, {0.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0.7f});  // orientation 2, moving right and down
    for (int i = 2; i <= 4; ++i) {
      EXPECT_EQ(f.z.x[i - 1] - f.z.x[i], c.step) << "size " << c.size << " lws " << c.lws;
      EXPECT_EQ(f.z.y[i - 1] - f.z.y[i], c.step) << "size " << c.size << " lws " << c.lws;
    }
  }
}

TEST_F(LineLayout, TwoLinesTakeSixDrawsEachAtTheirHeadsAndOwnSlots) {
  f.ddy = 9;  // overridden: a line moves equally fast on both axes
  LayOut(1, 2,
         {0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f,    // line 1: orientation 1, moving right and up
          0.8f, 0.9f, 0.9f, 0.9f, 0.9f, 0.1f});  // line 2: orientation 2, moving left and up
  EXPECT_EQ(chance().made(), 12u);
  EXPECT_EQ(f.ddy, f.ddx);
  EXPECT_EQ(f.z.vx[1], 3);
  EXPECT_EQ(f.z.vy[1], -3);
  EXPECT_EQ(f.z.vx[6], -3);
  EXPECT_EQ(f.z.vy[6], -3);
  ExpectSharedStep(1, "line 1");
  ExpectSharedStep(2, "line 2");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(f.m.slot[i], i <= 5 ? 5 : 7) << "circle " << i;
  EXPECT_EQ(f.m.slot[11], 0);

  // One line alone: slot 5 throughout.
  LayOut(1, 1, {0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.9f});
  EXPECT_EQ(chance().made(), 6u);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.m.slot[i], 5);
}

// Every combination of extreme draws, orientation and direction, on a grid of
// line sizes, for screens of the usual sizes and for the screen on which the
// line is exactly as tall as the dialog's fit test allows.
TEST_F(LineLayout, EveryLineStartsOnTheScreen) {
  const int counts[] = {2, 3, 10, 40, 100};
  const int sizes[] = {1, 4, 10, 25, 50};
  const int gaps[] = {0, 7, 50};
  int laidOut = 0;
  for (int lw : counts)
    for (int size : sizes)
      for (int gap : gaps) {
        const int L = LineExtent(lw, size, gap);
        f.lw1 = static_cast<std::int16_t>(lw);
        f.size = static_cast<std::uint8_t>(size);
        f.lws = static_cast<std::int16_t>(gap);
        // The fit height is the screen height less 8, so L = H gives ymax - 8 - L = -1.
        const std::pair<int, int> screens[] = {{1024, 768}, {1920, 1080}, {L + 200, L + 8}};
        for (auto [w, h] : screens) {
          if (L > h - 8) continue;  // the dialog would not allow this line here
          Screen(w, h);
          for (int bits = 0; bits < 64; ++bits) {
            std::vector<float> d;
            for (int b = 0; b < 6; ++b) d.push_back((bits >> b & 1) ? kJustBelowOne : 0.0f);
            LayOut(1, 1, d);
            const std::string what = "lw " + std::to_string(lw) + " size " + std::to_string(size) +
                                     " gap " + std::to_string(gap) + " screen " +
                                     std::to_string(w) + "x" + std::to_string(h) + " draws " +
                                     std::to_string(bits);
            // 3 pixels is the widest frame margin, so no circle starts beyond
            // the limits of the motion.
            ExpectOnScreen(3, what);
            if (::testing::Test::HasFailure()) return;
            ++laidOut;
          }
        }
      }
  EXPECT_GT(laidOut, 0);
}

TEST_F(LineLayout, LargestFittingLineMayStartOnePixelBeyondTheUsualRows) {
  f.lw1 = 10;
  const int L = LineExtent(10, 10, 0);  // 178
  Screen(640, L + 8);                   // ymax - 8 - L = -1
  // r3 and r4 just above 0: C = size + 3 and D = L - size + 3.
  LayOut(1, 1, {0.7f, 0.5f, 0.5f, 0.001f, 0.001f, 0.2f});  // orientation 2, left and up: head at C
  EXPECT_EQ(f.z.y[1], 13);
  EXPECT_EQ(f.z.y[10], 13 + 9 * 15);
  LayOut(1, 1, {0.7f, 0.5f, 0.5f, 0.001f, 0.001f, 0.7f});  // right and down: head at D
  EXPECT_EQ(f.z.y[1], L - 10 + 3);
  EXPECT_EQ(f.z.y[10], L - 7 - 9 * 15);
  ExpectOnScreen(3, "largest line");
}

// -------------------------------------------------------------- squares ----

class SquareLayout : public FigureLayout {
 protected:
  SquareLayout() {
    f.size = 10;
    f.lws = 0;
    f.lh = 3;
    f.ddx = 2;
    f.ddy = 5;
  }
  // Draws that centre a square of diagonal D at (X, Y) on a 1024 x 768 screen,
  // then the two direction signs.
  std::vector<float> CentreAt(int X, int Y, int D, float rx = 0.7f, float ry = 0.7f) const {
    return {DrawRoundTo(X, D / 2.0 + 4, f.m.xmax - 8 - D),
            DrawRoundTo(Y, D / 2.0 + 4, f.m.ymax - 8 - D), rx, ry};
  }
};

TEST_F(SquareLayout, ThreePerSideAroundFiveHundred) {
  ASSERT_EQ(SquareDiagonal(3, 10, 0), 89);
  LayOut(2, 1, CentreAt(500, 500, 89));
  const std::vector<Point> expected = {{476, 524}, {476, 503}, {476, 482}, {497, 482},
                                       {518, 482}, {518, 503}, {518, 524}, {497, 524}};
  EXPECT_EQ(Show(Circles(1, 8)), Show(expected));
  EXPECT_EQ(chance().made(), 4u);
}

TEST_F(SquareLayout, LeastDrawsPutTheCentreHalfTheRoundedDiagonalFromTheEdges) {
  struct Case {
    int lh;
    Point corner;  // first corner with draws of 0 and no turn
  };
  // lh 3: D = round(89.10) = 89, centre round(48.5) = 48, reach 34.5.
  // lh 4: D = round(118.79) = 119, centre round(63.5) = 64, reach 49.5.
  const Case cases[] = {{.lh = 3, .corner = {24, 72}}, {.lh = 4, .corner = {29, 99}}};
  for (const Case& c : cases) {
    f.lh = static_cast<std::int16_t>(c.lh);
    LayOut(2, 1, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ((Point{f.z.x[1], f.z.y[1]}), c.corner) << "lh " << c.lh;
  }
}

TEST_F(SquareLayout, TwoPerSideIsFourCornersClockwiseFromLowerLeft) {
  f.lh = 2;
  const int D = SquareDiagonal(2, 10, 0);  // round(42*sqrt2) = 59
  LayOut(2, 1, CentreAt(300, 400, D));
  ASSERT_EQ(f.kol, 4);
  const auto c = Circles(1, 4);
  // 1 lower left, 2 upper left, 3 upper right, 4 lower right; 21 apart.
  EXPECT_EQ(c[1].x, c[0].x);
  EXPECT_EQ(c[2].y, c[1].y);
  EXPECT_EQ(c[3].x, c[2].x);
  EXPECT_EQ(c[3].y, c[0].y);
  EXPECT_EQ(c[0].y - c[1].y, 21);
  EXPECT_EQ(c[2].x - c[1].x, 21);
}

TEST_F(SquareLayout, FortyFiveDegreesPutsTheFirstCornerStraightBelowTheCentre) {
  f.la = 45;
  LayOut(2, 1, CentreAt(500, 500, 89));
  // Distance D/2 - size = 34.5 at 270 degrees: y comes to a hair below 534.5.
  EXPECT_EQ(f.z.x[1], 500);
  EXPECT_EQ(f.z.y[1], 534);
  // Side 1 runs up and to the left at 135 degrees: 21 * cos 45 = 14.85.
  EXPECT_EQ(f.z.x[2], f.z.x[1] - 15);
  EXPECT_EQ(f.z.y[2], f.z.y[1] - 15);
  EXPECT_EQ(f.z.x[3], f.z.x[1] - 30);
  EXPECT_EQ(f.z.y[3], f.z.y[1] - 30);
  // Side 2 at 45 degrees: up and to the right from the second corner.
  EXPECT_EQ(f.z.x[4], f.z.x[3] + 15);
  EXPECT_EQ(f.z.y[4], f.z.y[3] - 15);
}

TEST_F(SquareLayout, UnturnedSidesShareOneColumnOrRowExactly) {
  struct Case {
    int lh, size, lws;
  };
  // The largest: 26 per side of radius 50 with gap 50 is 3775 pixels a side.
  const Case cases[] = {{.lh = 2, .size = 1, .lws = 0},
                        {.lh = 3, .size = 10, .lws = 0},
                        {.lh = 10, .size = 7, .lws = 3},
                        {.lh = 26, .size = 50, .lws = 50},
                        {.lh = 26, .size = 1, .lws = 0}};
  for (const Case& c : cases) {
    f.lh = static_cast<std::int16_t>(c.lh);
    f.size = static_cast<std::uint8_t>(c.size);
    f.lws = static_cast<std::int16_t>(c.lws);
    const int D = SquareDiagonal(c.lh, c.size, c.lws);
    Screen(D + 100, D + 100);
    LayOut(2, 1, CentreAt(D / 2 + 50, D / 2 + 50, D));
    const int lh = c.lh, d = 2 * c.size + 1 + c.lws;
    const std::string what = "lh " + std::to_string(lh) + " size " + std::to_string(c.size);
    const auto p = [&](int i) { return Point{f.z.x[i], f.z.y[i]}; };
    for (int k = 0; k < lh; ++k) {
      EXPECT_EQ(p(1 + k), (Point{p(1).x, p(1).y - d * k})) << what << " side 1";
      EXPECT_EQ(p(lh + k), (Point{p(lh).x + d * k, p(lh).y})) << what << " side 2";
      EXPECT_EQ(p(2 * lh - 1 + k), (Point{p(2 * lh - 1).x, p(2 * lh - 1).y + d * k}))
          << what << " side 3";
      if (k < lh - 1) {  // side 4 stops one step short of the first corner
        EXPECT_EQ(p(3 * lh - 2 + k), (Point{p(3 * lh - 2).x - d * k, p(1).y})) << what << " side 4";
      }
    }
  }
}

TEST_F(SquareLayout, HalfStepsOfThirtyDegreeSidesGoUpwards) {
  // At 30 degrees the sides run at 120, 30, -60 and 210 degrees, so one axis of
  // every side moves by exactly half a step of 21 (up to the error of the
  // 32-bit pi): odd step counts land on halves, and the 0.001 bias sends each
  // of them up, whichever way the side runs.
  f.lh = 6;
  f.la = 30;
  LayOut(2, 1, CentreAt(500, 400, SquareDiagonal(6, 10, 0)));
  const auto up = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(f.z.x[1 + k] - f.z.x[1], up(-10.5 * k)) << "side 1, step " << k;
    EXPECT_EQ(f.z.y[6 + k] - f.z.y[6], up(-10.5 * k)) << "side 2, step " << k;
    EXPECT_EQ(f.z.x[11 + k] - f.z.x[11], up(10.5 * k)) << "side 3, step " << k;
    if (k < 5) {
      EXPECT_EQ(f.z.y[16 + k] - f.z.y[16], up(10.5 * k)) << "side 4, step " << k;
    }
  }
}

TEST_F(SquareLayout, TurnedSquaresStayClockwiseWithCornersWhereTheSidesTurn) {
  f.lh = 5;
  f.lws = 20;
  const int lh = 5, d = 41, lw = 16;
  const int D = SquareDiagonal(lh, 10, 20);
  for (int alpha = 0; alpha <= 45; ++alpha) {
    f.la = static_cast<std::int16_t>(alpha);
    f.la1 = static_cast<std::int16_t>(45 - alpha);
    auto draws = CentreAt(300, 300, D);
    const auto second = CentreAt(600, 400, D);
    draws.insert(draws.end(), second.begin(), second.end());
    LayOut(2, 2, draws);
    EXPECT_EQ(chance().made(), 8u);
    for (int o : {0, lw}) {
      const std::string what =
          "alpha " + std::to_string(alpha) + " square " + std::to_string(o / lw + 1);
      // Clockwise on the screen (y down) is a positive shoelace sum.
      long twiceArea = 0;
      for (int k = 0; k < lw; ++k) {
        const int a = o + 1 + k, b = o + 1 + (k + 1) % lw;
        twiceArea += long{f.z.x[a]} * f.z.y[b] - long{f.z.x[b]} * f.z.y[a];
      }
      EXPECT_GT(twiceArea, 0) << what;
      // Neighbours are one step apart, and the corners 1, lh, 2lh-1, 3lh-2 are
      // where the direction turns by a right angle.
      const int corners[] = {o + 1, o + lh, o + 2 * lh - 1, o + 3 * lh - 2};
      for (int k = 0; k < lw; ++k) {
        const int a = o + 1 + k, b = o + 1 + (k + 1) % lw, c = o + 1 + (k + lw - 1) % lw;
        const double ax = f.z.x[b] - f.z.x[a], ay = f.z.y[b] - f.z.y[a];
        const double bx = f.z.x[a] - f.z.x[c], by = f.z.y[a] - f.z.y[c];
        EXPECT_NEAR(std::hypot(ax, ay), d, 1.5) << what << " circle " << a;
        const double cosTurn = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
        const bool corner =
            a == corners[0] || a == corners[1] || a == corners[2] || a == corners[3];
        EXPECT_NEAR(cosTurn, corner ? 0.0 : 1.0, 0.1) << what << " circle " << a;
      }
    }
  }
}

TEST_F(SquareLayout, FourDrawsPerSquareGiveCentreAndSigns) {
  struct Case {
    float r3, r4;
    int vx, vy;
  };
  const Case cases[] = {{.r3 = 0.0f, .r4 = 0.0f, .vx = -2, .vy = -5},
                        {.r3 = 0.49f, .r4 = 0.5f, .vx = -2, .vy = 5},
                        {.r3 = 0.5f, .r4 = 0.2f, .vx = 2, .vy = -5},
                        {.r3 = kJustBelowOne, .r4 = kJustBelowOne, .vx = 2, .vy = 5}};
  for (const Case& c : cases) {
    auto draws = CentreAt(400, 300, 89, c.r3, c.r4);
    const auto second = CentreAt(200, 600, 89, Opposite(c.r3), Opposite(c.r4));
    draws.insert(draws.end(), second.begin(), second.end());
    LayOut(2, 2, draws);
    EXPECT_EQ(chance().made(), 8u);
    EXPECT_EQ(f.z.vx[1], c.vx);
    EXPECT_EQ(f.z.vy[1], c.vy);
    EXPECT_EQ(f.z.vx[9], -c.vx);
    EXPECT_EQ(f.z.vy[9], -c.vy);
    ExpectSharedStep(1, "square 1");
    ExpectSharedStep(2, "square 2");
    // Square 2 is square 1 moved by the difference of the centres.
    for (int i = 1; i <= 8; ++i) {
      EXPECT_EQ(f.z.x[i + 8] - f.z.x[i], -200) << "circle " << i;
      EXPECT_EQ(f.z.y[i + 8] - f.z.y[i], 300) << "circle " << i;
    }
  }
  EXPECT_EQ(f.m.slot[1], 0);
}

TEST_F(SquareLayout, EverySquareStartsOnTheScreen) {
  const int sides[] = {2, 3, 7, 26};
  const int sizes[] = {1, 6, 10, 50};
  const int gaps[] = {0, 9, 50};
  int laidOut = 0;
  for (int lh : sides)
    for (int size : sizes)
      for (int gap : gaps) {
        const int D = SquareDiagonal(lh, size, gap);
        f.lh = static_cast<std::int16_t>(lh);
        f.size = static_cast<std::uint8_t>(size);
        f.lws = static_cast<std::int16_t>(gap);
        const std::pair<int, int> screens[] = {{1024, 768}, {1920, 1080}, {D + 300, D + 8}};
        for (auto [w, h] : screens) {
          if (D > h - 8) continue;
          Screen(w, h);
          for (int alpha : {0, 10, 30, 45}) {
            f.la = static_cast<std::int16_t>(alpha);
            for (float rx : {0.0f, 0.5f, kJustBelowOne})
              for (float ry : {0.0f, 0.5f, kJustBelowOne}) {
                LayOut(2, 1, {rx, ry, 0.2f, 0.7f});
                ExpectOnScreen(0, "lh " + std::to_string(lh) + " size " + std::to_string(size) +
                                      " gap " + std::to_string(gap) + " screen " +
                                      std::to_string(w) + "x" + std::to_string(h) + " alpha " +
                                      std::to_string(alpha));
                if (::testing::Test::HasFailure()) return;
                ++laidOut;
              }
          }
        }
      }
  EXPECT_GT(laidOut, 0);
}

// ---------------------------------------------------------------- rings ----

class RingLayout : public FigureLayout {
 protected:
  RingLayout() {
    f.size = 10;
    f.ddx = 4;
    f.ddy = 1;
  }
  std::vector<float> CentreAt(int X, int Y, float ux = 0.7f, float uy = 0.7f) const {
    const int D = RingDiameter(f.size, f.r);
    return {DrawFloorTo(X, D / 2.0 + 4, f.m.xmax - D - 8),
            DrawFloorTo(Y, D / 2.0 + 4, f.m.ymax - D - 8), ux, uy};
  }
};

TEST_F(RingLayout, WorkedRingsAroundFiveHundred) {
  struct Case {
    int lw, r;
    std::vector<Point> circles;
  };
  // clang-format off
  const Case cases[] = {
      {.lw = 6, .r = 100,
       .circles = {{600, 500}, {550, 413}, {450, 413}, {400, 500}, {450, 587}, {550, 587}}},
      {.lw = 8, .r = 101,
       .circles = {{601, 500}, {571, 429}, {500, 399}, {429, 429}, {399, 500}, {429, 571},
                   {500, 601}, {571, 571}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    f.lw2 = static_cast<std::int16_t>(c.lw);
    f.r = static_cast<std::int16_t>(c.r);
    auto draws = CentreAt(500, 500);
    const auto again = CentreAt(500, 500, 0.1f, 0.1f);
    draws.insert(draws.end(), again.begin(), again.end());
    LayOut(3, 2, draws);
    EXPECT_EQ(Show(Circles(1, c.lw)), Show(c.circles)) << "ring 1 of " << c.lw;
    // Ring 2 uses its own indices in the angle, which here land on the same places.
    EXPECT_EQ(Show(Circles(c.lw + 1, 2 * c.lw)), Show(c.circles)) << "ring 2 of " << c.lw;
    EXPECT_EQ(chance().made(), 8u);
  }
}

TEST_F(RingLayout, ThirtyTwoBitAngleDecidesTheHalves) {
  // 101 * cos 60 = 50.5 and 101 * cos 120 = -50.5 exactly, but the angles held
  // as 32-bit floats fall just beside 60 and 120 degrees.
  f.lw2 = 6;
  f.r = 101;
  LayOut(3, 1, CentreAt(500, 500));
  EXPECT_EQ(f.z.x[2], 550);
  EXPECT_EQ(f.z.x[3], 449);
}

TEST_F(RingLayout, FourDrawsPerRingGiveCentreAndSigns) {
  f.lw2 = 7;
  f.r = 50;
  struct Case {
    float u3, u4;
    int vx, vy;
  };
  const Case cases[] = {{.u3 = 0.0f, .u4 = 0.0f, .vx = -4, .vy = -1},
                        {.u3 = 0.49f, .u4 = 0.5f, .vx = -4, .vy = 1},
                        {.u3 = 0.5f, .u4 = 0.2f, .vx = 4, .vy = -1},
                        {.u3 = kJustBelowOne, .u4 = kJustBelowOne, .vx = 4, .vy = 1}};
  for (const Case& c : cases) {
    auto draws = CentreAt(300, 200, c.u3, c.u4);
    const auto second = CentreAt(700, 500, Opposite(c.u3), Opposite(c.u4));
    draws.insert(draws.end(), second.begin(), second.end());
    LayOut(3, 2, draws);
    EXPECT_EQ(chance().made(), 8u);
    EXPECT_EQ(f.m.cx, 700);  // the centre of the ring laid out last
    EXPECT_EQ(f.m.cy, 500);
    EXPECT_EQ(f.z.vx[1], c.vx);
    EXPECT_EQ(f.z.vy[1], c.vy);
    EXPECT_EQ(f.z.vx[8], -c.vx);
    EXPECT_EQ(f.z.vy[8], -c.vy);
    ExpectSharedStep(1, "ring 1");
    ExpectSharedStep(2, "ring 2");
    // The first circle of each ring is its rightmost point.
    EXPECT_EQ((Point{f.z.x[1], f.z.y[1]}), (Point{350, 200}));
    EXPECT_EQ((Point{f.z.x[8], f.z.y[8]}), (Point{750, 500}));
    // Counter-clockwise on the screen: the second circle is above the first.
    EXPECT_LT(f.z.y[2], f.z.y[1]);
  }
  EXPECT_EQ(f.m.slot[1], 0);
}

TEST_F(RingLayout, EveryRingStartsOnTheScreen) {
  const int counts[] = {6, 13, 100};
  const int sizes[] = {1, 10, 50};
  const int radii[] = {1, 37, 300, 2134};
  int laidOut = 0;
  for (int lw : counts)
    for (int size : sizes)
      for (int r : radii) {
        const int D = RingDiameter(size, r);
        f.lw2 = static_cast<std::int16_t>(lw);
        f.size = static_cast<std::uint8_t>(size);
        f.r = static_cast<std::int16_t>(r);
        const std::pair<int, int> screens[] = {{1024, 768}, {1920, 1080}, {D + 300, D + 8}};
        for (auto [w, h] : screens) {
          if (D > h - 8) continue;
          Screen(w, h);
          for (float ux : {0.0f, 0.5f, kJustBelowOne})
            for (float uy : {0.0f, 0.5f, kJustBelowOne}) {
              LayOut(3, 1, {ux, uy, 0.2f, 0.7f});
              // Discs start at least 3 pixels inside every edge (the fit case
              // gives up one pixel of the usual 4).
              ExpectOnScreen(3, "lw " + std::to_string(lw) + " size " + std::to_string(size) +
                                    " r " + std::to_string(r) + " screen " + std::to_string(w) +
                                    "x" + std::to_string(h));
              if (::testing::Test::HasFailure()) return;
              ++laidOut;
            }
        }
      }
  EXPECT_GT(laidOut, 0);
}

TEST_F(RingLayout, LargestFittingRingMayStartOneRowHigherThanUsual) {
  f.lw2 = 12;
  f.r = 100;
  const int D = RingDiameter(10, 100);  // 220
  Screen(640, D + 8);                   // ymax - D - 8 = -1
  LayOut(3, 1, {0.5f, 0.001f, 0.5f, 0.5f});
  EXPECT_EQ(f.m.cy, D / 2 + 3);  // one less than the usual least value
  ExpectOnScreen(3, "largest ring");
}

}  // namespace
}  // namespace tovrik
