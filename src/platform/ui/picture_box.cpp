/*
 * Paints a colour rectangle and turns input into clicks. The colour lives only in the inner
 * widget, where the outer control sets and reads it. Clicks pass outward to the control's handler,
 * looked up each time, so it may be assigned later.
 */
#include "platform/ui/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace tovrik::ui {

namespace {

// A solid rectangle; a press and release inside it, or Space, is a click.
class Swatch final : public QWidget {
 public:
  explicit Swatch(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

  std::function<void()> onClick;
  bool hasColour = false;
  std::int32_t value = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Red is the lowest byte: 33023 (255 + 256 * 128) paints red 255, green 128, blue 0.
    const QColor fill = hasColour ? QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)
                                  : palette().color(QPalette::Window);
    p.fillRect(rect(), fill);
    if (hasFocus()) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.backgroundColor = fill;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressed_ = true;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Any button's release clears the press before the handler runs, so dragging off the box
    // cancels the click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
      click();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Holding Space sends repeats; only the first press clicks.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
      click();
    else
      QWidget::keyPressEvent(event);
  }

 private:
  void click() {
    if (onClick) onClick();
  }
  bool pressed_ = false;
};

Swatch* swatch(QWidget* w) {
  return static_cast<Swatch*>(w);
}

}  // namespace

PictureBox::PictureBox(Container& parent, Geometry g) : Control(new Swatch(parent.widget()), g) {
  swatch(w_)->onClick = [this] {
    if (onClick) onClick();
  };
}

void PictureBox::setBackground(std::int32_t paletteValue) {
  Swatch* s = swatch(w_);
  // A separate flag lets 0, which is black, count as a set background.
  s->hasColour = true;
  s->value = paletteValue;
  s->update();
}

std::int32_t PictureBox::background() const {
  return swatch(w_)->value;
}

bool PictureBox::hasBackground() const {
  return swatch(w_)->hasColour;
}

}  // namespace tovrik::ui
