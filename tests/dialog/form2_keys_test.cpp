// The settings dialog's buttons, keys and closing: what ends the program, what
// saves, what a typed number does, and the picker's modality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>

#include "form2_rig.h"
#include "platform/ui/modal_wait_bound.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

class Form2Keys : public ::testing::Test {
 protected:
  Form2Keys() {
    f.Form_Load("/c");
    f.Show();
    QWidget* w = f.window.widget();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w, 10000));
  }
  ~Form2Keys() override {
    f.window.hide();
    rig.form3.window.hide();
  }
  // Clicks the middle of a control through its top-level window, so that the
  // application's modality applies as it does to real input.
  void clickThroughWindow(ui::Control& c) {
    QWidget* w = c.widget();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, at);
  }
  // Types text into a spin box's text box, replacing what it shows.
  void type(UserControl1& box, const char* text) {
    QWidget* edit = box.Text1().widget();
    edit->setFocus(Qt::TabFocusReason);
    static_cast<QLineEdit*>(edit)->selectAll();
    QTest::keyClicks(edit, text);
  }
  testing::DialogRig rig;
  Form2& f = rig.form2;
};

TEST_F(Form2Keys, OkHoldsTheFocusAndEnterPressesIt) {
  ASSERT_TRUE(f.Command1->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(rig.store.commits, 1);
  EXPECT_EQ(rig.ends, 1);
}

// Enter and Space press the focused button; Escape presses none.
TEST_F(Form2Keys, KeysOnTheFocusedButton) {
  struct Case {
    const char* what;
    ui::Button* button;
    Qt::Key key;
    int commits, ends;
  };
  // clang-format off
  const Case cases[] = {
      {.what = "Enter on OK", .button = f.Command1.get(), .key = Qt::Key_Return, .commits = 1,
       .ends = 1},
      {.what = "keypad Enter on OK", .button = f.Command1.get(), .key = Qt::Key_Enter, .commits = 1,
       .ends = 1},
      {.what = "Space on OK", .button = f.Command1.get(), .key = Qt::Key_Space, .commits = 1,
       .ends = 1},
      {.what = "Enter on Отмена", .button = f.Command3.get(), .key = Qt::Key_Return, .commits = 0,
       .ends = 1},
      {.what = "Escape on OK", .button = f.Command1.get(), .key = Qt::Key_Escape, .commits = 0,
       .ends = 0},
      {.what = "Escape on Отмена", .button = f.Command3.get(), .key = Qt::Key_Escape, .commits = 0,
       .ends = 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    rig.store.commits = 0;
    rig.ends = 0;
    c.button->setFocus();
    QTest::keyClick(c.button->widget(), c.key);
    EXPECT_EQ(rig.store.commits, c.commits) << c.what;
    EXPECT_EQ(rig.ends, c.ends) << c.what;
    EXPECT_TRUE(f.window.isVisible()) << c.what;
  }
}

// No button is the dialog's default: Enter or Escape on any other control
// presses nothing and leaves the dialog open.
TEST_F(Form2Keys, EnterAndEscapeElsewherePressNoButton) {
  struct Case {
    const char* what;
    QWidget* widget;
  };
  const Case cases[] = {
      {.what = "Combo1", .widget = f.Combo1->widget()},
      {.what = "List1", .widget = f.List1->widget()},
      {.what = "Check3", .widget = f.Check3->widget()},
      {.what = "spin bar", .widget = f.UserControl11->VScroll1().widget()},
  };
  for (const Case& c : cases) {
    c.widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(c.widget->hasFocus()) << c.what;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(c.widget, key);
    EXPECT_EQ(rig.store.commits, 0) << c.what;
    EXPECT_EQ(rig.ends, 0) << c.what;
    EXPECT_TRUE(f.window.isVisible()) << c.what;
  }
}

// Enter in a spin box commits its number and presses no button; Escape there
// does nothing either.
TEST_F(Form2Keys, EnterInASpinBoxCommitsOnlyItsNumber) {
  type(*f.UserControl11, "150");
  QTest::keyClick(f.UserControl11->Text1().widget(), Qt::Key_Return);
  EXPECT_EQ(f.UserControl11->Value(), 150);
  QTest::keyClick(f.UserControl11->Text1().widget(), Qt::Key_Escape);
  EXPECT_EQ(f.UserControl11->Value(), 150);
  EXPECT_EQ(rig.store.commits, 0);
  EXPECT_EQ(rig.ends, 0);
  EXPECT_TRUE(f.UserControl11->Text1().hasFocus());
}

// Clicking OK takes the focus from the spin box first, so the typed number
// (clamped into the box's range) is the value when the settings are saved.
TEST_F(Form2Keys, ClickingOkCommitsTheTypedNumberBeforeSaving) {
  struct Case {
    const char* typed;
    int saved;
  };
  for (const Case c : {Case{.typed = "150", .saved = 150}, Case{.typed = "999", .saved = 200},
                       Case{.typed = "12.5", .saved = 12}, Case{.typed = "x", .saved = 1}}) {
    rig.ends = 0;
    int valueAtEnd = -1;
    rig.onEnd = [&] { valueAtEnd = f.UserControl11->Value(); };
    type(*f.UserControl11, c.typed);
    QTest::mouseClick(f.Command1->widget(), Qt::LeftButton);
    EXPECT_EQ(rig.ends, 1) << c.typed;
    EXPECT_EQ(valueAtEnd, c.saved) << c.typed;
  }
}

TEST_F(Form2Keys, AFailedSaveIsShownAndTheDialogStays) {
  rig.store.failCommit = true;
  rig.store.failReason = "no space left on device";
  QTest::mouseClick(f.Command1->widget(), Qt::LeftButton);
  EXPECT_EQ(rig.ends, 0);
  ASSERT_EQ(rig.messages.size(), 1u);
  EXPECT_EQ(rig.messages[0], "Не удалось сохранить параметры\nno space left on device");
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_TRUE(rig.store.values().empty());

  rig.store.failCommit = false;
  QTest::mouseClick(f.Command1->widget(), Qt::LeftButton);
  EXPECT_EQ(rig.ends, 1);
  EXPECT_EQ(rig.store.commits, 1);
}

// "Отмена" and every way of closing the window end without saving.
TEST_F(Form2Keys, CancelAndClosingEndWithoutSaving) {
  f.UserControl11->setValue(77);
  QTest::mouseClick(f.Command3->widget(), Qt::LeftButton);
  EXPECT_EQ(rig.ends, 1);
  f.window.widget()->close();  // the close box or the system's close command
  EXPECT_EQ(rig.ends, 2);
  EXPECT_EQ(rig.store.commits, 0);
  EXPECT_TRUE(rig.store.values().empty());
}

// "Цвет" shows the picker modally: the handler returns only after the picker's
// "OK", and meanwhile the dialog takes no input.
TEST_F(Form2Keys, ColourButtonShowsThePickerModally) {
  const ModalWaitBound bound("the picker shown by \"Цвет\"");
  f.Command2->setEnabled(true);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    checked = true;
    QWidget* picker = rig.form3.window.widget();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), picker);
    // Blocked input: a click on "Отмена" of the dialog, sent through its
    // window as the window system would, does nothing.
    clickThroughWindow(*f.Command3);
    EXPECT_EQ(rig.ends, 0);
    rig.form3.Picture1_Click(12);
    QTest::mouseClick(rig.form3.Command1->widget(), Qt::LeftButton);
  });
  QTest::mouseClick(f.Command2->widget(), Qt::LeftButton);
  EXPECT_TRUE(checked) << "the click returned before the picker was shown";
  EXPECT_FALSE(rig.form3.window.isVisible());
  EXPECT_EQ(rig.form3.Color, 255);
  EXPECT_EQ(rig.ends, 0);
  EXPECT_EQ(rig.store.commits, 0);

  // The dialog takes input again.
  clickThroughWindow(*f.Command3);
  EXPECT_EQ(rig.ends, 1);
}

}  // namespace
}  // namespace tovrik
