#include "platform/ui/check_box.h"

#include <QCheckBox>

namespace tovrik::ui {

CheckBox::CheckBox(Container& parent, Geometry g, const std::string& caption)
    : Control(new QCheckBox(QString::fromStdString(caption), parent.widget()), g) {
  // toggled comes synchronously on every change of the state, by the user or by
  // setChecked, and never for an assignment of the same state.
  QObject::connect(static_cast<QCheckBox*>(w_), &QCheckBox::toggled, [this] {
    if (onClick) onClick();
  });
}

int CheckBox::state() const {
  return static_cast<QCheckBox*>(w_)->isChecked() ? 1 : 0;
}

void CheckBox::setState(int state) {
  static_cast<QCheckBox*>(w_)->setChecked(state != 0);
}

std::string CheckBox::caption() const {
  return static_cast<QCheckBox*>(w_)->text().toStdString();
}

}  // namespace tovrik::ui
