#include "platform/ui/button.h"

#include <QPushButton>

namespace tovrik::ui {

Button::Button(Container& parent, Geometry g, const std::string& caption)
    : Control(new QPushButton(QString::fromStdString(caption), parent.widget()), g) {
  auto* button = static_cast<QPushButton*>(w_);
  // A focused button is pressed by Enter as well as Space; no button is the
  // window's default, so Enter elsewhere presses nothing.
  button->setAutoDefault(true);
  button->setDefault(false);
  // The focus moves on the press, so a text box's lost-focus handler has run
  // before the click (on release).
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, [this] {
    if (onClick) onClick();
  });
}

std::string Button::caption() const {
  return static_cast<QPushButton*>(w_)->text().toStdString();
}

}  // namespace tovrik::ui
