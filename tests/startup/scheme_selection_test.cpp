// Arrangement and colour-scheme selection: the controls each arrangement
// enables, the scheme lists with and without "Выделение вершин", and what a
// selected row sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "startup/scheme_catalogue.h"
#include "support/settings_rig.h"

namespace tovrik {
namespace {

using testing::SettingsRig;

// Drives the settings dialog on virtual services and checks, after each change, both the controls
// and the parameters held by the animation form. Setting the text of Combo1 or the tick of Check1
// refills List1 and selects row 0; the selected row then sets the scheme number, the frame, the
// colour button and the description. The fixture loads from an empty store before each of its
// tests, so they start with free circles and scheme 1. The loading test at the end builds its own
// rigs, because its stored values have to be in place before the load.
class Selection : public ::testing::Test {
 protected:
  void SetUp() override { rig.load(); }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int n = 0; n < f.List1->rowCount(); ++n) out.push_back(f.List1->row(n));
    return out;
  }
  // The order of these members matters: the rig keeps a reference to the store, and the two
  // references below point into the rig, so each must be initialised after what it refers to.
  MemorySettingsStore store;
  SettingsRig rig{store};
  Form2& f = rig.form2;
  Form1& p = rig.form1;
};

TEST_F(Selection, FirstRunSelectsOneColour) {
  EXPECT_EQ(f.List1->selectedRow(), 0);
  EXPECT_EQ(f.List1->row(0), "Один цвет");
  EXPECT_EQ(f.List1->rowCount(), 6);
  EXPECT_EQ(p.Color, 1);
  // The frame flag is 0 for off and -1 for on, not 1.
  EXPECT_EQ(p.ramka, 0);
  EXPECT_TRUE(f.Command2->enabled());
  // The two colour timers. A single colour never changes, so neither speed can be set.
  EXPECT_FALSE(f.UserControl15->Enabled());
  EXPECT_FALSE(f.UserControl19->Enabled());
  EXPECT_EQ(f.Label11->caption(),
            "Все кружки будут одного цвета либо произвольного, либо выбранного");
}

TEST_F(Selection, EachArrangementEnablesItsControls) {
  // clang-format off
  struct Case {
    const char* text;
    int ob;
    // One column stands for one control, except angles, which covers both UserControl110 and
    // UserControl111.
    bool check1, u11, u112, u113, u114, u116, u117, u118, angles, u17;
    const char* label8;
    int rowCount;
  } cases[] = {
      {.text = "Произвольное", .ob = 0, .check1 = false, .u11 = true, .u112 = false, .u113 = false,
       .u114 = false, .u116 = false, .u117 = false, .u118 = false, .angles = false, .u17 = true,
       .label8 = "По горизонтали", .rowCount = 6},
      {.text = "Линия", .ob = 1, .check1 = true, .u11 = false, .u112 = true, .u113 = true,
       .u114 = true, .u116 = false, .u117 = false, .u118 = false, .angles = false, .u17 = false,
       .label8 = "По диагонали", .rowCount = 6},
      {.text = "Квадрат", .ob = 2, .check1 = true, .u11 = false, .u112 = false, .u113 = true,
       .u114 = true, .u116 = true, .u117 = false, .u118 = false, .angles = true, .u17 = true,
       .label8 = "По горизонтали", .rowCount = 8},
      {.text = "Круг", .ob = 3, .check1 = false, .u11 = false, .u112 = false, .u113 = true,
       .u114 = false, .u116 = false, .u117 = true, .u118 = true, .angles = false, .u17 = true,
       .label8 = "По горизонтали", .rowCount = 11},
  };
  // clang-format on
  // In an order that switches every state both ways.
  for (int n : {1, 0, 2, 1, 3, 2, 0, 3}) {
    // The dialog comes up with index 0, so the walk begins at 1 to make its first step a real
    // change.
    const Case& c = cases[n];
    f.Combo1->setText(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(p.ob, c.ob);
    EXPECT_EQ(f.Check1->enabled(), c.check1);
    EXPECT_EQ(f.UserControl11->Enabled(), c.u11);
    EXPECT_EQ(f.UserControl112->Enabled(), c.u112);
    EXPECT_EQ(f.UserControl113->Enabled(), c.u113);
    EXPECT_EQ(f.UserControl114->Enabled(), c.u114);
    EXPECT_EQ(f.UserControl116->Enabled(), c.u116);
    EXPECT_EQ(f.UserControl117->Enabled(), c.u117);
    EXPECT_EQ(f.UserControl118->Enabled(), c.u118);
    EXPECT_EQ(f.UserControl110->Enabled(), c.angles);
    EXPECT_EQ(f.UserControl111->Enabled(), c.angles);
    EXPECT_EQ(f.UserControl17->Enabled(), c.u17);
    EXPECT_EQ(f.Label8->caption(), c.label8);
    EXPECT_EQ(f.List1->rowCount(), c.rowCount);
    // Refilling the list brings the selection back to row 0, which is scheme 1 in all four
    // unticked lists.
    EXPECT_EQ(f.List1->selectedRow(), 0);
    EXPECT_EQ(p.Color, 1);
  }
}

TEST_F(Selection, ChoosingAnArrangementTakesTheSpeedsAndTheFreeCount) {
  f.Combo1->setText("Круг");
  f.UserControl17->setValue(7);
  // This control is disabled for rings, yet it still takes a value from code and keeps it for the
  // next free arrangement.
  f.UserControl11->setValue(150);
  // Spoiling both parameters shows that the change of arrangement copies them from the controls
  // again. Without this, 150 and 7 could simply be left over from the two setValue calls.
  p.kol = 3;  // as zGo might leave it
  p.ddy = 1;
  f.Combo1->setText("Произвольное");
  EXPECT_EQ(p.kol, 150);
  EXPECT_EQ(p.ddy, 7);
}

TEST_F(Selection, MarkedEndsSwitchTheLineList) {
  f.Combo1->setText("Линия");
  f.Check1->setState(1);
  EXPECT_EQ(f.List1->rowCount(), 9);
  EXPECT_EQ(f.List1->selectedRow(), 0);
  EXPECT_EQ(f.List1->row(0), "Смена цвета при соударении (1)");
  // The ticked line list has no "Один цвет" row, so row 0 now means scheme 11 and the colour
  // button goes off; unticking brings back six rows and scheme 1.
  EXPECT_EQ(p.Color, 11);
  EXPECT_FALSE(f.Command2->enabled());
  f.Check1->setState(0);
  EXPECT_EQ(f.List1->rowCount(), 6);
  EXPECT_EQ(p.Color, 1);
  EXPECT_TRUE(f.Command2->enabled());
}

TEST_F(Selection, MarkedCornersGiveFiveSquareRowsWithoutTheColourButton) {
  f.Combo1->setText("Квадрат");
  f.Check1->setState(1);
  const auto list = rows();
  // The loop below selects rows 0 to 4, so a list of another length has to stop the test here.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(std::count(list.begin(), list.end(), "Один цвет"), 0);
  const std::set<int> schemes = {18, 19, 20, 21, 22};
  for (int n = 0; n < 5; ++n) {
    f.List1->setSelectedRow(n);
    EXPECT_FALSE(f.Command2->enabled()) << n;
    // Only membership is checked here; which row gives which scheme is fixed in the row-by-row
    // test further down.
    EXPECT_TRUE(schemes.count(p.Color)) << n;
    EXPECT_EQ(p.ramka, 0);
  }
}

TEST_F(Selection, SquareAndRingEntriesWithoutTheFrameHaveNoBlankBeforeTheBracket) {
  for (const char* arrangement : {"Квадрат", "Круг"}) {
    f.Combo1->setText(arrangement);
    EXPECT_EQ(f.List1->row(1), "Смена цвета при соударении(1)") << arrangement;
    EXPECT_EQ(f.List1->row(3), "Смена цвета при соударении(3)") << arrangement;
  }
  // The loop has left the rings chosen, so these two rows belong to the ring list. The frame entry
  // does keep its blank before the bracket.
  EXPECT_EQ(f.List1->row(4), "Смена цвета при соударении(4)");
  EXPECT_EQ(f.List1->row(5), "Смена цвета при соударении с рамкой (1)");
}

// Every row of every list, the scheme numbers written out row by row: only
// schemes 15, 22, 25 and square row 7 (scheme 5) use both colour timers; a
// frame row switches the frame on; the colour button belongs to "Один цвет"
// alone; the description is the row's. "Выделение вершин" ticked on the line
// list stays ticked when free circles or rings are chosen, and changes nothing
// there.
TEST_F(Selection, EveryRowSetsItsSchemeFrameSpeedsAndDescription) {
  struct Case {
    int ob;
    bool ticked;
    // The length doubles as the expected row count. A number may occur twice: ring rows 1 and 5
    // are both scheme 0 and differ in the frame flag.
    std::vector<int> schemes;  // by row
  };
  const Case cases[] = {
      {.ob = 0, .ticked = false, .schemes = {1, 0, 0, 3, 2, 4}},
      {.ob = 0, .ticked = true, .schemes = {1, 0, 0, 3, 2, 4}},
      {.ob = 1, .ticked = false, .schemes = {1, 6, 0, 3, 2, 5}},
      {.ob = 1, .ticked = true, .schemes = {11, 12, 13, 14, 7, 8, 9, 10, 15}},
      {.ob = 2, .ticked = false, .schemes = {1, 0, 16, 17, 0, 3, 2, 5}},
      {.ob = 2, .ticked = true, .schemes = {18, 19, 20, 21, 22}},
      {.ob = 3, .ticked = false, .schemes = {1, 0, 16, 17, 23, 0, 3, 2, 5, 24, 25}},
      {.ob = 3, .ticked = true, .schemes = {1, 0, 16, 17, 23, 0, 3, 2, 5, 24, 25}},
  };
  std::set<int> offered;
  for (const Case& c : cases) {
    // The box can be used only for the line and the square, so the tick of the previous case is
    // cleared and the new one set while the line is chosen. The wanted arrangement comes last,
    // which is how free circles and rings inherit a tick.
    f.Check1->setState(0);
    f.Combo1->setText("Линия");
    f.Check1->setState(c.ticked);
    f.Combo1->setText(std::string(kArrangements[c.ob]));
    const std::string list = std::string(kArrangements[c.ob]) + (c.ticked ? " ticked" : "");
    // Has to hold before the loop, which indexes the expected schemes by the row numbers of the
    // list.
    ASSERT_EQ(f.List1->rowCount(), static_cast<int>(c.schemes.size())) << list;
    for (int n = 0; n < f.List1->rowCount(); ++n) {
      SCOPED_TRACE(list + " row " + std::to_string(n));
      f.List1->setSelectedRow(n);
      const std::string entry = f.List1->row(n);
      EXPECT_EQ(p.Color, c.schemes[static_cast<std::size_t>(n)]);
      offered.insert(p.Color);
      // Scheme 5 alone does not decide it: line row 5 and ring row 8 are scheme 5 too, but use one
      // timer at most. Hence the test on arrangement and row.
      const bool both = p.Color == 15 || p.Color == 22 || p.Color == 25 || (c.ob == 2 && n == 7);
      EXPECT_EQ(f.UserControl19->Enabled(), both);
      if (both) {
        EXPECT_TRUE(f.UserControl15->Enabled());
      }
      EXPECT_EQ(p.ramka, entry.find("с рамкой") != std::string::npos ? -1 : 0);
      EXPECT_EQ(f.Command2->enabled(), entry == "Один цвет");
      // Scheme 1 and the text "Один цвет" must occur together, so no other row may carry that
      // number.
      EXPECT_EQ(entry == "Один цвет", p.Color == 1);
      EXPECT_EQ(f.Label11->caption(), SchemeRows(c.ob, c.ticked)[n].description);
    }
  }
  // The lists together offer schemes 0 to 25 without a gap, so a scheme that no row can reach
  // would show here.
  EXPECT_EQ(offered.size(), 26u);
}

TEST_F(Selection, ListRunsWhileDisabledByRotation) {
  f.Check2->setState(1);
  // The test says something only if rotation really has disabled the list.
  ASSERT_FALSE(f.List1->enabled());
  f.Combo1->setText("Круг");
  EXPECT_EQ(f.List1->selectedRow(), 0);
  // Selecting row 0 must run its effects even on a disabled list; otherwise the description would
  // still be the one for free circles.
  EXPECT_EQ(p.Color, 1);
  EXPECT_EQ(f.Label11->caption(),
            "Окружности будут одного цвета либо произвольного, либо выбранного");
  EXPECT_EQ(p.rotate, -1);
}

TEST_F(Selection, NoSelectedRowOnlyDisablesTheColourButton) {
  f.List1->setSelectedRow(4);
  ASSERT_EQ(p.Color, 2);
  // -1 means no row. The button goes off, while scheme 2 and its timer stay as row 4 left them.
  f.List1->setSelectedRow(-1);
  EXPECT_FALSE(f.Command2->enabled());
  EXPECT_EQ(p.Color, 2);
  EXPECT_TRUE(f.UserControl15->Enabled());
}

// The tick must be applied before the row: row 8 of the line exists only in the ticked list of
// nine, and against the unticked six it would fall back to row 0.
TEST(SelectionWhileLoading, SelectsTheStoredRowForTheStoredEnds) {
  struct Case {
    std::map<std::string, std::string> stored;
    int rows, row, scheme;
  } cases[] = {
      {.stored = {{"c", "Круг"}, {"l", " 10"}}, .rows = 11, .row = 10, .scheme = 25},
      {.stored = {{"c", "Линия"}, {"c1", " 1"}, {"l", " 8"}}, .rows = 9, .row = 8, .scheme = 15},
      {.stored = {{"c", "Квадрат"}, {"c1", " 1"}, {"l", " 4"}}, .rows = 5, .row = 4, .scheme = 22},
      {.stored = {{"c", "Квадрат"}, {"l", " 7"}}, .rows = 8, .row = 7, .scheme = 5},
      {.stored = {{"c", "Линия"}}, .rows = 6, .row = 0, .scheme = 1},
  };
  for (const Case& c : cases) {
    MemorySettingsStore store;
    // Keys a case does not name keep their first-run values, so the last case gets row 0 from the
    // default "l".
    testing::Fill(store, c.stored);
    SettingsRig rig(store);
    rig.load();
    EXPECT_EQ(rig.form2.List1->rowCount(), c.rows);
    EXPECT_EQ(rig.form2.List1->selectedRow(), c.row);
    EXPECT_EQ(rig.form1.Color, c.scheme);
  }
}

}  // namespace
}  // namespace tovrik
