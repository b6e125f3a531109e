#include "platform/ui/frame.h"

#include <QGroupBox>
#include <QResizeEvent>

namespace tovrik::ui {

// Controls inside are placed from the frame's own top-left corner (the widget's
// origin), not from the group box's content area below the caption.
Frame::Frame(Container& parent, Geometry g, const std::string& caption)
    : Control(new QGroupBox(QString::fromStdString(caption), parent.widget()), g) {}

std::string Frame::caption() const {
  return static_cast<QGroupBox*>(w_)->title().toStdString();
}

namespace {
class PanelWidget final : public QWidget {
 public:
  PanelWidget(QWidget* parent, Panel& owner) : QWidget(parent), owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (owner_.onResize) owner_.onResize();
  }

 private:
  Panel& owner_;
};
}  // namespace

Panel::Panel(Container& parent, Geometry g) : Control(new PanelWidget(parent.widget(), *this), g) {}

}  // namespace tovrik::ui
