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
// The panel's widget reports its resizes to the panel's handler once the panel
// is complete: in a window that is already shown, the first resize arrives as
// the widget is shown, from inside the base constructor, before the handler
// exists.
class PanelWidget final : public QWidget {
 public:
  explicit PanelWidget(QWidget* parent) : QWidget(parent) {}
  const std::function<void()>* onResize = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResize && *onResize) (*onResize)();
  }
};
}  // namespace

Panel::Panel(Container& parent, Geometry g) : Control(new PanelWidget(parent.widget()), g) {
  static_cast<PanelWidget*>(w_)->onResize = &onResize;
}

}  // namespace tovrik::ui
