#include "platform/ui/dialog_window.h"

#include <QWidget>

namespace tovrik::ui {

// Placeholder until the toolkit lands.
struct DialogWindow::Impl {
  QWidget w;
};
DialogWindow::DialogWindow() : d_(std::make_unique<Impl>()) {}
DialogWindow::~DialogWindow() = default;
void DialogWindow::setCaption(const std::string& c) {
  d_->w.setWindowTitle(QString::fromStdString(c));
}
std::string DialogWindow::caption() const {
  return d_->w.windowTitle().toStdString();
}
void DialogWindow::setClientSize(int, int) {}
void DialogWindow::setCloseBox(bool) {}
void DialogWindow::show() {
  d_->w.show();
}
void DialogWindow::showModal() {}
void DialogWindow::hide() {
  d_->w.hide();
}
bool DialogWindow::isVisible() const {
  return d_->w.isVisible();
}
void DialogWindow::setTabOrder(const std::vector<Control*>&) {}
QWidget* DialogWindow::widget() const {
  return &d_->w;
}

}  // namespace tovrik::ui
