#include "platform/ui/vscroll_bar.h"

#include <QScrollBar>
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
  return static_cast<std::int16_t>(bar(w_)->value());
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
  bar(w_)->setValue(v);  // clamped to the range
}

// Min may exceed Max: the bar then runs from the larger Min at the top down to
// Max, shown and operated inverted. The range is set in one step, so a
// position pushed inside it changes (and reports) once.
void VScrollBar::applyRange() {
  QScrollBar* b = bar(w_);
  const bool reversed = max_ < min_;
  b->setInvertedAppearance(reversed);
  b->setInvertedControls(reversed);
  b->setRange(std::min(min_, max_), std::max(min_, max_));
}

}  // namespace tovrik::ui
