// The settings dialog as created: every text fits its control and overlaps no
// other, the controls' creation state, the tab order, and the buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "form2_rig.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

// The first matching cast decides the result, and QAbstractButton covers check boxes and push
// buttons alike. A lone combo box, list or text box matches none and gives an empty string, which
// the callers take to mean "has no caption".
QString text(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

// Where the widget's text is drawn, in the coordinates of its parent.
QRect textRect(const QWidget* w) {
  const QFontMetrics fm(w->font());
  const QRect r = w->geometry();
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    // Wrapping is asked for only when the label itself wraps. A non-wrapping label is measured as
    // laid out in lines of full length, so text that is too long gives a rectangle wider than the
    // label.
    const int flags = Qt::AlignLeft | Qt::AlignTop | (l->wordWrap() ? Qt::TextWordWrap : 0);
    // The box has the label's width but a height of 10000, so the result shows how tall the text
    // becomes at that width, even when it needs more lines than the label has room for.
    return fm.boundingRect(QRect(r.left(), r.top(), r.width(), 10000), flags, l->text());
  }
  if (auto* c = qobject_cast<const QCheckBox*>(w)) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    opt.text = c->text();
    // The style gives the area left for the text beside the check mark, in the check box's own
    // coordinates. Moving the result by the widget's top left corner then turns it into the
    // parent's coordinates, as for the other kinds.
    const QRect contents = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, c);
    const QRect drawn = fm.boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter, c->text());
    return drawn.translated(r.topLeft());
  }
  if (auto* b = qobject_cast<const QPushButton*>(w)) {
    // Centred text that is wider than the button sticks out on both sides, so the rectangle may
    // start left of the button's edge. The containment test depends on that.
    const QRect drawn = fm.boundingRect(QRect(QPoint(0, 0), r.size()), Qt::AlignCenter, b->text());
    return drawn.translated(r.topLeft());
  }
  if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    // The caption starts after a small indent on the frame's top line.
    const QRect drawn =
        fm.boundingRect(QRect(r.left() + fm.averageCharWidth(), r.top(), r.width(), r.height()),
                        Qt::AlignLeft | Qt::AlignTop, g->title());
    // One more average character is added on the right, matching the indent on the left, so a
    // title that just reaches the frame's right edge counts as too long.
    return drawn.adjusted(0, 0, fm.averageCharWidth(), 0);
  }
  // A widget of any other kind gives a null rectangle. The callers below pass only widgets for
  // which text() is not empty.
  return {};
}

// Every widget with a caption: labels, check boxes, buttons, frames.
std::vector<QWidget*> captioned(QWidget* window) {
  // findChildren searches all levels, so controls inside the frames are found as well as those
  // directly on the window. A control whose caption is empty is left out, which is why a caller
  // has to check the count.
  std::vector<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (!text(w).isEmpty()) out.push_back(w);
  return out;
}

// The numbering skips UserControl115. The form keeps ownership; the pointers are valid as long as
// the form is.
std::vector<UserControl1*> spins(Form2& f) {
  return {f.UserControl11.get(),  f.UserControl12.get(),  f.UserControl13.get(),
          f.UserControl14.get(),  f.UserControl15.get(),  f.UserControl16.get(),
          f.UserControl17.get(),  f.UserControl18.get(),  f.UserControl19.get(),
          f.UserControl110.get(), f.UserControl111.get(), f.UserControl112.get(),
          f.UserControl113.get(), f.UserControl114.get(), f.UserControl116.get(),
          f.UserControl117.get(), f.UserControl118.get()};
}

class Form2Layout : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one starts with a freshly created
  // dialog. Form_Load is not called here: tests of the creation state depend on that, and a test
  // that needs filled lists calls it itself.
  testing::DialogRig rig;
  // Refers into rig, so it must stay declared after it: members are initialised in order of
  // declaration.
  Form2& f = rig.form2;
};

TEST_F(Form2Layout, WindowCaptionAndClientSize) {
  EXPECT_EQ(f.window.caption(), "Параметры заставки \"Товрики\"");
  QWidget* w = f.window.widget();
  EXPECT_EQ(w->size(), QSize(611, 450));  // 9165 x 6750 twips at 15 twips per pixel
  // Equal minimum and maximum sizes are what fixes a widget's size in Qt.
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the dialog cannot be resized";
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Places of a sample of controls in each container, in pixels of the dialog.
TEST_F(Form2Layout, ControlsSitAtTheirTwipsInTheirContainers) {
  struct Case {
    const char* name;
    QWidget* widget;
    // Worked out by adding the container's offset to the control's own and dividing by 15. For
    // Check1, x is (4680 + 120) / 15 = 320 and y is (120 + 2880) / 15 = 200.
    QRect expected;  // relative to the dialog's client area
  };
  QWidget* win = f.window.widget();
  const Case cases[] = {
      {.name = "Combo1", .widget = f.Combo1->widget(), .expected = QRect(8, 24, 129, 21)},
      {.name = "List1", .widget = f.List1->widget(), .expected = QRect(8, 72, 289, 82)},
      {.name = "Label11", .widget = f.Label11->widget(), .expected = QRect(8, 168, 289, 65)},
      {.name = "Frame5", .widget = f.Frame5->widget(), .expected = QRect(312, 8, 289, 233)},
      // Frame5 at (4680, 120) + (120, 2880)
      {.name = "Check1", .widget = f.Check1->widget(), .expected = QRect(320, 200, 121, 33)},
      // Frame4 at (2880, 3720) + (840, 2280)
      {.name = "Command2", .widget = f.Command2->widget(), .expected = QRect(248, 400, 81, 25)},
      // Frame3 at (6120, 5280) + (1320, 600)
      {.name = "UserControl19",
       .widget = f.UserControl19->panel().widget(),
       .expected = QRect(496, 392, 50, 19)},
      // Frame6 at (6120, 3720) + (240, 720)
      {.name = "UserControl14",
       .widget = f.UserControl14->panel().widget(),
       .expected = QRect(424, 296, 50, 19)},
      // Frame1 at (120, 4920) + (1200, 600)
      {.name = "UserControl111",
       .widget = f.UserControl111->panel().widget(),
       .expected = QRect(88, 368, 50, 19)},
      {.name = "Command1", .widget = f.Command1->widget(), .expected = QRect(8, 416, 73, 25)},
      {.name = "Command3", .widget = f.Command3->widget(), .expected = QRect(96, 416, 81, 25)},
  };
  for (const Case& c : cases) {
    // mapTo adds up the offsets of all parents between the control and the window, so a control in
    // a frame can be compared with one placed directly on the dialog. A spin box is measured by
    // its panel, which holds its parts.
    const QRect actual(c.widget->mapTo(win, QPoint(0, 0)), c.widget->size());
    EXPECT_EQ(actual, c.expected) << c.name;
  }
}

TEST_F(Form2Layout, EveryCaptionFitsItsControl) {
  const auto widgets = captioned(f.window.widget());
  // Stops the test if a caption is missing or empty, since such a widget would drop out of the
  // list and its fit would go unchecked.
  ASSERT_EQ(widgets.size(), 32u);  // 20 labels, 3 check boxes, 3 buttons, 6 frames
  for (QWidget* w : widgets) {
    const QRect drawn = textRect(w);
    // Both rectangles are in the parent's coordinates, so they can be compared without mapping.
    EXPECT_TRUE(w->geometry().contains(drawn))
        << text(w).toStdString() << ": text " << drawn.width() << "x" << drawn.height() << " at "
        << drawn.x() << "," << drawn.y() << " in " << w->geometry().width() << "x"
        << w->geometry().height() << " at " << w->geometry().x() << "," << w->geometry().y();
  }
}

// No caption's text runs into another control of the same container: into the
// text of another captioned control (some labels' boxes overlap by layout), or
// into the box of any other control.
TEST_F(Form2Layout, NoCaptionOverlapsAnotherControl) {
  for (QWidget* w : captioned(f.window.widget())) {
    if (qobject_cast<QGroupBox*>(w)) continue;  // a frame's caption is on its own border
    const QRect drawn = textRect(w);
    // Only direct children of the same parent are compared. They share one coordinate system, so
    // the rectangles from textRect() and geometry() can be intersected as they are.
    for (QObject* o : w->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      // The cast gives null for children that are not widgets, and a child that is a window of its
      // own does not take up room in this container.
      if (!other || other == w || other->isWindow()) continue;
      // A neighbouring frame has a caption, so it counts by its title's text and not by its whole
      // area. Rectangles that merely touch do not intersect: a box at x 8 with width 129 ends at
      // pixel 136, and text starting at 137 passes.
      const QRect occupied = text(other).isEmpty() ? other->geometry() : textRect(other);
      EXPECT_FALSE(occupied.intersects(drawn))
          << text(w).toStdString() << " runs into " << other->metaObject()->className() << " "
          << text(other).toStdString() << " at " << other->x() << "," << other->y();
    }
  }
}

// The descriptions and scheme entries that the selection handlers show fit as
// well; checked for every arrangement and both states of "Выделение вершин".
TEST_F(Form2Layout, EveryEntryAndDescriptionFits) {
  // The lists are empty in a newly created dialog, so without this call the loops below would have
  // nothing to measure.
  f.Form_Load("/c");
  auto* label = static_cast<QLabel*>(f.Label11->widget());
  auto* list = static_cast<QListWidget*>(f.List1->widget());
  auto* combo = static_cast<QComboBox*>(f.Combo1->widget());
  // These metrics of the label's font also measure the combo box entries and the list rows, so the
  // results hold for those only while the three controls use the same font.
  const QFontMetrics fm(label->font());
  int descriptions = 0;
  for (int entry = 0; entry < f.Combo1->entryCount(); ++entry) {
    const std::string arrangement = f.Combo1->entry(entry);
    // With the combo box at 129 x 21 pixels, an entry may be at most 129 - 21 = 108 pixels wide.
    EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(arrangement)),
              combo->width() - combo->height())
        << arrangement;  // the arrow takes about a square at the right
    for (int check : {0, 1}) {
      // The state and the arrangement are both set before the row count is read, so the rows
      // measured belong to this pair.
      f.Check1->setState(check);
      f.Combo1->setText(arrangement);
      // The viewport leaves out the list's frame and a scroll bar that takes up room. It is read
      // after the arrangement is set because the number of rows can change it.
      const int listWidth = list->viewport()->width();
      for (int row = 0; row < f.List1->rowCount(); ++row) {
        // Selecting the row comes before measuring the label, whose text is the description shown
        // for the selected row.
        f.List1->setSelectedRow(row);
        EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(f.List1->row(row))) + 6, listWidth)
            << f.List1->row(row);
        const QRect drawn =
            fm.boundingRect(QRect(0, 0, label->width(), 10000),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
        EXPECT_LE(drawn.height(), label->height()) << label->text().toStdString();
        // Wrapping breaks between words, so a single word longer than the line can still exceed
        // the label's width while the height is fine.
        EXPECT_LE(drawn.width(), label->width()) << label->text().toStdString();
        ++descriptions;
      }
    }
  }
  // Fails if the loops ran without reaching a row, in which case the checks above would have
  // passed without testing anything.
  EXPECT_GT(descriptions, 0);
}

TEST_F(Form2Layout, SpinBoxesAreCreatedWithTheirProperties) {
  struct Case {
    const char* name;
    UserControl1* box;
    // The large change is expected as set, not cut down to the range: UserControl13 runs from 1 to
    // 10, a span of 9, yet has a large change of 10.
    int min, max, smallChange, largeChange, value;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "UserControl11", .box = f.UserControl11.get(), .min = 1, .max = 200,
       .smallChange = 1, .largeChange = 10, .value = 20},
      {.name = "UserControl12", .box = f.UserControl12.get(), .min = 1, .max = 50, .smallChange = 1,
       .largeChange = 10, .value = 10},
      {.name = "UserControl13", .box = f.UserControl13.get(), .min = 1, .max = 10, .smallChange = 1,
       .largeChange = 10, .value = 5},
      {.name = "UserControl14", .box = f.UserControl14.get(), .min = 1, .max = 3, .smallChange = 1,
       .largeChange = 1, .value = 1},
      {.name = "UserControl15", .box = f.UserControl15.get(), .min = 1, .max = 20, .smallChange = 1,
       .largeChange = 1, .value = 1},
      {.name = "UserControl16", .box = f.UserControl16.get(), .min = 1, .max = 10, .smallChange = 1,
       .largeChange = 1, .value = 1},
      {.name = "UserControl17", .box = f.UserControl17.get(), .min = 1, .max = 10, .smallChange = 1,
       .largeChange = 1, .value = 1},
      {.name = "UserControl18", .box = f.UserControl18.get(), .min = 1, .max = 20, .smallChange = 1,
       .largeChange = 1, .value = 1},
      {.name = "UserControl19", .box = f.UserControl19.get(), .min = 0, .max = 20, .smallChange = 1,
       .largeChange = 1, .value = 0},
      {.name = "UserControl110", .box = f.UserControl110.get(), .min = 0, .max = 45,
       .smallChange = 1, .largeChange = 1, .value = 0},
      {.name = "UserControl111", .box = f.UserControl111.get(), .min = 0, .max = 45,
       .smallChange = 1, .largeChange = 1, .value = 0},
      {.name = "UserControl112", .box = f.UserControl112.get(), .min = 2, .max = 100,
       .smallChange = 1, .largeChange = 1, .value = 11},
      {.name = "UserControl113", .box = f.UserControl113.get(), .min = 1, .max = 2,
       .smallChange = 1, .largeChange = 1, .value = 1},
      {.name = "UserControl114", .box = f.UserControl114.get(), .min = 0, .max = 50,
       .smallChange = 1, .largeChange = 1, .value = 0},
      {.name = "UserControl116", .box = f.UserControl116.get(), .min = 2, .max = 26,
       .smallChange = 1, .largeChange = 1, .value = 2},
      {.name = "UserControl117", .box = f.UserControl117.get(), .min = 1, .max = 2134,
       .smallChange = 5, .largeChange = 10, .value = 12},
      {.name = "UserControl118", .box = f.UserControl118.get(), .min = 6, .max = 100,
       .smallChange = 1, .largeChange = 1, .value = 6},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Adds the box's name to any failure below, as the checks themselves print only the values.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->Min(), c.min);
    EXPECT_EQ(c.box->Max(), c.max);
    EXPECT_EQ(c.box->SmallChange(), c.smallChange);
    EXPECT_EQ(c.box->LargeChange(), c.largeChange);
    EXPECT_EQ(c.box->Value(), c.value);
    // The number must already be shown in the text box at creation, before any key or click has
    // changed it.
    EXPECT_EQ(c.box->Text1().text(), std::to_string(c.value));
    EXPECT_TRUE(c.box->Enabled());
  }
  // What each box's change sets is checked, box by box, in parameter_derivation_test.
}

TEST_F(Form2Layout, OtherControlsStartEmptyClearedAndEnabled) {
  EXPECT_EQ(f.Combo1->entryCount(), 0);
  EXPECT_EQ(f.Combo1->text(), "");
  EXPECT_EQ(f.List1->rowCount(), 0);
  // -1 stands for no selected row.
  EXPECT_EQ(f.List1->selectedRow(), -1);
  EXPECT_EQ(f.Label8->caption(), "По горизонтали");
  // The label holds this placeholder until a selection puts a description in its place.
  EXPECT_EQ(f.Label11->caption(), "Label11");
  for (ui::CheckBox* c : {f.Check1.get(), f.Check2.get(), f.Check3.get()}) {
    EXPECT_EQ(c->state(), 0) << c->caption();
    EXPECT_TRUE(c->enabled()) << c->caption();
  }
  // Every control of the window and of the frames, and the parts of the spin boxes.
  std::vector<QWidget*> containers = {f.window.widget()};
  for (ui::Frame* frame : {f.Frame1.get(), f.Frame2.get(), f.Frame3.get(), f.Frame4.get(),
                           f.Frame5.get(), f.Frame6.get()})
    containers.push_back(frame->widget());
  // The panel of a spin box is counted as a child of its container; listing the panel here adds
  // its text box and bar, which makes three widgets for each box.
  for (UserControl1* box : spins(f)) containers.push_back(box->panel().widget());
  int controls = 0;
  for (QWidget* container : containers)
    for (QObject* o : container->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) {
        // This attribute marks a widget disabled in its own right, not one that is merely inside a
        // disabled parent.
        EXPECT_FALSE(w->testAttribute(Qt::WA_ForceDisabled)) << w->metaObject()->className();
        // isHidden() tells whether the widget itself was hidden, so it works here although the
        // window has not been shown. isVisible() would be false for all of them.
        EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
        ++controls;
      }
  // 20 labels, 6 frames, 2 lists, 17 spin boxes of two parts, 3 check boxes, 3 buttons
  EXPECT_EQ(controls, 20 + 6 + 2 + 17 * 3 + 3 + 3);
  EXPECT_EQ(f.Command1->caption(), "OK");
  EXPECT_EQ(f.Command2->caption(), "Цвет");
  EXPECT_EQ(f.Command3->caption(), "Отмена");
  EXPECT_EQ(rig.ends, 0);
}

// Following the focus chain from "OK" visits the controls in the dialog's tab
// order (a spin box by its text box), and "OK" has the focus when shown.
TEST_F(Form2Layout, TabOrderStartsAtOkAndFollowsTheDialogsList) {
  f.Show();
  QWidget* win = f.window.widget();
  win->activateWindow();
  // Keyboard focus needs an active window. Without one, focusWidget() could be null and the key
  // clicks below would have no target, so the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(win, 10000));
  EXPECT_TRUE(f.Command1->hasFocus());

  // A spin box takes the focus in its text box, then in its bar.
  std::vector<QWidget*> expected;
  auto add = [&](ui::Control& c) { expected.push_back(c.widget()); };
  // Adds two stops for each spin box, so the 17 boxes make up 34 of the 42 distinct stops in the
  // chain.
  auto spin = [&](UserControl1& box) {
    add(box.Text1());
    add(box.VScroll1());
  };
  add(*f.Command1);
  add(*f.Combo1);
  add(*f.List1);
  for (UserControl1* box :
       {f.UserControl16.get(), f.UserControl17.get(), f.UserControl19.get(), f.UserControl15.get()})
    spin(*box);
  add(*f.Check3);
  for (UserControl1* box : {f.UserControl13.get(), f.UserControl12.get(), f.UserControl11.get(),
                            f.UserControl110.get(), f.UserControl111.get(), f.UserControl112.get(),
                            f.UserControl113.get(), f.UserControl114.get(), f.UserControl116.get(),
                            f.UserControl117.get(), f.UserControl118.get(), f.UserControl18.get()})
    spin(*box);
  add(*f.Command2);
  add(*f.Check2);
  add(*f.Check1);
  spin(*f.UserControl14);
  add(*f.Command3);
  add(*f.Command1);  // and round again
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The focus is checked before Tab is pressed, so step 0 is the initial focus on "OK". A step
    // number is an index into the list: steps 3 and 4 are the text box and the bar of
    // UserControl16.
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "step " << i;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  f.window.hide();
}

}  // namespace
}  // namespace tovrik
