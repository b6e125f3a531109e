#include "platform/ui/label.h"

#include <QLabel>

namespace tovrik::ui {

namespace {

QLabel* makeLabel(Container& parent, const std::string& caption, bool autoSize) {
  auto* label = new QLabel(QString::fromStdString(caption), parent.widget());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A fixed-size label wraps its text within its width; a sized one keeps one line.
  label->setWordWrap(!autoSize);
  return label;
}

}  // namespace

Label::Label(Container& parent, Geometry g, const std::string& caption, bool autoSize)
    : Control(makeLabel(parent, caption, autoSize), g), autoSize_(autoSize) {
  setCaption(caption);
}

void Label::setCaption(const std::string& caption) {
  auto* label = static_cast<QLabel*>(w_);
  label->setText(QString::fromStdString(caption));
  if (autoSize_) {
    label->resize(label->sizeHint());  // grows or shrinks from the top-left corner
    const int perPixel = twipsPerPixel();
    geometry_.width = label->width() * perPixel;
    geometry_.height = label->height() * perPixel;
  }
}

std::string Label::caption() const {
  return static_cast<QLabel*>(w_)->text().toStdString();
}

}  // namespace tovrik::ui
