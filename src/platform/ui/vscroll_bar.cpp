#include "platform/ui/vscroll_bar.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace tovrik::ui {

namespace {

QScrollBar* bar(QWidget* w) {
  return static_cast<QScrollBar*>(w);
}

}  // namespace

VScrollBar::VScrollBar(Container& parent, Geometry g)
    : Control(new QScrollBar(Qt::Vertical, parent.widget()), g) {
  QScrollBar* b = bar(w_);
  // Like any control in the tab order; clicking it takes the focus too.
  b->setFocusPolicy(Qt::StrongFocus);
  b->setRange(0, 32767);
  b->setSingleStep(1);
  b->setPageStep(1);
  b->setValue(0);
  // valueChanged comes synchronously after every change of the position, by
  // the user (arrows, track, thumb, keys, wheel) or by setValue and setRange
  // pushing it, and not when the position stays.
  QObject::connect(b, &QScrollBar::valueChanged, [this] {
    if (onChange) onChange();
  });
}

std::int16_t VScrollBar::min() const {
  return min_;
}

std::int16_t VScrollBar::max() const {
  return max_;
}

std::int16_t VScrollBar::smallChange() const {
  return static_cast<std::int16_t>(bar(w_)->singleStep());
}

std::int16_t VScrollBar::largeChange() const {
  return static_cast<std::int16_t>(bar(w_)->pageStep());
}

std::int16_t VScrollBar::position() const {
  return static_cast<std::int16_t>(sign_ * bar(w_)->value());
}

void VScrollBar::setMin(std::int16_t v) {
  min_ = v;
  applyRange();
}

void VScrollBar::setMax(std::int16_t v) {
  max_ = v;
  applyRange();
}

void VScrollBar::setSmallChange(std::int16_t v) {
  bar(w_)->setSingleStep(v);
}

void VScrollBar::setLargeChange(std::int16_t v) {
  bar(w_)->setPageStep(v);
}

void VScrollBar::setPosition(std::int16_t v) {
  bar(w_)->setValue(sign_ * v);  // clamped to the range
}

// Min may exceed Max; the Qt bar cannot, so it then holds the negated
// positions: its top end is still Min and its up arrow still moves towards Min.
void VScrollBar::applyRange() {
  QScrollBar* b = bar(w_);
  const int sign = max_ < min_ ? -1 : 1;
  const int low = std::min(sign * min_, sign * max_);
  const int high = std::max(sign * min_, sign * max_);
  if (sign == sign_) {
    b->setRange(low, high);  // a position pushed inside is reported by the bar
    return;
  }
  const std::int16_t before = position();
  {
    const QSignalBlocker quiet(b);
    sign_ = sign;
    b->setRange(low, high);
    b->setValue(sign_ * before);
  }
  if (position() != before && onChange) onChange();
}

}  // namespace tovrik::ui
