// The spin control driven as the user drives it: clicks on the bar's arrows
// and track, keys typed into the text box, the focus leaving it.
#include "controls/user_control1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/dialog_window.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

using Log = std::vector<std::string>;

// A window holding one spin box and a button, with a record of the spin box's
// Change events (value and text at that moment) and property notices.
class Spin {
 public:
  Spin(int min, int max, int smallChange, int largeChange, int value) {
    window.setClientSize(3000, 1500);
    c = std::make_unique<UserControl1>(window, 120, 120);
    button = std::make_unique<ui::Button>(window, ui::Geometry{120, 720, 1200, 375}, "OK");
    button->onClick = [this] { ++buttonClicks; };
    c->setMax(static_cast<std::int16_t>(max));
    c->setMin(static_cast<std::int16_t>(min));
    c->setSmallChange(static_cast<std::int16_t>(smallChange));
    c->setLargeChange(static_cast<std::int16_t>(largeChange));
    c->setValue(static_cast<std::int16_t>(value));
    c->Change = [this] {
      log.push_back("Change " + std::to_string(c->Value()) + " '" + c->Text1().text() + "'");
      if (onChange) onChange();
    };
    c->PropertyChanged = [this](const std::string& name) { log.push_back("notice " + name); };
    QObject::connect(edit(), &QLineEdit::returnPressed, [this] { ++returnsSeen; });
  }

  // Shown and active, so that clicks and keys reach it and the focus moves.
  // The focus starts on the button, so the first click on the bar takes it
  // from no text box.
  void show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.widget(), 10000));
    button->setFocus();
  }

  QLineEdit* edit() const { return qobject_cast<QLineEdit*>(c->Text1().widget()); }
  QScrollBar* bar() const { return qobject_cast<QScrollBar*>(c->VScroll1().widget()); }

  // The centre of one part of the bar, checked to hit that part.
  QPoint pointOf(QStyle::SubControl part) const {
    QScrollBar* sb = bar();
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.subControls = QStyle::SC_All;
    opt.orientation = sb->orientation();
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = sb->sliderPosition();
    opt.sliderValue = sb->value();
    opt.singleStep = sb->singleStep();
    opt.pageStep = sb->pageStep();
    opt.upsideDown = sb->invertedAppearance();
    const QRect r = sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, sb);
    EXPECT_FALSE(r.isEmpty()) << "part " << part << " has no room on the bar";
    const QPoint p = r.center();
    EXPECT_EQ(sb->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, p, sb), part);
    return p;
  }
  void click(QStyle::SubControl part) {
    QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, pointOf(part));
  }

  // Clicks into the text box, replaces its text by typing, and ends with `end`
  // (Enter, Tab or nothing).
  void type(const QString& text, Qt::Key end = Qt::Key_unknown) {
    QTest::mouseClick(edit(), Qt::LeftButton);
    EXPECT_TRUE(edit()->hasFocus());
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
      QTest::keyClick(edit(), Qt::Key_Backspace);
    else
      QTest::keyClicks(edit(), text);
    if (end != Qt::Key_unknown) QTest::keyClick(edit(), end);
  }

  ui::DialogWindow window;
  std::unique_ptr<UserControl1> c;
  std::unique_ptr<ui::Button> button;
  std::function<void()> onChange;
  Log log;
  int buttonClicks = 0;
  int returnsSeen = 0;
};

TEST(UserControl1, AssignedValuesAreClampedIntoTheRangeAndShown) {
  const struct {
    int min, max, assigned, expected;
    const char* text;
  } cases[] = {
      {.min = 1, .max = 200, .assigned = 500, .expected = 200, .text = "200"},
      {.min = 1, .max = 200, .assigned = -3, .expected = 1, .text = "1"},
      {.min = 1, .max = 200, .assigned = 77, .expected = 77, .text = "77"},
      {.min = -50, .max = 50, .assigned = -7, .expected = -7, .text = "-7"},
      {.min = -50, .max = 50, .assigned = -32768, .expected = -50, .text = "-50"},
      {.min = 0, .max = 32767, .assigned = 32767, .expected = 32767, .text = "32767"},
  };
  for (const auto& k : cases) {
    Spin s(k.min, k.max, 1, 1, (k.min + k.max) / 2);
    s.c->setValue(static_cast<std::int16_t>(k.assigned));
    EXPECT_EQ(s.c->Value(), k.expected) << k.assigned;
    EXPECT_EQ(s.c->Text1().text(), k.text) << k.assigned;
    EXPECT_EQ(s.c->VScroll1().position(), k.max + k.min - k.expected) << "the bar is reversed";
  }
}

TEST(UserControl1, ArrowsStepBySmallChangeUpRaisingAndDownLowering) {
  const struct {
    int value;
    QStyle::SubControl arrow;
    int expected;
  } cases[] = {
      {.value = 12, .arrow = QStyle::SC_ScrollBarSubLine, .expected = 17},  // up arrow raises
      {.value = 3, .arrow = QStyle::SC_ScrollBarAddLine, .expected = 1},  // down arrow stops at Min
      {.value = 2132,
       .arrow = QStyle::SC_ScrollBarSubLine,
       .expected = 2134},  // up arrow stops at Max
      {.value = 500, .arrow = QStyle::SC_ScrollBarAddLine, .expected = 495},
  };
  for (const auto& k : cases) {
    Spin s(1, 2134, 5, 10, k.value);
    s.show();
    s.log.clear();
    s.click(k.arrow);
    EXPECT_EQ(s.c->Value(), k.expected) << k.value;
    const std::string shown = std::to_string(k.expected);
    EXPECT_EQ(s.log, Log{"Change " + shown + " '" + shown + "'"}) << k.value;
  }
}

TEST(UserControl1, TrackAboveTheThumbRaisesByLargeChangeAndBelowLowers) {
  const struct {
    QStyle::SubControl page;
    int expected;
  } cases[] = {{.page = QStyle::SC_ScrollBarSubPage, .expected = 1010},
               {.page = QStyle::SC_ScrollBarAddPage, .expected = 990}};
  for (const auto& k : cases) {
    Spin s(1, 2134, 5, 10, 1000);
    // At its real size (19 pixels) the bar is all arrows; a taller bar has a track.
    s.bar()->resize(s.bar()->width(), 240);
    s.show();
    s.log.clear();
    s.click(k.page);
    EXPECT_EQ(s.c->Value(), k.expected);
    EXPECT_EQ(s.log.size(), 1u);
  }
}

TEST(UserControl1, KeysOnTheFocusedBarMoveTheValueAsItsArrowsAndTrackDo) {
  const struct {
    Qt::Key key;
    int expected;
  } cases[] = {
      {.key = Qt::Key_Up, .expected = 105},     {.key = Qt::Key_Down, .expected = 95},
      {.key = Qt::Key_PageUp, .expected = 120}, {.key = Qt::Key_PageDown, .expected = 80},
      {.key = Qt::Key_Home, .expected = 2134},  {.key = Qt::Key_End, .expected = 1},
  };
  for (const auto& k : cases) {
    Spin s(1, 2134, 5, 20, 100);
    s.show();
    s.bar()->setFocus();
    s.log.clear();
    QTest::keyClick(s.bar(), k.key);
    EXPECT_EQ(s.c->Value(), k.expected) << k.key;
    EXPECT_EQ(s.log.size(), 1u) << k.key;
  }
}

TEST(UserControl1, EnterCommitsTypedNumbersRoundedHalfToEvenAndPressesNothing) {
  const struct {
    const char* typed;
    int expected;
  } cases[] = {
      {.typed = "12.5", .expected = 12},  {.typed = "13.5", .expected = 14},
      {.typed = "12.51", .expected = 13}, {.typed = "7abc", .expected = 7},
      {.typed = " 9", .expected = 9},     {.typed = "-5", .expected = 1},
      {.typed = "999", .expected = 20},   {.typed = "20.4", .expected = 20},
      {.typed = "0.5", .expected = 1},    {.typed = "x", .expected = 1},
  };
  for (const auto& k : cases) {
    Spin s(1, 20, 1, 1, 3);
    s.show();
    s.log.clear();
    s.type(QString::fromUtf8(k.typed), Qt::Key_Return);
    EXPECT_EQ(s.c->Value(), k.expected) << k.typed;
    EXPECT_EQ(s.c->Text1().text(), std::to_string(k.expected)) << k.typed;
    EXPECT_EQ(s.c->VScroll1().position(), 21 - k.expected) << k.typed;
    EXPECT_FALSE(s.log.empty()) << k.typed;
    EXPECT_EQ(s.returnsSeen, 0) << "Enter is swallowed by the spin box";
    EXPECT_EQ(s.buttonClicks, 0);
    EXPECT_TRUE(s.edit()->hasFocus()) << "Enter commits without leaving the box";
  }
}

TEST(UserControl1, OtherCharactersAreTypedUnfiltered) {
  Spin s(1, 20, 1, 1, 3);
  s.show();
  s.type("-x+7.a ");
  EXPECT_EQ(s.c->Text1().text(), "-x+7.a ");
  EXPECT_EQ(s.c->Value(), 3) << "nothing is committed before Enter or leaving";
}

TEST(UserControl1, LeavingTheBoxCommitsTheTypedNumberClamped) {
  const struct {
    int min, max;
    const char* typed;
    int expected;
  } cases[] = {
      {.min = 1, .max = 20, .typed = "abc", .expected = 1},
      {.min = 0, .max = 20, .typed = "abc", .expected = 0},
      {.min = 1, .max = 50, .typed = "999", .expected = 50},
      {.min = 1, .max = 50, .typed = "-4", .expected = 1},
      {.min = 1, .max = 50, .typed = "33", .expected = 33},
      {.min = -10, .max = 10, .typed = "-2.5", .expected = -2},
  };
  for (const auto& k : cases) {
    Spin s(k.min, k.max, 1, 1, 5);
    s.show();
    s.type(QString::fromUtf8(k.typed), Qt::Key_Tab);
    EXPECT_FALSE(s.edit()->hasFocus());
    EXPECT_EQ(s.c->Value(), k.expected) << k.typed;
    EXPECT_EQ(s.c->Text1().text(), std::to_string(k.expected)) << k.typed;
  }
}

TEST(UserControl1, EmptiedBoxLeftChangesNothingUntilTheBarMoves) {
  Spin s(1, 20, 1, 1, 7);
  s.show();
  s.log.clear();
  s.type("", Qt::Key_Tab);
  EXPECT_FALSE(s.edit()->hasFocus());
  EXPECT_EQ(s.c->Value(), 7);
  EXPECT_EQ(s.c->Text1().text(), "");
  EXPECT_TRUE(s.log.empty());
  s.click(QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(s.c->Value(), 8);
  EXPECT_EQ(s.c->Text1().text(), "8");
}

TEST(UserControl1, ClickOnAnArrowTakesTheFocusAndCommitsTheTypedNumberFirst) {
  Spin s(1, 50, 1, 1, 5);
  s.show();
  s.type("30");
  s.log.clear();
  s.click(QStyle::SC_ScrollBarSubLine);
  EXPECT_TRUE(s.bar()->hasFocus());
  // The commit's bar move finds the text still differing from the value kept
  // so far and commits once more, nested, before the arrow's own step.
  const Log expected = {"Change 30 '30'", "notice Value",  // nested commit
                        "Change 30 '30'",                  // the commit's bar move
                        "Change 30 '30'", "notice Value",  // end of the commit
                        "Change 31 '31'"};                 // the arrow
  EXPECT_EQ(s.log, expected);
  EXPECT_EQ(s.c->Value(), 31);
}

TEST(UserControl1, TypedNumberPendingWhenTheBarMovesIsCommittedFirst) {
  // The wheel moves the bar without taking the focus from the text box; the
  // typed number is committed first and the bar's move is then lost.
  Spin s(1, 50, 1, 1, 5);
  s.show();
  s.type("30");
  ASSERT_TRUE(s.edit()->hasFocus());
  const QPoint at = s.bar()->rect().center();
  QWheelEvent wheel(at, s.bar()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.bar(), &wheel);
  EXPECT_TRUE(s.edit()->hasFocus());
  EXPECT_EQ(s.c->Value(), 30);
  EXPECT_EQ(s.c->Text1().text(), "30");
  EXPECT_EQ(s.c->VScroll1().position(), 21);
}

TEST(UserControl1, AssigningTheSameValueRaisesChangeOnceAnotherTwice) {
  Spin s(1, 20, 1, 1, 5);
  s.c->setValue(5);
  EXPECT_EQ(s.log, (Log{"Change 5 '5'", "notice Value"}));
  s.log.clear();
  s.c->setValue(9);
  // Once from the bar's move, once at the end of the setter.
  EXPECT_EQ(s.log, (Log{"Change 9 '9'", "Change 9 '9'", "notice Value"}));
  s.log.clear();
  s.c->setValue(100);  // clamped to 20
  EXPECT_EQ(s.log, (Log{"Change 20 '20'", "Change 20 '20'", "notice Value"}));
}

TEST(UserControl1, NewRangeEndsMoveTheValueOnlyWhenItFallsOutside) {
  // clang-format off
  const struct {
    bool max;  // Max assigned, else Min
    int min, maxEnd, value, assigned;
    int expected;
    Log log;
  } cases[] = {
      // Max below the value lowers it and raises Change, then the bar follows.
      {.max = true, .min = 1, .maxEnd = 10, .value = 5, .assigned = 3, .expected = 3,
       .log = {"Change 3 '3'", "Change 3 '3'", "notice Max"}},
      // The value already at Max: the bar stands at Min and does not move.
      {.max = true, .min = 1, .maxEnd = 10, .value = 10, .assigned = 4, .expected = 4,
       .log = {"Change 4 '4'", "notice Max"}},
      // Max above the value: the bar, pushed inside its new range, is no move of
      // the value; the value stays and Change comes from the bar's move only.
      {.max = true, .min = 1, .maxEnd = 100, .value = 5, .assigned = 50, .expected = 5,
       .log = {"Change 5 '5'", "notice Max"}},
      {.max = true, .min = 1, .maxEnd = 100, .value = 5, .assigned = 100, .expected = 5,
       .log = {"notice Max"}},
      // Min above the value raises it.
      {.max = false, .min = 1, .maxEnd = 20, .value = 3, .assigned = 8, .expected = 8,
       .log = {"Change 8 '8'", "Change 8 '8'", "notice Min"}},
      {.max = false, .min = 1, .maxEnd = 100, .value = 90, .assigned = 50, .expected = 90,
       .log = {"Change 90 '90'", "notice Min"}},
      {.max = false, .min = 1, .maxEnd = 20, .value = 15, .assigned = 0, .expected = 15,
       .log = {"Change 15 '15'", "notice Min"}},
  };
  // clang-format on
  for (const auto& k : cases) {
    Spin s(k.min, k.maxEnd, 1, 1, k.value);
    s.log.clear();
    if (k.max)
      s.c->setMax(static_cast<std::int16_t>(k.assigned));
    else
      s.c->setMin(static_cast<std::int16_t>(k.assigned));
    const std::string what = (k.max ? "Max " : "Min ") + std::to_string(k.assigned);
    EXPECT_EQ(s.c->Value(), k.expected) << what;
    EXPECT_EQ(s.log, k.log) << what;
    EXPECT_EQ(s.c->VScroll1().position(), s.c->Max() + s.c->Min() - k.expected) << what;
    EXPECT_EQ(s.c->Text1().text(), std::to_string(k.expected)) << what;
  }
}

TEST(UserControl1, SettersEndByNamingTheirProperty) {
  Spin s(1, 20, 1, 1, 5);
  s.log.clear();
  s.c->setSmallChange(3);
  s.c->setLargeChange(4);
  s.c->setEnabled(true);
  EXPECT_EQ(s.log, (Log{"notice SmallChange", "notice LargeChange", "notice Enabled"}));
  EXPECT_EQ(s.c->SmallChange(), 3);
  EXPECT_EQ(s.c->LargeChange(), 4);
}

TEST(UserControl1, EnabledCoversTextBoxAndBar) {
  Spin s(1, 20, 1, 1, 5);
  s.show();
  s.c->setEnabled(false);
  EXPECT_FALSE(s.c->Enabled());
  EXPECT_FALSE(s.c->Text1().enabled());
  EXPECT_FALSE(s.c->VScroll1().enabled());
  s.log.clear();
  s.click(QStyle::SC_ScrollBarSubLine);
  QTest::mouseClick(s.edit(), Qt::LeftButton);
  QTest::keyClicks(s.edit(), "9");
  EXPECT_EQ(s.c->Value(), 5);
  EXPECT_EQ(s.c->Text1().text(), "5");
  EXPECT_TRUE(s.log.empty());
  s.c->setEnabled(true);
  EXPECT_TRUE(s.c->Text1().enabled());
  EXPECT_TRUE(s.c->VScroll1().enabled());
  s.click(QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(s.c->Value(), 6);
}

TEST(UserControl1, ChangeHandlerAssigningValueRunsNestedToTheEnd) {
  // Like the dialog's fit search: a value above 20 is lowered to 20 from
  // inside Change, guarded by a busy flag.
  Spin s(1, 50, 1, 1, 5);
  bool busy = false;
  s.onChange = [&] {
    if (busy || s.c->Value() <= 20) return;
    busy = true;
    s.log.push_back("lower");
    s.c->setValue(20);
    s.log.push_back("lowered");
    busy = false;
  };
  s.log.clear();
  s.c->setValue(30);
  const Log expected = {
      "Change 30 '30'",  // the bar's move to 30
      "lower",
      "Change 20 '20'",  // nested: the bar's move to 20
      "Change 20 '20'",  // nested: end of the setter
      "notice Value",   "lowered",
      "Change 30 '30'",  // outer setter goes on: keeps and shows 30
      "lower",
      "Change 20 '20'",  // the bar already stands at 20: once
      "notice Value",   "lowered", "notice Value",
  };
  EXPECT_EQ(s.log, expected);
  EXPECT_EQ(s.c->Value(), 20);
  EXPECT_EQ(s.c->Text1().text(), "20");
  EXPECT_EQ(s.c->VScroll1().position(), 31);
}

TEST(UserControl1, ChangeHandlerAssigningMaxDuringAnArrowClick) {
  Spin s(1, 50, 5, 1, 40);
  bool busy = false;
  s.onChange = [&] {
    if (busy || s.c->Value() <= 42) return;
    busy = true;
    s.c->setMax(42);
    busy = false;
  };
  s.show();
  s.log.clear();
  s.click(QStyle::SC_ScrollBarSubLine);
  const Log expected = {"Change 45 '45'", "Change 42 '42'", "Change 42 '42'", "notice Max"};
  EXPECT_EQ(s.log, expected);
  EXPECT_EQ(s.c->Value(), 42);
  EXPECT_EQ(s.c->Max(), 42);
  EXPECT_EQ(s.c->VScroll1().position(), 1);
}

TEST(UserControl1, SavedPropertiesLeaveOutDefaultsAndKeepThePosition) {
  ui::DialogWindow window;
  {
    UserControl1 fresh(window, 0, 0);
    ui::PropertyBag bag;
    fresh.WriteProperties(bag);
    EXPECT_EQ(bag.size(), 0u) << "a new control saves nothing";
  }
  // clang-format off
  const struct {
    int min, max, smallChange, largeChange, value;
    bool enabled;
    std::vector<std::pair<std::string, long>> saved;
  } cases[] = {
      {.min = 1, .max = 2134, .smallChange = 5, .largeChange = 10, .value = 12, .enabled = false,
       .saved = {{"LargeChange", 10}, {"Max", 2134}, {"Min", 1}, {"Value", 2123},
                 {"SmallChange", 5}, {"Enabled", 0}}},
      // The value at Max puts the bar at Min, the default of "Value".
      {.min = 1, .max = 200, .smallChange = 1, .largeChange = 10, .value = 200, .enabled = true,
       .saved = {{"LargeChange", 10}, {"Max", 200}, {"Min", 1}}},
      // The value at Min puts the bar at Max.
      {.min = 6, .max = 100, .smallChange = 1, .largeChange = 1, .value = 6, .enabled = true,
       .saved = {{"Max", 100}, {"Min", 6}, {"Value", 100}}},
      {.min = -5, .max = 5, .smallChange = 1, .largeChange = 1, .value = -5, .enabled = true,
       .saved = {{"Max", 5}, {"Min", -5}, {"Value", 5}}},
  };
  // clang-format on
  for (const auto& k : cases) {
    Spin s(k.min, k.max, k.smallChange, k.largeChange, k.value);
    s.c->setEnabled(k.enabled);
    ui::PropertyBag bag;
    s.c->WriteProperties(bag);
    EXPECT_EQ(bag.size(), k.saved.size()) << k.value;
    for (const auto& [name, v] : k.saved) {
      EXPECT_TRUE(bag.has(name)) << name;
      EXPECT_EQ(bag.read(name, 123456), v) << name;
    }

    UserControl1 restored(window, 0, 0);
    Log log;
    restored.Change = [&] {
      log.push_back("Change " + std::to_string(restored.Value()) + " '" + restored.Text1().text() +
                    "'");
    };
    restored.ReadProperties(bag);
    const std::string shown = std::to_string(k.value);
    EXPECT_EQ(log, Log{"Change " + shown + " '" + shown + "'"}) << k.value;
    EXPECT_EQ(restored.Value(), k.value);
    EXPECT_EQ(restored.Min(), k.min);
    EXPECT_EQ(restored.Max(), k.max);
    EXPECT_EQ(restored.SmallChange(), k.smallChange);
    EXPECT_EQ(restored.LargeChange(), k.largeChange);
    EXPECT_EQ(restored.Enabled(), k.enabled);
    EXPECT_EQ(restored.Text1().enabled(), k.enabled);
  }
}

TEST(UserControl1, NewControlIsEmptyAtZeroOnAFullRange) {
  ui::DialogWindow window;
  UserControl1 c(window, 0, 0);
  EXPECT_EQ(c.Value(), 0);
  EXPECT_EQ(c.Text1().text(), "");
  EXPECT_EQ(c.Min(), 0);
  EXPECT_EQ(c.Max(), 32767);
  EXPECT_EQ(c.VScroll1().position(), 0);
  EXPECT_EQ(c.SmallChange(), 1);
  EXPECT_EQ(c.LargeChange(), 1);
  EXPECT_TRUE(c.Enabled());
  EXPECT_EQ(UserControl1::Description("Min"), "");
  EXPECT_EQ(UserControl1::Description("Value"), "Returns/sets the value of an object.");
}

TEST(UserControl1, KeepsItsFixedSizeWhenTheHostResizesIt) {
  ui::DialogWindow window;
  window.setClientSize(3000, 3000);
  UserControl1 c(window, 120, 240);
  window.show();
  c.panel().setGeometry({120, 240, 1500, 600});
  const ui::Geometry g = c.panel().geometry();
  EXPECT_EQ(g.left, 120);
  EXPECT_EQ(g.top, 240);
  EXPECT_EQ(g.width, 750);
  EXPECT_EQ(g.height, 285);
  EXPECT_EQ(c.panel().widget()->width(), ui::twipsToPixels(750));
  window.hide();
}

// A panel made in a shown window gets its first resize as it is shown, from
// inside the toolkit's constructor; the spin box's resize handler must not run
// on parts that do not exist yet.
TEST(UserControl1, MadeInAShownWindowWorksAndKeepsItsSize) {
  ui::DialogWindow window;
  window.setClientSize(3000, 3000);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget(), 10000));
  UserControl1 c(window, 120, 240);
  c.setMax(50);
  c.setValue(7);
  EXPECT_TRUE(c.panel().widget()->isVisible());
  EXPECT_EQ(c.Text1().text(), "7");
  EXPECT_EQ(c.VScroll1().position(), 43);
  c.panel().setGeometry({120, 240, 1500, 600});
  EXPECT_EQ(c.panel().widget()->size(), QSize(ui::twipsToPixels(750), ui::twipsToPixels(285)));
  window.hide();
}

}  // namespace
}  // namespace tovrik
