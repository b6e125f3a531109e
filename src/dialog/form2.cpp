/*
 * Builds the settings dialog and handles its buttons. The constructor works in a fixed order:
 * frames, then the controls inside them, then the spin boxes' ranges and values, and only then the
 * handlers and the tab order. Labels and spin boxes come from tables of member pointers, the other
 * controls are created one by one. OK ends the program once the settings are saved, while Cancel
 * and closing the window end it without calling SaveSettings.
 */
#include "dialog/form2.h"

#include <string>
#include <vector>

#include "dialog/form3.h"

namespace tovrik {

namespace {

// One label of the layout: its member, container, place in twips, caption and
// whether it grows to its text.
struct LabelPlace {
  // A pointer to member names the control without naming a dialog, so the table can be static and
  // is applied to `this` in the constructor.
  std::unique_ptr<ui::Label> Form2::*label;
  // The frame must already exist when the row is used, because the label is created inside it.
  std::unique_ptr<ui::Frame> Form2::*frame;  // nullptr: the window
  ui::Geometry place;
  const char* caption;
  bool autoSize;
};

// One spin box: its member, container, top-left corner, creation properties
// and its Change handler.
struct SpinPlace {
  std::unique_ptr<UserControl1> Form2::*box;
  std::unique_ptr<ui::Frame> Form2::*frame;
  // Twips from the container's corner, not the window's. There is no width or height here because
  // UserControl1 fixes its own size at 750 x 285.
  int left, top;
  std::int16_t min, max, smallChange, largeChange, value;
  // Wired in a second pass over the table, after all the controls have been created.
  void (Form2::*change)();
};

}  // namespace

// `services` is moved from here, so the body and the handlers go through svc.
Form2::Form2(Form2Services services) : svc(std::move(services)) {
  window.setCaption("Параметры заставки \"Товрики\"");
  window.setCloseBox(true);
  // In twips, and tied to the places below: the right-hand frames end at 4680 + 4335 = 6120 + 2895
  // = 9015, and the bottom buttons at 6240 + 375 = 6615. Moving or widening them may need a larger
  // client area.
  window.setClientSize(9165, 6750);

  // The containers first, so the controls inside them can be placed.
  Frame5 =
      std::make_unique<ui::Frame>(window, ui::Geometry{4680, 120, 4335, 3495}, "Параметры фигур");
  Frame2 =
      std::make_unique<ui::Frame>(window, ui::Geometry{120, 3720, 2655, 1095}, "Скорость кружков");
  Frame4 = std::make_unique<ui::Frame>(window, ui::Geometry{2880, 3720, 3135, 2775},
                                       "Параметры кружков");
  Frame6 =
      std::make_unique<ui::Frame>(window, ui::Geometry{6120, 3720, 2895, 1455}, "Параметры рамки");
  Frame1 = std::make_unique<ui::Frame>(window, ui::Geometry{120, 4920, 2655, 1095},
                                       "Угол поворота квадратов");
  Frame3 = std::make_unique<ui::Frame>(window, ui::Geometry{6120, 5280, 2895, 1215},
                                       "Скорость смены цветов");

  static const LabelPlace kLabels[] = {
      {&Form2::Label1, nullptr, {120, 120, 1935, 375}, "Расположение", false},
      {&Form2::Label2, nullptr, {120, 840, 1575, 255}, "Цвета", false},
      {&Form2::Label11, nullptr, {120, 2520, 4335, 975}, "Label11", false},
      {&Form2::Label14, &Form2::Frame5, {120, 360, 975, 255}, "Число фигур", false},
      {&Form2::Label7, &Form2::Frame5, {1800, 360, 2055, 255}, "Число кружков в линии", false},
      {&Form2::Label15, &Form2::Frame5, {120, 1080, 1455, 495}, "Промежуток между кружками", false},
      {&Form2::Label19,
       &Form2::Frame5,
       {1800, 1080, 1815, 615},
       "Число кружков с второне квадрата",
       false},
      {&Form2::Label21,
       &Form2::Frame5,
       {1800, 2040, 1455, 495},
       "Число кружков в окружности",
       false},
      {&Form2::Label20, &Form2::Frame5, {120, 2280, 1815, 255}, "Радиус окружности", false},
      {&Form2::Label8, &Form2::Frame2, {120, 360, 1215, 195}, "По горизонтали", true},
      {&Form2::Label9, &Form2::Frame2, {1440, 360, 1050, 195}, "По вертикали", true},
      {&Form2::Label4, &Form2::Frame4, {120, 360, 1170, 195}, "Число кружков", true},
      {&Form2::Label5, &Form2::Frame4, {1560, 360, 1185, 195}, "Размер кружка", true},
      {&Form2::Label6, &Form2::Frame4, {120, 1080, 1290, 195}, "Толщина кружка", true},
      {&Form2::Label10, &Form2::Frame4, {1440, 1560, 1530, 315}, "Скорость вращения", true},
      {&Form2::Label3, &Form2::Frame6, {240, 480, 1215, 195}, "Толщина рамки", true},
      {&Form2::Label12, &Form2::Frame1, {120, 360, 855, 255}, "Квадрат 1", false},
      {&Form2::Label13, &Form2::Frame1, {1200, 360, 855, 255}, "Квадрат 2", false},
      {&Form2::Label16, &Form2::Frame3, {240, 360, 855, 255}, "Цвет 1", false},
      {&Form2::Label17, &Form2::Frame3, {1320, 360, 855, 255}, "Цвет 2", false},
  };
  // Turns a row's frame into the container to create in. The null test has to come first, since
  // applying a null member pointer is undefined.
  auto container = [this](std::unique_ptr<ui::Frame> Form2::*frame) -> ui::Container& {
    if (frame == nullptr) return window;
    return *(this->*frame);
  };
  for (const LabelPlace& l : kLabels)
    this->*l.label =
        std::make_unique<ui::Label>(container(l.frame), l.place, l.caption, l.autoSize);

  Combo1 = std::make_unique<ui::DropDownList>(window, ui::Geometry{120, 360, 1935, 315});
  List1 = std::make_unique<ui::ListBox>(window, ui::Geometry{120, 1080, 4335, 1230});

  // The numbers in a row are left, top, min, max, small change, large change and starting value.
  // UserControl117, for example, sits at (120, 2520), runs from 1 to 2134 in steps of 5 or 10, and
  // starts at 12. The starting value should lie within min..max, because setValue clamps it
  // without reporting.
  static const SpinPlace kSpins[] = {
      {&Form2::UserControl11, &Form2::Frame4, 120, 600, 1, 200, 1, 10, 20,
       &Form2::UserControl11_Change},
      {&Form2::UserControl12, &Form2::Frame4, 1560, 600, 1, 50, 1, 10, 10,
       &Form2::UserControl12_Change},
      {&Form2::UserControl13, &Form2::Frame4, 120, 1320, 1, 10, 1, 10, 5,
       &Form2::UserControl13_Change},
      {&Form2::UserControl14, &Form2::Frame6, 240, 720, 1, 3, 1, 1, 1,
       &Form2::UserControl14_Change},
      {&Form2::UserControl15, &Form2::Frame3, 240, 600, 1, 20, 1, 1, 1,
       &Form2::UserControl15_Change},
      {&Form2::UserControl16, &Form2::Frame2, 120, 600, 1, 10, 1, 1, 1,
       &Form2::UserControl16_Change},
      {&Form2::UserControl17, &Form2::Frame2, 1440, 600, 1, 10, 1, 1, 1,
       &Form2::UserControl17_Change},
      {&Form2::UserControl18, &Form2::Frame4, 1440, 1800, 1, 20, 1, 1, 1,
       &Form2::UserControl18_Change},
      {&Form2::UserControl19, &Form2::Frame3, 1320, 600, 0, 20, 1, 1, 0,
       &Form2::UserControl19_Change},
      {&Form2::UserControl110, &Form2::Frame1, 120, 600, 0, 45, 1, 1, 0,
       &Form2::UserControl110_Change},
      {&Form2::UserControl111, &Form2::Frame1, 1200, 600, 0, 45, 1, 1, 0,
       &Form2::UserControl111_Change},
      {&Form2::UserControl112, &Form2::Frame5, 1800, 600, 2, 100, 1, 1, 11,
       &Form2::UserControl112_Change},
      {&Form2::UserControl113, &Form2::Frame5, 120, 600, 1, 2, 1, 1, 1,
       &Form2::UserControl113_Change},
      {&Form2::UserControl114, &Form2::Frame5, 120, 1560, 0, 50, 1, 1, 0,
       &Form2::UserControl114_Change},
      {&Form2::UserControl116, &Form2::Frame5, 1800, 1560, 2, 26, 1, 1, 2,
       &Form2::UserControl116_Change},
      {&Form2::UserControl117, &Form2::Frame5, 120, 2520, 1, 2134, 5, 10, 12,
       &Form2::UserControl117_Change},
      {&Form2::UserControl118, &Form2::Frame5, 1800, 2520, 6, 100, 1, 1, 6,
       &Form2::UserControl118_Change},
  };
  // The creation properties are given before the handlers are wired, so
  // creating the dialog runs no derivation.
  for (const SpinPlace& s : kSpins) {
    // Change is still empty on a new box, and UserControl1 skips an empty Change, so the setters
    // below reach no code of the dialog.
    auto box = std::make_unique<UserControl1>(*(this->*s.frame), s.left, s.top);
    // A new box has the range 0..32767 and the value 0, and setMin and setMax pull the value into
    // the new range. For UserControl112, setMin(2) lifts the value from 0 to 2 and setMax(100)
    // leaves it there.
    box->setMin(s.min);
    box->setMax(s.max);
    box->setSmallChange(s.smallChange);
    box->setLargeChange(s.largeChange);
    // Comes after the range because setValue clamps to the current Min and Max. The bar is
    // reversed: for UserControl112 the value 11 puts it at 100 + 2 - 11 = 91.
    box->setValue(s.value);
    // Only the pointer moves. The box stays at its address, which its own inner handlers have
    // captured.
    this->*s.box = std::move(box);
  }

  Check1 = std::make_unique<ui::CheckBox>(*Frame5, ui::Geometry{120, 2880, 1815, 492},
                                          "Выделение вершин");
  Check3 = std::make_unique<ui::CheckBox>(*Frame4, ui::Geometry{1560, 1200, 1095, 255}, "Заливка");
  Check2 = std::make_unique<ui::CheckBox>(*Frame4, ui::Geometry{120, 1800, 1335, 255}, "Вращение");
  Command2 = std::make_unique<ui::Button>(*Frame4, ui::Geometry{840, 2280, 1215, 375}, "Цвет");
  Command1 = std::make_unique<ui::Button>(window, ui::Geometry{120, 6240, 1095, 375}, "OK");
  Command3 = std::make_unique<ui::Button>(window, ui::Geometry{1440, 6240, 1215, 375}, "Отмена");

  // Handlers.
  Combo1->onClick = [this] { Combo1_Click(); };
  List1->onClick = [this] { List1_Click(); };
  Check1->onClick = [this] { Check1_Click(); };
  Check2->onClick = [this] { Check2_Click(); };
  Check3->onClick = [this] { Check3_Click(); };
  // By now every control exists, so a handler that reads another control finds it created. The
  // member function pointer is copied into the lambda, which therefore keeps no reference to the
  // table row. From here on each assignment of a box's Value runs its handler synchronously, even
  // if the value stays the same.
  for (const SpinPlace& s : kSpins) {
    const auto change = s.change;
    (this->*s.box)->Change = [this, change] { (this->*change)(); };
  }
  Command1->onClick = [this] { Command1_Click(); };
  Command2->onClick = [this] { Command2_Click(); };
  Command3->onClick = [this] { Command3_Click(); };
  // Closing the window by its close box takes the same way out as Cancel.
  window.onUnload = [this] { Form_Unload(); };

  // "OK" comes first, so it holds the focus when the dialog is shown.
  window.setTabOrder({Command1.get(),
                      Combo1.get(),
                      List1.get(),
                      &UserControl16->panel(),
                      &UserControl17->panel(),
                      &UserControl19->panel(),
                      &UserControl15->panel(),
                      Check3.get(),
                      &UserControl13->panel(),
                      &UserControl12->panel(),
                      &UserControl11->panel(),
                      &UserControl110->panel(),
                      &UserControl111->panel(),
                      &UserControl112->panel(),
                      &UserControl113->panel(),
                      &UserControl114->panel(),
                      &UserControl116->panel(),
                      &UserControl117->panel(),
                      &UserControl118->panel(),
                      &UserControl18->panel(),
                      Command2.get(),
                      Check2.get(),
                      Check1.get(),
                      &UserControl14->panel(),
                      Command3.get()});
}

// The body runs before the members are destroyed, so the handler is gone while the window is still
// whole. Left in place, an unload during destruction would call Form_Unload on a dialog being
// taken down and ask for the program's end.
Form2::~Form2() {
  // No handler may run while the controls are taken down.
  window.onUnload = nullptr;
}

// Focus is set explicitly after showing, so a repeated Show also returns to OK, whichever control
// had the focus before.
void Form2::Show() {
  window.show();
  Command1->setFocus();
}

// The program ends only after SaveSettings reports success. On failure its error text is added
// below the message.
void Form2::Command1_Click() {
  std::string error;
  if (!SaveSettings(error)) {
    // The store keeps what it had; the dialog stays open so the user can try
    // again or leave.
    svc.message("Не удалось сохранить параметры\n" + error);
    // Returning before endProgram keeps the user's choices in the open dialog for another attempt.
    return;
  }
  svc.endProgram();
}

// Opens the colour dialog held by the services. Nothing is saved at this point; that waits for OK.
void Form2::Command2_Click() {
  svc.form3.Show();
}

// Leaves without calling SaveSettings, so this handler writes none of the changes made in the
// dialog.
void Form2::Command3_Click() {
  svc.endProgram();
}

void Form2::Form_Unload() {
  svc.endProgram();
}

}  // namespace tovrik
