// The dialog toolkit elements: where the callers' rules differ from what the Qt
// widgets would do by themselves (handlers that must run, or must not run, and
// when), geometry in twips, and the dialog window's own rules.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/drop_down_list.h"
#include "platform/ui/frame.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_wait_bound.h"
#include "platform/ui/picture_box.h"
#include "platform/ui/screen.h"
#include "startup/desktop_area.h"
#include "platform/ui/text_box.h"
#include "platform/ui/vscroll_bar.h"
#include "support/qt_print.h"

namespace tovrik::ui {
namespace {

// A dialog window to hold the controls under test; shown and active on request
// so that the keyboard focus and mouse clicks behave as on a desktop.
class ToolkitTest : public ::testing::Test {
 protected:
  // 6000 by 4500 twips make 400 by 300 pixels at 15 twips per pixel. The window is left hidden,
  // because geometry and assigned states can be tested without it; tests that need focus or real
  // clicks call showActive() first.
  ToolkitTest() {
    window.setCaption("test");
    window.setClientSize(6000, 4500);
  }
  // Activation is asynchronous, so the wait pumps events for up to ten seconds until the window is
  // active; without it setFocus() and key events could arrive too early. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void showActive() {
    window.show();
    QWidget* w = window.widget();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 10000));
  }
  // As a member of the fixture the window outlives the test body, so controls declared as locals
  // in a test are destroyed before the window that holds them.
  DialogWindow window;
};

// ---- geometry ------------------------------------------------------------

TEST_F(ToolkitTest, TwipsConvertByTheScreensLogicalDensity) {
  // An inch has 1440 twips, so 96 dots per inch give 1440 / 96 = 15 twips per pixel. The pixel
  // numbers in the tests below rest on this density, which is why a different one stops the test
  // at once.
  ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96.0);
  EXPECT_EQ(twipsPerPixel(), 15);
  struct Case {
    int twips, pixels;
  };
  // The division rounds to the nearest pixel: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives
  // 1, and 492 / 15 is 32.8 and gives 33. Negative twips convert the same way, -120 to -8.
  for (const Case c : {Case{.twips = 0, .pixels = 0}, Case{.twips = 15, .pixels = 1},
                       Case{.twips = 7, .pixels = 0}, Case{.twips = 8, .pixels = 1},
                       Case{.twips = 120, .pixels = 8}, Case{.twips = 492, .pixels = 33},
                       Case{.twips = 4335, .pixels = 289}, Case{.twips = 9165, .pixels = 611},
                       Case{.twips = -120, .pixels = -8}})
    EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips << " twips";

  // At a ratio of 1 device pixels equal Qt's logical pixels, so the result can be compared
  // directly with the screen's geometry().
  const ScreenInfo screen = desktopScreen(tovrik::desktopInDevicePixels());  // one offscreen screen of ratio 1
  const QRect area = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(screen.widthPixels, area.width());
  EXPECT_EQ(screen.heightPixels, area.height());
  EXPECT_EQ(screen.twipsPerPixelY, 15.0f);
  EXPECT_EQ(screen.heightTwips, 15.0f * area.height());
}

// The dialog's own rectangles are checked in form2_layout_test; here a frame
// and a control placed in it at round twips, and a height that rounds.
TEST_F(ToolkitTest, ControlsArePlacedInTwipsRelativeToTheirFrame) {
  // In pixels the frame is at 1500 / 15 = 100 and 300 / 15 = 20, with a size of 200 by 100.
  Frame frame(window, {1500, 300, 3000, 1500}, "Параметры фигур");
  CheckBox check(frame, {150, 450, 1500, 310}, "Выделение вершин");
  EXPECT_EQ(frame.widget()->geometry(), QRect(100, 20, 200, 100));
  // From the frame's top-left corner, not from the area below its caption;
  // 310 twips are 20.7 pixels, shown as 21.
  EXPECT_EQ(check.widget()->geometry(), QRect(10, 30, 100, 21));
  // The offsets add up through the parent chain: 100 + 10 across and 20 + 30 down.
  EXPECT_EQ(check.widget()->mapTo(window.widget(), QPoint(0, 0)), QPoint(110, 50));
  // The twips read back as set, not as the rounded pixels give them.
  EXPECT_EQ(check.geometry().height, 310);
  EXPECT_EQ(frame.caption(), "Параметры фигур");
  EXPECT_EQ(check.caption(), "Выделение вершин");
}

// The fourth constructor argument decides whether a label resizes with its caption. Both labels
// start with the same text and size, so any difference after setCaption() comes from that
// argument. Widths of the sized label are compared as longer or shorter, since exact text widths
// depend on the font.
TEST_F(ToolkitTest, SizedLabelFollowsItsCaptionFromItsTopLeftCorner) {
  Label sized(window, {120, 360, 1215, 195}, "По горизонтали", true);
  Label fixed(window, {120, 840, 1215, 195}, "По горизонтали");
  const QRect before = sized.widget()->geometry();
  sized.setCaption("По горизонтали, и ещё немного текста");
  fixed.setCaption("По горизонтали, и ещё немного текста");
  const QRect longer = sized.widget()->geometry();
  EXPECT_EQ(longer.topLeft(), before.topLeft());
  EXPECT_GT(longer.width(), before.width());
  // A sized label's twips are computed back from its pixel width, whereas the fixed label keeps
  // the 1215 twips it was given.
  EXPECT_EQ(sized.geometry().width, longer.width() * 15);
  EXPECT_EQ(sized.caption(), "По горизонтали, и ещё немного текста");
  sized.setCaption("По");
  EXPECT_EQ(sized.widget()->geometry().topLeft(), before.topLeft());
  EXPECT_LT(sized.widget()->width(), before.width());
  // 1215 / 15 = 81 and 195 / 15 = 13: the longer caption leaves the fixed label's pixels as they
  // were.
  EXPECT_EQ(fixed.widget()->size(), QSize(81, 13));
  EXPECT_EQ(fixed.geometry().width, 1215);
}

// ---- check box -----------------------------------------------------------

TEST_F(ToolkitTest, CheckBoxRunsItsHandlerOnlyWhenTheStateChanges) {
  // Any nonzero value counts as checked, so 5 reads back as 1. The comparison that decides whether
  // the handler runs is made on the resulting state: -1 assigned to a checked box is still 1, and
  // nothing runs.
  struct Case {
    int from, assigned, state, runs;
  };
  for (const Case c : {Case{.from = 0, .assigned = 0, .state = 0, .runs = 0},
                       Case{.from = 0, .assigned = 1, .state = 1, .runs = 1},
                       Case{.from = 0, .assigned = 5, .state = 1, .runs = 1},
                       Case{.from = 1, .assigned = 1, .state = 1, .runs = 0},
                       Case{.from = 1, .assigned = -1, .state = 1, .runs = 0},
                       Case{.from = 1, .assigned = 0, .state = 0, .runs = 1}}) {
    CheckBox box(window, {120, 120, 1095, 255}, "Заливка");
    // The starting state is set before onClick is attached, so that this assignment is not counted
    // among the runs.
    box.setState(c.from);
    int runs = 0;
    // -1 is no check box state, so a handler that never ran cannot pass for one that saw 0.
    int seen = -1;
    box.onClick = [&] {
      ++runs;
      seen = box.state();
    };
    box.setState(c.assigned);
    EXPECT_EQ(box.state(), c.state) << c.from << " -> " << c.assigned;
    EXPECT_EQ(runs, c.runs) << c.from << " -> " << c.assigned;
    if (c.runs) {
      EXPECT_EQ(seen, c.state) << "the handler sees the new state";
    }
  }
}

TEST_F(ToolkitTest, CheckBoxClickedByTheUserRunsItsHandlerOnce) {
  showActive();
  CheckBox box(window, {120, 120, 1500, 255}, "Вращение");
  std::vector<int> seen;
  box.onClick = [&] { seen.push_back(box.state()); };
  // The click lands near the left edge, on the indicator. The middle of the 100 pixel wide widget
  // could lie past the end of the caption, where a Qt check box need not react.
  QTest::mouseClick(box.widget(), Qt::LeftButton, {}, QPoint(6, box.widget()->height() / 2));
  EXPECT_EQ(seen, std::vector<int>({1}));
  box.setFocus();
  QTest::keyClick(box.widget(), Qt::Key_Space);
  EXPECT_EQ(seen, std::vector<int>({1, 0}));
}

// The nested call happens inside the first handler run: setState(1) records 1, the handler assigns
// 0, and the inner run records 0. It ends there because the inner run finds the state 0 and
// assigns nothing more.
TEST_F(ToolkitTest, CheckBoxHandlerMayAssignTheStateAgain) {
  CheckBox box(window, {120, 120, 1095, 255}, "Заливка");
  std::vector<int> seen;
  box.onClick = [&] {
    seen.push_back(box.state());
    if (box.state() == 1) box.setState(0);  // runs the handler again, nested
  };
  box.setState(1);
  EXPECT_EQ(seen, std::vector<int>({1, 0}));
  EXPECT_EQ(box.state(), 0);
}

// ---- drop-down list ------------------------------------------------------

TEST_F(ToolkitTest, DropDownListStartsWithNoEntrySelected) {
  // A plain QComboBox selects the first item added to an empty list; this list must stay at -1
  // until something is chosen. The handler is attached before the entries are added, so a run
  // caused by adding them would be counted.
  DropDownList list(window, {120, 360, 1935, 315});
  int runs = 0;
  list.onClick = [&] { ++runs; };
  for (const char* entry : {"Кружки", "Линии", "Квадраты", "Окружности"}) list.addEntry(entry);
  EXPECT_EQ(list.entryCount(), 4);
  EXPECT_EQ(list.entry(2), "Квадраты");
  EXPECT_EQ(list.selectedIndex(), -1);
  EXPECT_EQ(list.text(), "");
  EXPECT_EQ(runs, 0);
}

// QComboBox signals an index change only when the index differs, but here each successful
// setText() must run the handler exactly once, whether or not the selection moves. Callers can
// therefore rely on assignment to refresh whatever depends on the list.
TEST_F(ToolkitTest, DropDownListAssignedTextRunsTheHandlerEveryTime) {
  DropDownList list(window, {120, 360, 1935, 315});
  for (const char* entry : {"Кружки", "Линии", "Квадраты"}) list.addEntry(entry);
  std::vector<std::string> seen;
  list.onClick = [&] { seen.push_back(list.text()); };

  EXPECT_TRUE(list.setText("Линии"));
  EXPECT_EQ(seen, std::vector<std::string>({"Линии"}));
  EXPECT_TRUE(list.setText("Линии"));  // already selected: still runs, once
  EXPECT_EQ(seen, std::vector<std::string>({"Линии", "Линии"}));
  EXPECT_TRUE(list.setText("Кружки"));
  EXPECT_EQ(seen, std::vector<std::string>({"Линии", "Линии", "Кружки"}));
  EXPECT_EQ(list.selectedIndex(), 0);

  // Text matching no entry exactly, letter case included, makes setText() return false; the
  // selection stays and the handler is not run, so the count remains 3.
  EXPECT_FALSE(list.setText("Звёзды"));
  EXPECT_FALSE(list.setText("кружки"));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(list.text(), "Кружки");
}

TEST_F(ToolkitTest, DropDownListChosenByTheUserRunsTheHandlerOnce) {
  showActive();
  DropDownList list(window, {120, 360, 1935, 315});
  for (const char* entry : {"Кружки", "Линии", "Квадраты"}) list.addEntry(entry);
  // This selects index 0 before the handler is attached. Down then moves to index 1 and End to the
  // last entry, index 2, each giving one run.
  list.setText("Кружки");
  std::vector<std::string> seen;
  list.onClick = [&] { seen.push_back(list.text()); };
  list.setFocus();
  QTest::keyClick(list.widget(), Qt::Key_Down);
  EXPECT_EQ(seen, std::vector<std::string>({"Линии"}));
  QTest::keyClick(list.widget(), Qt::Key_End);
  EXPECT_EQ(seen, std::vector<std::string>({"Линии", "Квадраты"}));
}

// ---- list box ------------------------------------------------------------

TEST_F(ToolkitTest, ListBoxAssignedRowRunsTheHandlerAlsoWhileDisabled) {
  // Unlike the check box, a list box reports each assignment, even of the row already selected and
  // even while disabled. With three rows the valid indexes are 0 to 2; 3, 7 and -1 all clear the
  // selection, and the handler still runs, seeing -1.
  struct Case {
    bool enabled;
    int from, assigned, selected;
  };
  for (const Case c : {Case{.enabled = true, .from = -1, .assigned = 1, .selected = 1},
                       Case{.enabled = true, .from = 1, .assigned = 1, .selected = 1},
                       Case{.enabled = false, .from = -1, .assigned = 2, .selected = 2},
                       Case{.enabled = false, .from = 2, .assigned = 2, .selected = 2},
                       Case{.enabled = true, .from = 1, .assigned = 3, .selected = -1},
                       Case{.enabled = true, .from = 1, .assigned = -1, .selected = -1},
                       Case{.enabled = false, .from = 0, .assigned = 7, .selected = -1}}) {
    ListBox list(window, {120, 1080, 4335, 1230});
    for (const char* row : {"Случайные цвета", "Один цвет", "Смена цвета"}) list.addRow(row);
    // The starting row is assigned while the list is still enabled and has no handler, so only the
    // assignment under test is recorded.
    list.setSelectedRow(c.from);
    list.setEnabled(c.enabled);
    std::vector<int> seen;
    list.onClick = [&] { seen.push_back(list.selectedRow()); };
    list.setSelectedRow(c.assigned);
    EXPECT_EQ(list.selectedRow(), c.selected) << c.from << " -> " << c.assigned;
    EXPECT_EQ(seen, std::vector<int>({c.selected})) << c.from << " -> " << c.assigned;
    EXPECT_EQ(list.enabled(), c.enabled);
  }
}

// Clearing drops the selected row 1 without reporting it, in contrast to assigning -1, which does
// run the handler. The row added afterwards gets index 0 but is not selected by itself.
TEST_F(ToolkitTest, ListBoxClearRunsNothing) {
  ListBox list(window, {120, 1080, 4335, 1230});
  for (const char* row : {"a", "b"}) list.addRow(row);
  list.setSelectedRow(1);
  int runs = 0;
  list.onClick = [&] { ++runs; };
  list.clear();
  list.addRow("c");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.row(0), "c");
  EXPECT_EQ(list.selectedRow(), -1);
}

TEST_F(ToolkitTest, ListBoxClickedByTheUserRunsTheHandlerOncePerClick) {
  showActive();
  ListBox list(window, {120, 1080, 4335, 1230});
  for (const char* row : {"a", "b", "c"}) list.addRow(row);
  std::vector<int> seen;
  list.onClick = [&] { seen.push_back(list.selectedRow()); };
  // The cast relies on the list box's widget being a QListWidget. Item rectangles are given in
  // viewport coordinates, so the clicks go to the viewport and not to the outer widget.
  auto* view = static_cast<QListWidget*>(list.widget());
  const auto clickRow = [&](int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(view->item(row)).center());
  };
  clickRow(1);
  EXPECT_EQ(seen, std::vector<int>({1}));
  clickRow(1);  // the row already selected
  EXPECT_EQ(seen, std::vector<int>({1, 1}));
  clickRow(2);
  EXPECT_EQ(seen, std::vector<int>({1, 1, 2}));
  // The keyboard goes through the same reporting as the mouse: Up moves from row 2 to row 1 and
  // runs the handler once.
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(seen, std::vector<int>({1, 1, 2, 1}));
}

// ---- scroll bar ----------------------------------------------------------

class ScrollBarTest : public ToolkitTest {
 protected:
  // The bar is 17 pixels wide and 80 high, tall enough to have a track between its arrows. Tests
  // that need to see more than the position replace this handler with their own.
  ScrollBarTest() : bar(window, {480, 0, 255, 1200}) {
    bar.onChange = [this] { seen.push_back(bar.position()); };
  }
  // Gives tests the Qt widget behind the bar, for driving it as a user would. Its own minimum and
  // value are Qt's, so the expectations read the position and range through `bar` instead.
  QScrollBar* qbar() const { return static_cast<QScrollBar*>(bar.widget()); }
  // The middle of one part of the bar (arrow or track) as the style draws it.
  QPoint partCentre(QStyle::SubControl part) const {
    // The option is filled from the bar's present range, value and steps, because the style places
    // the slider, and with it the track on either side, by these. A point computed before the
    // slider moved may hit another part, so it has to be computed anew for each click.
    QStyleOptionSlider option;
    option.initFrom(qbar());
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Vertical;
    option.minimum = qbar()->minimum();
    option.maximum = qbar()->maximum();
    option.sliderPosition = option.sliderValue = qbar()->value();
    option.singleStep = qbar()->singleStep();
    option.pageStep = qbar()->pageStep();
    return qbar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, qbar()).center();
  }
  VScrollBar bar;
  std::vector<int> seen;  // the position each time the handler ran
};

// The default range is the nonnegative half of a 16-bit signed integer, the type positions are
// assigned in. A bare QScrollBar would start with a maximum of 99 and a page step of 10, so these
// values must be set by the wrapper.
TEST_F(ScrollBarTest, StartsAtTheFullRangeWithUnitSteps) {
  EXPECT_EQ(bar.min(), 0);
  EXPECT_EQ(bar.max(), 32767);
  EXPECT_EQ(bar.smallChange(), 1);
  EXPECT_EQ(bar.largeChange(), 1);
  EXPECT_EQ(bar.position(), 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(ScrollBarTest, AssignedPositionIsClampedAndReportedWhenItChanges) {
  // The bar starts at 0, so raising Min to 1 moves it and gives one report; lowering Max to 200
  // afterwards leaves position 1 alone.
  bar.setMin(1);
  bar.setMax(200);
  EXPECT_EQ(seen, std::vector<int>({1}));  // Min pushed the position up
  struct Case {
    int assigned, position;
    bool runs;
  };
  // The cases share one bar and depend on their order, each starting where the last one ended.
  // Thus 500 is clamped to 200 and reported, and 32767 right after it is clamped to the same 200
  // and reports nothing.
  for (const Case c : {Case{.assigned = 50, .position = 50, .runs = true},
                       Case{.assigned = 50, .position = 50, .runs = false},
                       Case{.assigned = 500, .position = 200, .runs = true},
                       Case{.assigned = 32767, .position = 200, .runs = false},
                       Case{.assigned = -3, .position = 1, .runs = true},
                       Case{.assigned = 1, .position = 1, .runs = false}}) {
    seen.clear();
    bar.setPosition(static_cast<std::int16_t>(c.assigned));
    EXPECT_EQ(bar.position(), c.position) << c.assigned;
    EXPECT_EQ(seen, c.runs ? std::vector<int>({c.position}) : std::vector<int>()) << c.assigned;
  }
}

// Moving an end of the range past the position drags the position along: 50 becomes 30 under Max
// 30, and 30 becomes 40 under Min 40. Widening Max to 80 in between does not bring the old 50
// back.
TEST_F(ScrollBarTest, NarrowedRangePushesThePositionAndReportsIt) {
  bar.setMax(100);
  bar.setPosition(50);
  seen.clear();
  std::vector<int> maxSeen;
  bar.onChange = [&] {
    seen.push_back(bar.position());
    maxSeen.push_back(bar.max());
  };
  bar.setMax(30);
  EXPECT_EQ(seen, std::vector<int>({30}));
  EXPECT_EQ(maxSeen, std::vector<int>({30}));  // the new Max is in place for the handler
  bar.setMax(80);                              // the position stays: nothing runs
  bar.setMin(40);
  EXPECT_EQ(seen, std::vector<int>({30, 40}));
  EXPECT_EQ(bar.min(), 40);
  EXPECT_EQ(bar.max(), 80);
}

// Assigning 20 runs the handler, which assigns 10 and so runs it once more; the inner run sees 10,
// which is not above 10, and the recursion ends. The position is recorded before the inner
// assignment, hence 20 before 10.
TEST_F(ScrollBarTest, HandlerMayMoveTheBarAgain) {
  bar.setMax(100);
  bar.onChange = [&] {
    seen.push_back(bar.position());
    if (bar.position() > 10) bar.setPosition(10);  // runs the handler again, nested
  };
  bar.setPosition(20);
  EXPECT_EQ(seen, std::vector<int>({20, 10}));
  EXPECT_EQ(bar.position(), 10);
}

// Slider actions are what Qt itself triggers for arrows, track and keys, so this checks the steps
// without depending on where the style draws the parts. The cases form one walk from 100: up 5,
// down 5, up 10, down 10, then to Min, where a further step back has nowhere to go.
TEST_F(ScrollBarTest, UserActionsStepByTheSmallAndLargeChange) {
  bar.setMin(1);
  bar.setMax(2134);
  bar.setSmallChange(5);
  bar.setLargeChange(10);
  bar.setPosition(100);
  seen.clear();
  struct Case {
    QAbstractSlider::SliderAction action;
    int position;
  };
  for (const Case c : {Case{.action = QAbstractSlider::SliderSingleStepAdd, .position = 105},
                       Case{.action = QAbstractSlider::SliderSingleStepSub, .position = 100},
                       Case{.action = QAbstractSlider::SliderPageStepAdd, .position = 110},
                       Case{.action = QAbstractSlider::SliderPageStepSub, .position = 100},
                       Case{.action = QAbstractSlider::SliderToMinimum, .position = 1},
                       Case{.action = QAbstractSlider::SliderSingleStepSub, .position = 1}}) {
    qbar()->triggerAction(c.action);
    EXPECT_EQ(bar.position(), c.position) << c.action;
  }
  // Each change reported once; the last step, stopped at Min, reports nothing.
  EXPECT_EQ(seen, std::vector<int>({105, 100, 110, 100, 1}));
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndTrackStepTheBar) {
  showActive();
  bar.setMin(0);
  bar.setMax(100);
  bar.setSmallChange(1);
  bar.setLargeChange(10);
  bar.setPosition(50);
  seen.clear();
  struct Case {
    QStyle::SubControl part;
    int position;
  };
  for (const Case c : {Case{.part = QStyle::SC_ScrollBarAddLine, .position = 51},
                       Case{.part = QStyle::SC_ScrollBarSubLine, .position = 50},
                       Case{.part = QStyle::SC_ScrollBarSubPage, .position = 40},
                       Case{.part = QStyle::SC_ScrollBarAddPage, .position = 50}}) {
    // The point is computed inside the loop because the preceding click has moved the slider.
    // Starting from 50, the arrows step by 1 and the track by 10, giving 51, 50, 40 and 50.
    QTest::mouseClick(qbar(), Qt::LeftButton, {}, partCentre(c.part));
    EXPECT_EQ(bar.position(), c.position) << c.part;
  }
  EXPECT_EQ(seen, std::vector<int>({51, 50, 40, 50}));
  EXPECT_TRUE(bar.hasFocus()) << "clicking the bar takes the focus";
}

// With the ends reversed, positions lie between Max 0 and Min 10, and the top of the bar still
// stands for Min. Setting Min to 10 therefore does not push the position, which is already at the
// other end; 20 is clamped to 10 and -5 to 0.
TEST_F(ScrollBarTest, MinAboveMaxKeepsMinAtTheTop) {
  bar.setMax(0);
  bar.setMin(10);
  EXPECT_EQ(bar.min(), 10);
  EXPECT_EQ(bar.max(), 0);
  EXPECT_EQ(bar.position(), 0);
  bar.setPosition(20);
  EXPECT_EQ(bar.position(), 10);
  bar.setPosition(-5);
  EXPECT_EQ(bar.position(), 0);
  bar.setPosition(5);
  seen.clear();
  // Up means towards Min, so with Min the larger number the small change is added: 5 becomes 6.
  qbar()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
  EXPECT_EQ(bar.position(), 6);
  qbar()->triggerAction(QAbstractSlider::SliderToMinimum);  // the top end
  EXPECT_EQ(bar.position(), 10);
  EXPECT_EQ(seen, std::vector<int>({6, 10}));
  bar.setMin(3);  // back to the usual way round; the position is pushed to Min
  // Max is still 0 here, so the allowed positions now run from 0 to 3, and 10 is clamped to 3.
  EXPECT_EQ(bar.position(), 3);
  EXPECT_EQ(seen, std::vector<int>({6, 10, 3}));
}

// ---- text box ------------------------------------------------------------

TEST_F(ToolkitTest, TextBoxKeyPressSeesEveryCharacterAsItsCode) {
  showActive();
  TextBox box(window, {0, 0, 495, 285});
  std::vector<int> codes;
  // The handler takes the code by reference, so it can change what is typed; this test only
  // records it.
  box.onKeyPress = [&](int& code) { codes.push_back(code); };
  box.setFocus();
  struct Case {
    Qt::Key key;
    const char* text;
    int code;
  };
  // Return and Enter both give 13. Backspace gives 8 even when its event carries no text, so the
  // code cannot be taken from the text alone. A letter outside ASCII arrives as its Unicode code
  // point, 0x44F for the Cyrillic one.
  for (const Case c : {Case{.key = Qt::Key_1, .text = "1", .code = '1'},
                       Case{.key = Qt::Key_A, .text = "a", .code = 'a'},
                       Case{.key = Qt::Key_Period, .text = ".", .code = '.'},
                       Case{.key = Qt::Key_Return, .text = "\r", .code = 13},
                       Case{.key = Qt::Key_Enter, .text = "\r", .code = 13},
                       Case{.key = Qt::Key_Backspace, .text = "\b", .code = 8},
                       Case{.key = Qt::Key_Backspace, .text = "", .code = 8},
                       Case{.key = Qt::Key_Escape, .text = "\x1b", .code = 27},
                       Case{.key = Qt::Key_unknown, .text = "я", .code = 0x44F}}) {
    codes.clear();
    // The event is built by hand so that each case can pair a key with its own text, such as
    // Backspace with an empty one. sendEvent() delivers it before returning, so the codes can be
    // checked at once.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
    QApplication::sendEvent(box.widget(), &press);
    EXPECT_EQ(codes, std::vector<int>({c.code})) << c.text;
  }
  codes.clear();
  QTest::keyClick(box.widget(), Qt::Key_Left);  // moves the cursor, types nothing
  EXPECT_TRUE(codes.empty());
}

// The handler's final code decides what is typed: zero drops the character, and another value
// replaces it. From "1x2,5x" both x are dropped and the comma turns into a point, leaving "12.5".
// Backspace passes the handler unchanged as 8 and still deletes.
TEST_F(ToolkitTest, TextBoxKeyPressSetToZeroSwallowsTheKey) {
  showActive();
  TextBox box(window, {0, 0, 495, 285});
  box.setText("");
  box.onKeyPress = [](int& code) {
    if (code == 'x') code = 0;
    if (code == ',') code = '.';  // another character is typed instead
  };
  box.setFocus();
  QTest::keyClicks(box.widget(), "1x2,5x");
  EXPECT_EQ(box.text(), "12.5");
  QTest::keyClick(box.widget(), Qt::Key_Backspace);
  EXPECT_EQ(box.text(), "12.");
}

// A dialog may check or store a field when it loses the focus, so that handler has to finish
// before the button acts on the value. The recorded text shows that the typed 12 is already
// readable at that moment.
TEST_F(ToolkitTest, ClickedButtonTakesTheFocusBeforeItsClickRuns) {
  showActive();
  TextBox box(window, {0, 0, 495, 285});
  Button ok(window, {120, 2000, 1095, 375}, "OK");
  std::vector<std::string> events;
  box.onLostFocus = [&] { events.push_back("lost focus " + box.text()); };
  ok.onClick = [&] { events.push_back(ok.hasFocus() ? "click, focused" : "click"); };
  box.setFocus();
  QTest::keyClicks(box.widget(), "12");
  ASSERT_TRUE(box.hasFocus());
  QTest::mouseClick(ok.widget(), Qt::LeftButton);
  EXPECT_EQ(events, std::vector<std::string>({"lost focus 12", "click, focused"}));
}

// Tab is handled as focus movement before it can become a character: the key press handler sees no
// code, while the lost focus handler runs once.
TEST_F(ToolkitTest, TabLeavesTheTextBoxWithoutTypingIt) {
  showActive();
  TextBox first(window, {0, 0, 495, 285});
  TextBox second(window, {0, 600, 495, 285});
  window.setTabOrder({&first, &second});
  int lost = 0;
  std::vector<int> codes;
  first.onLostFocus = [&] { ++lost; };
  first.onKeyPress = [&](int& code) { codes.push_back(code); };
  first.setFocus();
  QTest::keyClick(first.widget(), Qt::Key_Tab);
  EXPECT_TRUE(second.hasFocus());
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(codes.empty());
}

// ---- button and window keys ----------------------------------------------

TEST_F(ToolkitTest, EnterPressesOnlyTheFocusedButtonAndEscapeNothing) {
  // A QDialog would by itself let Enter in a text box press a default button and let Escape reject
  // the dialog. Neither may happen here, so each case names the focused control, the key and the
  // exact clicks that should follow.
  showActive();
  Button ok(window, {120, 2000, 1095, 375}, "OK");
  Button cancel(window, {1440, 2000, 1215, 375}, "Отмена");
  TextBox box(window, {0, 0, 495, 285});
  CheckBox check(window, {0, 600, 1095, 255}, "Заливка");
  std::vector<std::string> clicks;
  ok.onClick = [&] { clicks.push_back("OK"); };
  cancel.onClick = [&] { clicks.push_back("Отмена"); };
  int unloads = 0;
  window.onUnload = [&] { ++unloads; };
  struct Case {
    Control* focused;
    Qt::Key key;
    std::vector<std::string> clicks;
  };
  const std::vector<Case> cases = {
      {.focused = &ok, .key = Qt::Key_Return, .clicks = {"OK"}},
      {.focused = &ok, .key = Qt::Key_Enter, .clicks = {"OK"}},
      {.focused = &cancel, .key = Qt::Key_Space, .clicks = {"Отмена"}},
      {.focused = &box, .key = Qt::Key_Return, .clicks = {}},
      {.focused = &check, .key = Qt::Key_Return, .clicks = {}},
      {.focused = &ok, .key = Qt::Key_Escape, .clicks = {}},
      {.focused = &box, .key = Qt::Key_Escape, .clicks = {}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    c.focused->setFocus();
    // The key is sent to this widget directly, so the focus is checked first; otherwise the case
    // would not show what a focused control does.
    ASSERT_TRUE(c.focused->hasFocus());
    QTest::keyClick(c.focused->widget(), c.key);
    EXPECT_EQ(clicks, c.clicks) << "key " << c.key;
  }
  // Escape was pressed in two cases, and neither may have asked the window to unload or hidden it.
  EXPECT_EQ(unloads, 0);
  EXPECT_TRUE(window.isVisible());
}

// ---- dialog window -------------------------------------------------------

TEST_F(ToolkitTest, WindowHasAFixedClientSizeAndShowsCentred) {
  window.setClientSize(9165, 6750);
  window.setCaption("Параметры заставки \"Товрики\"");
  EXPECT_EQ(window.caption(), "Параметры заставки \"Товрики\"");
  QWidget* w = window.widget();
  // The size is fixed by making the minimum and maximum equal: 9165 / 15 = 611 and 6750 / 15 =
  // 450.
  EXPECT_EQ(w->minimumSize(), QSize(611, 450));
  EXPECT_EQ(w->maximumSize(), QSize(611, 450));
  EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  window.show();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // One pixel of difference is allowed because QRect::center() works in whole pixels and rounds
  // when a side is even.
  EXPECT_LE(std::abs(w->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(w->geometry().center().y() - screen.center().y()), 1);
  EXPECT_TRUE(window.isVisible());
  window.hide();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ToolkitTest, ShowModalReturnsOnlyAfterTheWindowIsHidden) {
  const ModalWaitBound bound("the modal window");
  bool shownWhileWaiting = false;
  bool modalWhileWaiting = false;
  // A zero timer fires once an event loop runs, and the first loop to run is the one inside
  // showModal(). It must be queued beforehand, since the code after showModal() is not reached
  // until the window is hidden.
  QTimer::singleShot(0, [&] {
    shownWhileWaiting = window.isVisible();
    modalWhileWaiting = QApplication::activeModalWidget() == window.widget();
    window.hide();
  });
  window.showModal();
  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_TRUE(modalWhileWaiting);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The inner showModal() runs inside the outer window's timer callback, so the loops nest like
// calls and must return in reverse order. Hiding the picker ends only its own loop; the outer one
// goes on until window.hide().
TEST_F(ToolkitTest, ModalWindowsNestAndAHiddenWindowKeepsItsState) {
  const ModalWaitBound bound("the nested modal windows");
  DialogWindow picker;
  picker.setCloseBox(false);
  picker.setClientSize(1935, 1245);
  CheckBox check(picker, {0, 0, 1000, 255}, "x");
  std::vector<std::string> order;
  QTimer::singleShot(0, [&] {
    order.push_back("outer shown");
    QTimer::singleShot(0, [&] {
      order.push_back("inner shown");
      check.setState(1);
      picker.hide();
    });
    picker.showModal();
    order.push_back("inner returned");
    window.hide();
  });
  window.showModal();
  order.push_back("outer returned");
  EXPECT_EQ(order, std::vector<std::string>(
                       {"outer shown", "inner shown", "inner returned", "outer returned"}));
  // Hiding does not destroy the window or its controls, so a caller can read the user's choices
  // after showModal() returns.
  EXPECT_EQ(check.state(), 1);
}

TEST_F(ToolkitTest, CloseRequestRunsUnloadAndLeavesTheWindowShown) {
  int unloads = 0;
  window.onUnload = [&] { ++unloads; };
  window.show();
  // close() returns false because the request is refused: it is only passed to onUnload, and with
  // a handler that just counts, the window stays up.
  EXPECT_FALSE(window.widget()->close());
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(window.isVisible());
  window.onUnload = [&] {
    ++unloads;
    window.hide();  // the handler decides
  };
  window.widget()->close();
  EXPECT_EQ(unloads, 2);
  EXPECT_FALSE(window.isVisible());
}

// Switching the close box off does more than hide the button: a close request from elsewhere is
// refused as well, and onUnload is not run. Such a window goes away when the program hides it.
TEST_F(ToolkitTest, WithoutCloseBoxCloseRequestIsIgnored) {
  int unloads = 0;
  window.onUnload = [&] { ++unloads; };
  window.setCloseBox(false);
  window.show();
  const Qt::WindowFlags flags = window.widget()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(window.widget()->close());
  EXPECT_EQ(unloads, 0);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(ToolkitTest, TabOrderRunsThroughTheFocusablePartsOfEachControl) {
  // Created in another order than the tab order.
  CheckBox check(window, {0, 0, 1095, 255}, "Заливка");
  Panel spin(window, {0, 600, 750, 285});
  TextBox text(spin, {0, 0, 495, 285});
  VScrollBar scroll(spin, {480, 0, 255, 285});
  Label label(window, {0, 1200, 1000, 255}, "Цвета");
  Button ok(window, {0, 1800, 1095, 375}, "OK");
  // A container in the order stands for its focusable parts, so the panel expands to the text box
  // and then the scroll bar; the label is not listed. The order is set before showing, because its
  // first control receives the focus then.
  window.setTabOrder({&ok, &spin, &check});
  showActive();
  EXPECT_TRUE(ok.hasFocus()) << "the first of the order holds the focus when shown";
  // The walk starts from a known control. Four Tabs visit the two panel parts, the check box, and
  // then wrap round to the button.
  ok.setFocus();
  std::vector<QWidget*> visited;
  for (int n = 0; n < 4; ++n) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited,
            std::vector<QWidget*>({text.widget(), scroll.widget(), check.widget(), ok.widget()}));
  spin.setFocus();  // the panel passes the focus to its first part
  EXPECT_TRUE(text.hasFocus());
}

// ---- picture box ---------------------------------------------------------

TEST_F(ToolkitTest, PictureBoxShowsItsPaletteValue) {
  // Until a background is set the box shows the system's window colour. 255 twips are 17 pixels,
  // so (8, 8) is the middle.
  PictureBox box(window, {0, 0, 255, 255});
  EXPECT_FALSE(box.hasBackground());
  const QColor system = box.widget()->palette().color(QPalette::Window);
  EXPECT_EQ(box.widget()->grab().toImage().pixelColor(8, 8), system);
  struct Case {
    std::int32_t value;
    QColor colour;
  };
  // A value packs red in the lowest byte, green times 256 and blue times 65536, so 128 * 65536 is
  // a half-bright blue. Zero is a real colour, black, and must not be taken for "no background".
  for (const Case& c :
       {Case{.value = 255, .colour = QColor(255, 0, 0)},
        Case{.value = 65280, .colour = QColor(0, 255, 0)},
        Case{.value = 128 * 65536, .colour = QColor(0, 0, 128)},
        Case{.value = 192 + 192 * 256 + 192 * 65536, .colour = QColor(192, 192, 192)},
        Case{.value = 0, .colour = QColor(0, 0, 0)}}) {
    box.setBackground(c.value);
    EXPECT_TRUE(box.hasBackground());
    EXPECT_EQ(box.background(), c.value);
    const QImage image = box.widget()->grab().toImage();
    EXPECT_EQ(image.pixelColor(8, 8), c.colour) << c.value;
    // The corner has to show the colour too, so no border may be drawn over it.
    EXPECT_EQ(image.pixelColor(0, 0), c.colour) << c.value;
  }
}

TEST_F(ToolkitTest, PictureBoxClicksByMouseAndSpace) {
  showActive();
  PictureBox box(window, {0, 0, 255, 255});
  box.setToolTip("Красный");
  EXPECT_EQ(box.toolTip(), "Красный");
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  QWidget* w = box.widget();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
  // The point (40, 40) lies outside the 17 by 17 pixel box, so the press is abandoned as it would
  // be on a button.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));  // released outside: no click
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 40));
  EXPECT_EQ(clicks, 1);
  box.setFocus();
  EXPECT_TRUE(box.hasFocus());
  QTest::keyClick(w, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
}

// ---- control state -------------------------------------------------------

TEST_F(ToolkitTest, ControlStateIsItsOwnWhateverItsContainer) {
  // Qt's isEnabled() and isVisible() also take the parents into account, and nothing is visible
  // before its window is shown. The controls instead report what was set on them: disabling the
  // frame leaves the button's answers alone, and enabling it again does not undo the button's own
  // settings.
  Frame frame(window, {0, 0, 3000, 2000}, "Рамка");
  Button button(frame, {120, 360, 1095, 375}, "Цвет");
  EXPECT_TRUE(button.enabled());
  EXPECT_TRUE(button.visible());  // before the window is shown
  frame.setEnabled(false);
  frame.setVisible(false);
  EXPECT_TRUE(button.enabled());
  EXPECT_TRUE(button.visible());
  button.setEnabled(false);
  button.setVisible(false);
  frame.setEnabled(true);
  frame.setVisible(true);
  EXPECT_FALSE(button.enabled());
  EXPECT_FALSE(button.visible());
}

// ---- message -------------------------------------------------------------

TEST(Toolkit, MessageIsAModalWarningThatReturnsWhenDismissed) {
  // The bound matters here because a failed ASSERT in the callback leaves only the lambda, and the
  // message box would then stay open with nobody to dismiss it.
  const ModalWaitBound bound("the message");
  std::string caption, text;
  bool warning = false;
  // Queued before showMessage() blocks, this runs inside the box's own loop, reads what it shows
  // and accepts it, which lets the call return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle().toStdString();
    text = box->text().toStdString();
    warning = box->icon() == QMessageBox::Warning;
    box->accept();
  });
  showMessage("Товрики", "Не удалось сохранить параметры");
  EXPECT_EQ(caption, "Товрики");
  EXPECT_EQ(text, "Не удалось сохранить параметры");
  EXPECT_TRUE(warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace tovrik::ui
