#include "platform/ui/frame.h"

#include <QGroupBox>

namespace tovrik::ui {

// Controls inside are placed from the frame's own top-left corner (the widget's
// origin), not from the group box's content area below the caption.
Frame::Frame(Container& parent, Geometry g, const std::string& caption)
    : Control(new QGroupBox(QString::fromStdString(caption), parent.widget()), g) {}

std::string Frame::caption() const {
  return static_cast<QGroupBox*>(w_)->title().toStdString();
}

Panel::Panel(Container& parent, Geometry g) : Control(new QWidget(parent.widget()), g) {}

}  // namespace tovrik::ui
