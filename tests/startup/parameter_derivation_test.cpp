// The spin boxes' and check boxes' handlers: the parameters they set, the
// screen fit of lines, squares, rings and the circle size, and rotation.
// The screen is 1080 pixels high at 15 twips per pixel: a fit height of 1072.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "startup/fit.h"
#include "support/settings_rig.h"

namespace tovrik {
namespace {

using testing::SettingsRig;

// A dialog loaded from the first-run values, then shown (loading cleared).
class Derivation : public ::testing::Test {
 protected:
  void SetUp() override { rig.load(); }

  // Declared in the order of use: the rig is built on the store, and the two references reach into
  // the rig. GoogleTest makes a new fixture for each test, so no setting carries over.
  MemorySettingsStore store;
  SettingsRig rig{store};
  Form2& f = rig.form2;
  Form1& p = rig.form1;
};

// The two halves tell the rounding apart: 16.5 - 8 = 8.5 goes down to 8 and 17.5 - 8 = 9.5 goes up
// to 10, where rounding half up would give 9 for the first and cutting off would give 9 for the
// second. A height of 0 gives -8; the result is not held at zero.
TEST(FitHeight, IsTheScreenHeightLessEightRoundedHalfToEven) {
  struct Case {
    float twips, perPixel;
    int expected;
  } cases[] = {
      {.twips = 1080 * 15.0f, .perPixel = 15, .expected = 1072},
      {.twips = 768 * 15.0f, .perPixel = 15, .expected = 760},
      {.twips = 1080 * 12.0f, .perPixel = 12, .expected = 1072},
      {.twips = 16.5f * 15, .perPixel = 15, .expected = 8},
      {.twips = 17.5f * 15, .perPixel = 15, .expected = 10},
      {.twips = 17.25f * 15, .perPixel = 15, .expected = 9},
      {.twips = 0, .perPixel = 15, .expected = -8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitHeight(ui::ScreenInfo{0, 0, c.twips, c.perPixel}), c.expected)
        << c.twips << " twips at " << c.perPixel;
}

// These extents are what the fit compares with 1072, so the limits expected in the tests below
// follow from them. At size 10 one circle counts 2 * 10 + 1 = 21 pixels.
TEST(Extents, FollowTheFormulasOfEachFigure) {
  // Worked out by hand from the formulas.
  EXPECT_EQ(LineExtent(10, 10, 0), 178);   // floor(8.0711 * 21) + 9
  EXPECT_EQ(LineExtent(66, 10, 0), 1066);  // floor(47.669 * 21) + 65
  // One more than 66: floor(48.376 * 21) + 66 = 1081, past 1072, which makes 66 the longest line
  // that fits at size 10 without a gap.
  EXPECT_EQ(LineExtent(67, 10, 0), 1081);
  EXPECT_EQ(LineExtent(60, 10, 2), 1088);  // 912 + 59 * 3
  // 18 * 41 * 1.4142 = 1043.7, rounded up; 19 per side gives 1101.7 and no longer fits in 1072.
  EXPECT_EQ(SquareDiagonal(18, 20, 0), 1044);
  EXPECT_EQ(SquareDiagonal(19, 20, 0), 1102);
  // 26 * 21 * 1.4142 = 772.2 goes down, so the diagonal is rounded to the nearest pixel, not
  // always up.
  EXPECT_EQ(SquareDiagonal(26, 10, 0), 772);
  EXPECT_EQ(SquareDiagonal(2, 1, 3), 13);  // (6 + 3) * 1.4142 = 12.73
  EXPECT_EQ(RingDiameter(10, 100), 220);
}

// A figure value set in its box: one that fits is taken as it is, also when
// lower, and not written back; one that does not fit gives the largest fitting
// value between the old and the requested one, or keeps the old one, and the
// box shows what was taken.
TEST(DerivationFit, FiguresAreFittedToTheScreen) {
  using Box = std::unique_ptr<UserControl1> Form2::*;
  // Box is a pointer to a member, so a table row can name a spin box before the dialog it belongs
  // to exists; it is applied to each case's own form.
  struct Step {
    Box box;
    std::int16_t value;
  };
  struct Case {
    const char* name;
    const char* arrangement;
    // Values set first, in order, after the arrangement is chosen. They supply the old value that
    // a refused request falls back to, or a size that makes the fit tighter.
    std::vector<Step> before;
    Box box;
    std::int16_t value;
    // A plain function pointer, which the lambdas below convert to because they capture nothing
    // and return exactly int16_t.
    std::int16_t (*read)(const Form1&);
    std::int16_t expected;
  };
  auto lw1 = [](const Form1& q) { return q.lw1; };
  auto lh = [](const Form1& q) { return q.lh; };
  auto lws = [](const Form1& q) { return q.lws; };
  auto r = [](const Form1& q) { return q.r; };
  // clang-format off
  const Case cases[] = {
      {.name = "a fitting line", .arrangement = "Линия", .before = {},
       .box = &Form2::UserControl112, .value = 30, .read = lw1, .expected = 30},
      {.name = "the longest fitting line", .arrangement = "Линия", .before = {},
       .box = &Form2::UserControl112, .value = 66, .read = lw1, .expected = 66},
      {.name = "a shorter line", .arrangement = "Линия",
       .before = {{.box = &Form2::UserControl112, .value = 66}}, .box = &Form2::UserControl112,
       .value = 20, .read = lw1, .expected = 20},
      {.name = "a step past the fit keeps the old line", .arrangement = "Линия",
       .before = {{.box = &Form2::UserControl112, .value = 66}}, .box = &Form2::UserControl112,
       .value = 67, .read = lw1, .expected = 66},
      {.name = "a too long line typed gives the longest that fits", .arrangement = "Линия",
       .before = {}, .box = &Form2::UserControl112, .value = 100, .read = lw1, .expected = 66},
      // Size 20: 18 per side is the largest within 1072 pixels of diagonal.
      {.name = "a large square side gives the largest fitting above the old",
       .arrangement = "Квадрат", .before = {{.box = &Form2::UserControl12, .value = 20}},
       .box = &Form2::UserControl116, .value = 26, .read = lh, .expected = 18},
      {.name = "the gap of a long line is fitted too", .arrangement = "Линия",
       .before = {{.box = &Form2::UserControl112, .value = 60}}, .box = &Form2::UserControl114,
       .value = 50, .read = lws, .expected = 1},
      // 2 * 10 + 2 * 526 = 1072 is the largest.
      {.name = "a ring radius", .arrangement = "Круг", .before = {}, .box = &Form2::UserControl117,
       .value = 2000, .read = r, .expected = 526},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and dialog for each case, since the old value decides the result and must not
    // come from the case before.
    MemorySettingsStore store;
    SettingsRig rig(store);
    rig.load();
    Form2& f = rig.form2;
    // The arrangement comes before any value because it selects which extent is fitted. With the
    // line at 60 and size 10, a gap of 1 gives 911 + 59 * 2 = 1029 and a gap of 2 gives 1088,
    // hence the expected gap of 1.
    f.Combo1->setText(c.arrangement);
    for (const Step& s : c.before) (f.*s.box)->setValue(s.value);
    UserControl1& box = *(f.*c.box);
    int changes = 0;
    // The dialog's own handler is copied and still called, as it does the fitting; the wrapper
    // only counts. It is put in after the earlier steps so that their changes are not counted.
    auto inner = box.Change;
    box.Change = [&changes, inner] {
      ++changes;
      inner();
    };
    box.setValue(c.value);
    // The parameter, the box's value and its text must agree; a fit that changed only the
    // parameter would leave the dialog showing a figure that is not in use.
    EXPECT_EQ(c.read(rig.form1), c.expected);
    EXPECT_EQ(box.Value(), c.expected);
    EXPECT_EQ(box.Text1().text(), std::to_string(c.expected));
    if (c.expected == c.value) {
      // Setting a value raises Change twice by itself, and a write-back would add to that. Where
      // the value had to be cut, the count is left open.
      EXPECT_EQ(changes, 2) << "a fitting value is not written back";
    }
  }
}

// The gap box has no effect on lws here, which stays at its first-run 0. Both arrangements run on
// one dialog, so the second starts from what the first left.
TEST_F(Derivation, GapIsUnchangedInTheFreeAndRingArrangements) {
  for (const char* arrangement : {"Произвольное", "Круг"}) {
    f.Combo1->setText(arrangement);
    f.UserControl114->setValue(7);
    EXPECT_EQ(p.lws, 0) << arrangement;
  }
}

TEST_F(Derivation, RingRadiusIsFitted) {
  f.Combo1->setText("Круг");
  f.UserControl117->setValue(2000);  // 2 * 10 + 2 * 526 = 1072 is the largest
  // Each step of the radius adds 2 pixels, so 527 would already give 1074.
  EXPECT_EQ(p.r, 526);
  EXPECT_EQ(f.UserControl117->Value(), 526);
}

TEST(DerivationWhileLoading, TakesStoredFiguresThatDoNotFit) {
  MemorySettingsStore store;
  // u112 is read into lw1 and u12 into size. A line of 100 circles of size 50 is thousands of
  // pixels long, yet loading takes both figures as stored, without the fit.
  testing::Fill(store, {{"c", "Линия"}, {"u112", " 100"}, {"u12", " 50"}});
  SettingsRig rig(store);
  rig.load();
  EXPECT_EQ(rig.form1.lw1, 100);
  EXPECT_EQ(rig.form1.size, 50);
  // Stepping down while the line still does not fit brings the old value back:
  // no candidate lies between it and the requested one.
  rig.form2.UserControl112->setValue(99);
  EXPECT_EQ(rig.form1.lw1, 100);
  EXPECT_EQ(rig.form2.UserControl112->Value(), 100);
}

TEST(DerivationWhileLoading, CircleSizeStopsAtOneWhenNothingFits) {
  MemorySettingsStore store;
  // Twice the radius alone is 4268 pixels, so no circle size can bring the ring within 1072.
  testing::Fill(store, {{"c", "Круг"}, {"u117", " 2134"}});
  SettingsRig rig(store);
  rig.load();
  ASSERT_EQ(rig.form1.r, 2134);
  rig.form2.UserControl12->setValue(10);
  // Unlike the figure boxes, the size does not fall back to its old value: the search goes down
  // and ends at 1, fitting or not. The thickness range shrinks with it.
  EXPECT_EQ(rig.form1.size, 1);
  EXPECT_EQ(rig.form2.UserControl12->Value(), 1);
  EXPECT_EQ(rig.form2.UserControl13->Max(), 1);
}

TEST_F(Derivation, CircleSizeIsFittedToTheRingAndTheThicknessFollows) {
  f.Combo1->setText("Круг");
  // Fits at the first-run size: 2 * 10 + 1000 = 1020. A radius that did not fit would be cut here
  // and spoil the sum below.
  f.UserControl117->setValue(500);
  f.UserControl12->setValue(50);  // 2 * 36 + 1000 = 1072
  // A size of 37 would give 1074. The request of 50 is cut before the thickness limit is set, so
  // that limit is 36 as well.
  EXPECT_EQ(p.size, 36);
  EXPECT_EQ(f.UserControl12->Value(), 36);
  EXPECT_EQ(f.UserControl13->Max(), 36);
  // busy must be back at 0 once the handlers have finished, also after a value was written back to
  // its box.
  EXPECT_EQ(f.busy, 0);
}

// No arrangement is chosen because the first-run one is the free one. As a ring these figures
// would need 2 * 50 + 2 * 2134 = 4368 pixels, so the size of 50 shows that no fit is applied.
TEST_F(Derivation, AnyCircleSizeIsTakenInTheFreeArrangement) {
  f.UserControl117->setValue(2134);
  f.UserControl12->setValue(50);
  EXPECT_EQ(p.size, 50);
}

TEST_F(Derivation, LoweringTheSizeLowersTheThickness) {
  // Fill is on at first run and keeps the thickness box disabled, so it is switched off before a
  // thickness is set.
  f.Check3->setState(0);
  f.UserControl13->setValue(8);
  ASSERT_EQ(p.fw, 8);
  // The thickness may not exceed the size: 8 is cut to 5 in the box, in its range and in the
  // parameter.
  f.UserControl12->setValue(5);
  EXPECT_EQ(f.UserControl13->Value(), 5);
  EXPECT_EQ(f.UserControl13->Max(), 5);
  EXPECT_EQ(p.fw, 5);
  // Raising it again widens the range but keeps the thickness.
  f.UserControl12->setValue(30);
  EXPECT_EQ(f.UserControl13->Max(), 30);
  EXPECT_EQ(p.fw, 5);
}

TEST_F(Derivation, FillSwitchesTheThicknessBox) {
  // The flags are -1 for on and 0 for off, while the check box states are 1 and 0. The thickness
  // box is enabled only while fill is off.
  ASSERT_EQ(p.fill, -1);
  EXPECT_FALSE(f.UserControl13->Enabled());
  f.Check3->setState(0);
  EXPECT_EQ(p.fill, 0);
  EXPECT_TRUE(f.UserControl13->Enabled());
  f.Check3->setState(1);
  EXPECT_EQ(p.fill, -1);
  EXPECT_FALSE(f.UserControl13->Enabled());
}

// Rotation and a colour scheme exclude each other. Switching it on zeroes Color and ramka and
// locks the list, but the chosen row is not lost, so switching it off brings both values back.
TEST_F(Derivation, RotationOnClearsTheSchemeAndOffRestoresIt) {
  f.Combo1->setText("Линия");
  f.List1->setSelectedRow(3);  // scheme 3 with the frame
  ASSERT_EQ(p.Color, 3);
  ASSERT_EQ(p.ramka, -1);
  f.Check2->setState(1);
  EXPECT_EQ(p.rotate, -1);
  EXPECT_EQ(p.Color, 0);
  EXPECT_EQ(p.ramka, 0);
  EXPECT_FALSE(f.List1->enabled());
  EXPECT_FALSE(f.Command2->enabled());
  // The box that sets dgt is the one control here that works the other way round, enabled only
  // during rotation.
  EXPECT_TRUE(f.UserControl18->Enabled());
  f.Check2->setState(0);
  EXPECT_EQ(p.rotate, 0);
  EXPECT_EQ(p.Color, 3);
  EXPECT_EQ(p.ramka, -1);
  EXPECT_TRUE(f.List1->enabled());
  EXPECT_FALSE(f.UserControl18->Enabled());
  // Row 0 gives the colour button back.
  f.List1->setSelectedRow(0);
  f.Check2->setState(1);
  f.Check2->setState(0);
  EXPECT_TRUE(f.Command2->enabled());
  // Row 0 gives Color 1, not the row's number as row 3 did.
  EXPECT_EQ(p.Color, 1);
}

TEST_F(Derivation, PlainValuesAndTimingsAtTheirEnds) {
  // clang-format off
  struct Case {
    const char* name;
    std::unique_ptr<UserControl1> Form2::*box;
    std::int16_t value;
    // The lambdas must return exactly int32_t to convert to this pointer, so narrower members are
    // widened with braces, which would not compile if a value could be lost.
    std::int32_t (*read)(const Form1&);
    std::int32_t expected;
  } cases[] = {
      {.name = "dt slowest", .box = &Form2::UserControl15, .value = 1,
       .read = [](const Form1& q) { return q.dt; }, .expected = 2000},
      {.name = "dt fastest", .box = &Form2::UserControl15, .value = 20,
       .read = [](const Form1& q) { return q.dt; }, .expected = 100},
      {.name = "dt1 off", .box = &Form2::UserControl19, .value = 0,
       .read = [](const Form1& q) { return q.dt1; }, .expected = 2100},
      {.name = "dt1 slowest", .box = &Form2::UserControl19, .value = 1,
       .read = [](const Form1& q) { return q.dt1; }, .expected = 2000},
      {.name = "dt1 fastest", .box = &Form2::UserControl19, .value = 20,
       .read = [](const Form1& q) { return q.dt1; }, .expected = 100},
      {.name = "dgt slowest", .box = &Form2::UserControl18, .value = 1,
       .read = [](const Form1& q) { return std::int32_t{q.dgt}; }, .expected = 200},
      {.name = "dgt fastest", .box = &Form2::UserControl18, .value = 20,
       .read = [](const Form1& q) { return std::int32_t{q.dgt}; }, .expected = 10},
      {.name = "kol", .box = &Form2::UserControl11, .value = 200,
       .read = [](const Form1& q) { return std::int32_t{q.kol}; }, .expected = 200},
      {.name = "dd", .box = &Form2::UserControl14, .value = 3,
       .read = [](const Form1& q) { return std::int32_t{q.dd}; }, .expected = 3},
      {.name = "ddx", .box = &Form2::UserControl16, .value = 10,
       .read = [](const Form1& q) { return std::int32_t{q.ddx}; }, .expected = 10},
      {.name = "ddy", .box = &Form2::UserControl17, .value = 9,
       .read = [](const Form1& q) { return std::int32_t{q.ddy}; }, .expected = 9},
      {.name = "la", .box = &Form2::UserControl110, .value = 45,
       .read = [](const Form1& q) { return std::int32_t{q.la}; }, .expected = 45},
      {.name = "la1", .box = &Form2::UserControl111, .value = 44,
       .read = [](const Form1& q) { return std::int32_t{q.la1}; }, .expected = 44},
      {.name = "lk", .box = &Form2::UserControl113, .value = 2,
       .read = [](const Form1& q) { return std::int32_t{q.lk}; }, .expected = 2},
      {.name = "lw2", .box = &Form2::UserControl118, .value = 100,
       .read = [](const Form1& q) { return std::int32_t{q.lw2}; }, .expected = 100},
  };
  // clang-format on
  for (const Case& c : cases) {
    (f.*c.box)->setValue(c.value);
    // The timings run against the box: the ends agree with (21 - value) * 100 for dt and dt1, and
    // * 10 for dgt, so 1 gives 2000 and 20 gives 100; dt1 at 0 gives 2100, one step past its
    // slowest. Pairs such as ddx and ddy get different values, 10 and 9, so that swapped handlers
    // would show. All cases run on one dialog without a reset.
    EXPECT_EQ(c.read(p), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tovrik
