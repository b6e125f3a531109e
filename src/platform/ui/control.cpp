#include "platform/ui/control.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tovrik::ui {

namespace {

// Logical density of the primary screen; the usual 96 when there is none.
double logicalDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return dpi > 0 ? dpi : 96.0;
}

}  // namespace

int twipsToPixels(int twips) {
  // Nearest whole pixel, a tie to the even one.
  return static_cast<int>(std::nearbyint(twips * logicalDpiY() / 1440.0));
}

int twipsPerPixel() {
  return static_cast<int>(std::nearbyint(1440.0 / logicalDpiY()));
}

Control::Control(QWidget* w, Geometry g) : w_(w) {
  // The widget may go with its container before this object does.
  QObject::connect(w_, &QObject::destroyed, [this] { w_ = nullptr; });
  setGeometry(g);
  w_->show();  // visible as created; appears with its window
}

Control::~Control() {
  QWidget* w = w_;
  w_ = nullptr;
  delete w;
}

void Control::setEnabled(bool on) {
  w_->setEnabled(on);
}

bool Control::enabled() const {
  // The control's own state, whatever its container's.
  return !w_->testAttribute(Qt::WA_ForceDisabled);
}

void Control::setVisible(bool on) {
  w_->setVisible(on);
}

bool Control::visible() const {
  return !w_->isHidden();
}

void Control::setToolTip(const std::string& text) {
  w_->setToolTip(QString::fromStdString(text));
}

std::string Control::toolTip() const {
  return w_->toolTip().toStdString();
}

void Control::setFocus() {
  // A container that takes no focus itself passes it to its first part in the
  // tab order.
  QWidget* target = w_;
  if (w_->focusPolicy() == Qt::NoFocus) {
    for (QWidget* next = w_->nextInFocusChain(); next && next != w_;
         next = next->nextInFocusChain()) {
      if (w_->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
          !next->isHidden()) {
        target = next;
        break;
      }
    }
  }
  target->setFocus(Qt::OtherFocusReason);
}

bool Control::hasFocus() const {
  return w_->hasFocus();
}

void Control::setGeometry(Geometry g) {
  geometry_ = g;
  w_->setGeometry(twipsToPixels(g.left), twipsToPixels(g.top), twipsToPixels(g.width),
                  twipsToPixels(g.height));
}

Geometry Control::geometry() const {
  return geometry_;
}

}  // namespace tovrik::ui
