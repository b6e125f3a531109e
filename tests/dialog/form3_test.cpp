// The colour picker shown modally and worked with real clicks; its swatches
// and preview read by the animation's preparation.
#include "dialog/form3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "animation/form1.h"
#include "platform/chance.h"
#include "platform/pixels/pixel_image.h"
#include "platform/ui/modal_wait_bound.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"
#include "support/qt_print.h"

namespace tovrik {
namespace {

// Indexed by swatch number, like kPalette and Picture1: entry k is the label and the tooltip
// expected for swatch k. Reordering one list without the others breaks the tests that walk all 16.
const char* const kNames[16] = {"Авто",         "Темно-синий", "Темно-зеленый", "Бирюзовый",
                                "Малиновый",    "Сиреневый",   "Оливковый",     "Темно-серый",
                                "Светло-серый", "Синий",       "Зеленый",       "Голубой",
                                "Красный",      "Розовый",     "Желтый",        "Белый"};

void click(ui::Control& c) {
  // With no position given, QTest presses and releases at the centre of the widget, so the choice
  // goes through the control's own event handling rather than a direct call.
  QTest::mouseClick(c.widget(), Qt::LeftButton);
}

// Shows the picker modally; `whileShown` runs inside the modal showing (it
// should end by clicking "OK"). Returns whether Show returned with the picker
// hidden.
bool showModal(Form3& form, std::function<void()> whileShown) {
  const ModalWaitBound bound("the picker");
  bool ran = false;
  // Queued before Show because Show does not return while the picker is open. The zero timer fires
  // once the modal event loop runs, which is the only chance to act on the shown window.
  QTimer::singleShot(0, [&] {
    ran = true;
    EXPECT_TRUE(form.window.isVisible());
    whileShown();
    // Should the steps above not have closed it, close it so the test goes on.
    if (form.window.isVisible()) {
      ADD_FAILURE() << "the picker is still shown";
      form.window.hide();
    }
  });
  form.Show();
  // `ran` keeps a Show that returns at once from counting as success: the window would be hidden,
  // but the steps would not have run.
  return ran && !form.window.isVisible();
}

TEST(Form3, OpeningShowsTheStoredColourAndItsName) {
  const struct {
    // Colour numbers are red + 256 * green + 65536 * blue, so 255 is pure red and 12632256 is 192
    // in each channel.
    std::int32_t stored;
    const char* label;
  } cases[] = {
      {.stored = 255, .label = "Красный"},
      {.stored = 0, .label = "Авто"},
      {.stored = 12632256, .label = "Темно-серый"},
      {.stored = 8421504, .label = "Светло-серый"},
      {.stored = 16777215, .label = "Белый"},
      {.stored = 12345, .label = ""},  // no palette value: the preview shows it, the label stays
                                       // empty
  };
  for (const auto& k : cases) {
    // A new picker for each case, since the label and preview are filled from Color only when the
    // picker is first prepared; a reused one would go on showing the first case.
    Form3 form;
    form.Color = k.stored;
    EXPECT_FALSE(form.Picture2->hasBackground()) << "the window background until prepared";
    std::string seenLabel;
    // No case stores -1, so a preview that was never read cannot match by accident.
    std::int32_t seenPreview = -1;
    ASSERT_TRUE(showModal(form, [&] {
      seenLabel = form.Label1->caption();
      seenPreview = form.Picture2->background();
      click(*form.Command1);
    }));
    EXPECT_EQ(seenPreview, k.stored);
    EXPECT_EQ(seenLabel, k.label) << k.stored;
    EXPECT_EQ(form.Color, k.stored) << "opening and OK keep the choice";
  }
}

TEST(Form3, ClickingASwatchChoosesItsPaletteColourAndName) {
  Form3 form;
  std::int32_t colours[16];
  std::string labels[16];
  std::int32_t previews[16];
  ASSERT_TRUE(showModal(form, [&] {
    for (int k = 0; k < 16; ++k) {
      click(*form.Picture1[k]);
      colours[k] = form.Color;
      labels[k] = form.Label1->caption();
      previews[k] = form.Picture2->background();
    }
    // The loop ends on swatch 15, white. One more click on 7 gives the checks after closing a
    // choice that differs from the last one in the loop.
    click(*form.Picture1[7]);
    click(*form.Command1);
  }));
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(colours[k], paletteValue(kPalette[k])) << k;
    EXPECT_EQ(previews[k], colours[k]) << k;
    EXPECT_EQ(labels[k], kNames[k]) << k;
    EXPECT_EQ(form.Picture1[k]->toolTip(), kNames[k]) << k;
  }
  // The light grey (192, 192, 192) carries the name "Темно-серый".
  EXPECT_EQ(colours[7], 192 + 256 * 192 + 65536 * 192);
  EXPECT_EQ(form.Color, 12632256);
  EXPECT_EQ(form.Label1->caption(), "Темно-серый");
}

TEST(Form3, SecondOpeningShowsTheLastChoiceWithoutPreparingAgain) {
  Form3 form;
  form.Color = 255;
  ASSERT_TRUE(showModal(form, [&] {
    click(*form.Picture1[9]);
    click(*form.Command1);
  }));
  EXPECT_TRUE(form.prepared());
  EXPECT_EQ(form.Color, 16711680);
  // Assigning only stores the number; the picker's controls stay as they were.
  form.Color = 65280;
  std::string label;
  std::int32_t preview = -1;
  ASSERT_TRUE(showModal(form, [&] {
    label = form.Label1->caption();
    preview = form.Picture2->background();
    click(*form.Command1);
  }));
  // The controls and the number now disagree on purpose: 65280 is 256 * 255, green, while the
  // label and preview still hold the blue of swatch 9, 65536 * 255. The last check shows that OK
  // does not copy the preview back into Color.
  EXPECT_EQ(label, "Синий");
  EXPECT_EQ(preview, 16711680);
  EXPECT_EQ(form.Color, 65280);
}

TEST(Form3, SpaceOnAFocusedSwatchChoosesItAndTabRunsSwatchesPreviewOk) {
  Form3 form;
  std::vector<QWidget*> visited;
  ASSERT_TRUE(showModal(form, [&] {
    QWidget* window = form.window.widget();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    form.Picture1[0]->setFocus();
    // 16 swatches, the preview and OK make 18 stops. Each pass records the focus and then presses
    // Tab, so the 18th Tab wraps round and the push after the loop records swatch 0 again, 19
    // entries in all.
    for (int n = 0; n < 18; ++n) {
      visited.push_back(window->focusWidget());
      // keyClick needs a widget. The null already recorded stays in the list, so lost focus still
      // fails the comparison below.
      if (!window->focusWidget()) break;
      QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    }
    visited.push_back(window->focusWidget());
    form.Picture1[12]->setFocus();
    QTest::keyClick(form.Picture1[12]->widget(), Qt::Key_Space);
    // Space on OK has to end the modal showing, or showModal reports the picker as still shown.
    form.Command1->setFocus();
    QTest::keyClick(form.Command1->widget(), Qt::Key_Space);
  }));
  std::vector<QWidget*> expected;
  for (auto& swatch : form.Picture1) expected.push_back(swatch->widget());
  expected.push_back(form.Picture2->widget());
  expected.push_back(form.Command1->widget());
  expected.push_back(form.Picture1[0]->widget());  // and round again
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(form.Color, 255);
  EXPECT_EQ(form.Label1->caption(), "Красный");
}

TEST(Form3, WindowIsAFixedCaptionedDialogWithoutCloseBox) {
  Form3 form;
  QWidget* w = form.window.widget();
  EXPECT_EQ(form.window.caption(), "Выбор цвета");
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  // The form's measures are in twips; at 15 twips per pixel this is 129 by 83. QWidget::size
  // leaves out the window frame, so this is the client area.
  EXPECT_EQ(w->size(), QSize(ui::twipsToPixels(1935), ui::twipsToPixels(1245)));
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Every control lies inside the client area.
  for (QWidget* child : w->findChildren<QWidget*>())
    if (!child->geometry().isEmpty()) {
      EXPECT_TRUE(w->rect().contains(child->geometry())) << child->metaObject()->className();
    }
}

TEST(Form3, LabelIsSizedToTheLongestName) {
  Form3 form;
  ASSERT_TRUE(showModal(form, [&] {
    click(*form.Picture1[8]);
    click(*form.Command1);
  }));
  QWidget* label = form.Label1->widget();
  EXPECT_GE(label->width(), label->sizeHint().width()) << "the name is not cut";
  EXPECT_TRUE(form.window.widget()->rect().contains(label->geometry()));
}

TEST(Form3, ReadingSwatchesOrPreviewPreparesWithoutShowing) {
  Form3 form;
  // Set before the first read, because preparing takes the label and preview from the number
  // stored at that moment.
  form.Color = 255;
  EXPECT_FALSE(form.prepared());
  EXPECT_EQ(form.previewColour(), 255);
  EXPECT_TRUE(form.prepared());
  EXPECT_FALSE(form.window.isVisible());
  EXPECT_EQ(form.Label1->caption(), "Красный");
  for (int k = 0; k < 16; ++k) EXPECT_EQ(form.swatchColour(k), paletteValue(kPalette[k])) << k;
  // A second picker is needed as the first is already prepared. Reading swatch 3 must prepare
  // everything, so the label names the stored 128, entry 4, and not the swatch that was read.
  Form3 other;
  other.Color = 128;
  EXPECT_EQ(other.swatchColour(3), paletteValue(kPalette[3]));
  EXPECT_TRUE(other.prepared());
  EXPECT_EQ(other.Label1->caption(), "Малиновый");
}

TEST(Form3, AnimationFindsTheChosenEntryThroughThePicker) {
  // The expected cf1 is the swatch number less one: 255 is swatch 12 and gives 11, white is swatch
  // 15 and gives 14. Swatch 0 has no index of its own, hence the random draw.
  const struct {
    std::int32_t chosen;
    int cf1;  // -1: a random colour index
  } cases[] = {{.chosen = 255, .cf1 = 11},    {.chosen = 12632256, .cf1 = 6},
               {.chosen = 8421504, .cf1 = 7}, {.chosen = 8388608, .cf1 = 0},
               {.chosen = 128, .cf1 = 3},     {.chosen = 16777215, .cf1 = 14},
               {.chosen = 0, .cf1 = -1}};
  for (const auto& k : cases) {
    Form3 picker;
    picker.Color = k.chosen;
    VirtualSurface surface(320, 240);
    VirtualTime time;
    FixedSeedChance chance(1);
    Form1 form1(AnimationServices{surface, time, chance, time, picker, [] {}});
    static_cast<Parameters&>(form1) = kFirstRunParameters;
    // 99 is outside 0..14, so both the exact check and the range check fail if zGo leaves cf1
    // untouched.
    form1.cf1 = 99;  // a value no entry gives
    // Set before zGo so that the run is told to stop from its first frame callback; the test needs
    // only the preparation that reads the picker.
    form1.onFrame = [&](long) { form1.Stop(); };
    form1.zGo();
    EXPECT_TRUE(picker.prepared());
    EXPECT_FALSE(picker.window.isVisible()) << "reading does not show the picker";
    if (k.cf1 >= 0)
      EXPECT_EQ(form1.cf1, k.cf1) << k.chosen;
    else
      EXPECT_LT(form1.cf1, 15) << "Авто draws a colour index";
  }
}

}  // namespace
}  // namespace tovrik
