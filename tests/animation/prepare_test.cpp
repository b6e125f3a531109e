// The preparation of a run: the chosen colour, the derived parameters, the
// timers of the scheme, the cleared state and the black full-screen surface.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

// Records seedings ('S') and draws ('D') in order; every draw is `value`.
class LoggingChance final : public Chance {
 public:
  // Only a reference to the log is kept, so the string must outlive this object.
  explicit LoggingChance(std::string& log, float value) : log_(log), value_(value) {}
  void seedFromTimeOfDay() override { log_ += 'S'; }
  float draw() override {
    log_ += 'D';
    return value_;
  }

 private:
  std::string& log_;
  float value_;
};

// Entry n of the palette gives colour n - 1, as entry 0 stands for the automatic choice. Only that
// choice costs a draw, and a preview that matches no swatch leaves cf1 as it was, here 3.
TEST(Prepare, ChosenColourComesFromTheFirstMatchingSwatch) {
  struct Case {
    const char* name;
    std::int32_t preview;
    int cf1Before;
    int expected;
    const char* log;
  };
  // clang-format off
  const Case cases[] = {
      // "Авто" (black, swatch 0) draws a colour: floor(15 * 0.7) = 10.
      {.name = "auto", .preview = paletteValue(kPalette[0]), .cf1Before = 3, .expected = 10,
       .log = "SDS"},
      {.name = "entry 1", .preview = paletteValue(kPalette[1]), .cf1Before = 3, .expected = 0,
       .log = "SS"},
      {.name = "entry 15", .preview = paletteValue(kPalette[15]), .cf1Before = 3, .expected = 14,
       .log = "SS"},
      {.name = "no swatch matches", .preview = 0x123456, .cf1Before = 3, .expected = 3,
       .log = "SS"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Declared before the rig, so it is destroyed after the rig and the chance that writes to it.
    std::string log;
    Rig rig(320, 200, std::make_unique<LoggingChance>(log, 0.7f), c.preview);
    rig.form.cf1 = static_cast<std::uint8_t>(c.cf1Before);
    rig.form.Prepare();
    EXPECT_EQ(rig.form.cf1, c.expected) << c.name;
    EXPECT_EQ(log, c.log) << c.name;  // seeded, the choice, seeded again before the layout
  }
}

// For a figure the count is circles per figure times lk, whatever kol held before: a line of 12
// twice gives 24, and a square of side 10 has 4 * 10 - 4 = 36 circles, twice 72. Two lines of 150
// would need 300, so kol stops at 200 while lw stays 150. The limit has to apply before the
// product is narrowed to 8 bits, where 300 would turn into 44 and pass as a valid count.
TEST(Prepare, FiguresSetTheirSizeAndCountAndTheCountStaysWithinTheArrays) {
  struct Case {
    const char* name;
    std::uint8_t ob, kol;
    std::int16_t lw, lw1, lw2, lh;
    std::uint8_t lk;
    int wantLw, wantKol;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "free keeps lw and kol", .ob = 0, .kol = 37, .lw = 5, .lw1 = 10, .lw2 = 20, .lh = 10,
       .lk = 2, .wantLw = 5, .wantKol = 37},
      {.name = "line", .ob = 1, .kol = 37, .lw = 0, .lw1 = 12, .lw2 = 20, .lh = 10, .lk = 2,
       .wantLw = 12, .wantKol = 24},
      {.name = "square lh 10 twice", .ob = 2, .kol = 37, .lw = 0, .lw1 = 10, .lw2 = 20, .lh = 10,
       .lk = 2, .wantLw = 36, .wantKol = 72},
      {.name = "ring", .ob = 3, .kol = 37, .lw = 0, .lw1 = 10, .lw2 = 30, .lh = 10, .lk = 1,
       .wantLw = 30, .wantKol = 30},
      {.name = "free above 200", .ob = 0, .kol = 255, .lw = 0, .lw1 = 10, .lw2 = 20, .lh = 10,
       .lk = 1, .wantLw = 0, .wantKol = 200},
      {.name = "two long lines", .ob = 1, .kol = 20, .lw = 0, .lw1 = 150, .lw2 = 20, .lh = 10,
       .lk = 2, .wantLw = 150, .wantKol = 200},
  };
  // clang-format on
  for (const Case& c : cases) {
    Rig rig(320, 200);
    Form1& f = rig.form;
    f.ob = c.ob;
    f.kol = c.kol;
    f.lw = c.lw;
    f.lw1 = c.lw1;
    f.lw2 = c.lw2;
    f.lh = c.lh;
    f.lk = c.lk;
    f.Prepare();
    EXPECT_EQ(f.lw, c.wantLw) << c.name;
    EXPECT_EQ(f.kol, c.wantKol) << c.name;
  }
}

// Every scheme in the second set is also in the first, so the second timer never runs alone. An
// interval of 0 is expected for a timer that the scheme does not use.
TEST(Prepare, TimersRunOnlyForTheSchemesThatUseThem) {
  const std::set<int> first{2, 3, 4, 5, 8, 10, 12, 14, 15, 19, 21, 22, 24, 25};
  const std::set<int> second{15, 22, 25};
  for (int rotate : {0, -1}) {
    for (int scheme = 0; scheme <= 25; ++scheme) {
      SCOPED_TRACE("scheme " + std::to_string(scheme) + (rotate ? " rotating" : ""));
      // A new rig for each scheme keeps timers and a replaced Color from carrying over into the
      // next case.
      Rig rig(320, 200);
      rig.form.Color = static_cast<std::uint8_t>(scheme);
      rig.form.rotate = static_cast<std::int16_t>(rotate);
      // The two intervals differ so that a mix-up of dt and dt1 between the timers would show.
      rig.form.dt = 700;
      rig.form.dt1 = 1300;
      rig.form.Prepare();
      // Rotating pies take scheme 0, which runs no timer.
      const int used = rotate != 0 ? 0 : scheme;
      EXPECT_EQ(rig.form.Color, used);
      EXPECT_EQ(rig.form.timer1().interval(), first.count(used) ? 700 : 0);
      EXPECT_EQ(rig.form.timer2().interval(), second.count(used) ? 1300 : 0);
    }
  }
}

TEST(Prepare, ClearsTheColourStateAndLeavesABlackFullScreenWithTheCursorHidden) {
  Rig rig(640, 480);
  Form1& f = rig.form;
  f.m.ccol = 4;
  // This is the value quit holds after a stopped run, so the test covers preparing a form that has
  // already run once.
  f.m.quit = -1;
  // Entries at both ends and in between are dirtied, including the unused entry 0; the check below
  // then covers the whole arrays.
  for (int n : {0, 1, 100, 200}) {
    f.m.cols[n] = 3, f.m.cur[n] = 5, f.m.nxt[n] = 6, f.m.slot[n] = 7;
  }
  f.Prepare();
  EXPECT_EQ(f.m.ccol, 0);
  EXPECT_EQ(f.m.quit, 0);
  for (int n = 0; n <= kMaxCircles; ++n) {
    EXPECT_EQ(f.m.cols[n] | f.m.cur[n] | f.m.nxt[n] | f.m.slot[n], 0) << n;
  }
  EXPECT_TRUE(rig.surface.shown());
  EXPECT_FALSE(rig.surface.cursorVisible());
  EXPECT_EQ(rig.surface.pixels().width(), 640);
  EXPECT_EQ(rig.surface.pixels().height(), 480);
  // Counting the lit pixels gives one result for the screen instead of an expectation for each of
  // its 307200 pixels.
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) lit += rig.surface.pixels().at(x, y) != kBlack;
  EXPECT_EQ(lit, 0);
}

TEST(Prepare, ScreenLimitsBandsAndPi) {
  Rig rig(1920, 1080);
  rig.form.Prepare();
  EXPECT_EQ(rig.form.m.xmax, 1919);
  EXPECT_EQ(rig.form.m.ymax, 1079);
  // The limits are the last pixel indexes, so a band is 1919 / 15, about 127.93 wide, and not 1920
  // / 15 = 128. The expected value is divided in double and rounded to float once, as the
  // comparison is exact.
  EXPECT_EQ(rig.form.z.xband, static_cast<float>(1919.0 / 15.0));
  EXPECT_EQ(rig.form.z.yband, static_cast<float>(1079.0 / 15.0));
  // This is the float nearest to pi; a value kept to double precision would not compare equal.
  EXPECT_EQ(rig.form.m.pi, 3.14159274f);
}

}  // namespace
}  // namespace tovrik
